#include "setup/ui/c_setup_about.h"

#include "kit/ui/ctrl_id.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvan::setup::ui {

CSetupAbout::CSetupAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Setup"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("setup " TOLVAN_VERSION), this));
    layout->addWidget(
        new QLabel(QStringLiteral("Installs and removes programs as setup.ini directs."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    app::ui::SetCtrlId(buttons->button(QDialogButtonBox::Ok), 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

} // namespace tolvan::setup::ui
