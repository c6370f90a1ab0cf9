#include "monitor/ui/c_textrange.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::monitor::ui {
namespace {

QString Text(const app::AppState& state, int n) {
    return QString::fromStdString(app::MainText(state, n));
}

} // namespace

CTextrange::CTextrange(const app::AppState& state, int range, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("   ") + Text(state, 370));
    all_ = new QRadioButton(Text(state, 371), this);
    app::ui::SetCtrlId(all_, 1622);
    selected_ = new QRadioButton(Text(state, 372), this);
    app::ui::SetCtrlId(selected_, 1621);
    (range == 1 ? selected_ : all_)->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    app::ui::SetCtrlId(ok, 1);
    auto* cancel = new QPushButton(
        state.Settings.Language == 1 ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"), this);
    app::ui::SetCtrlId(cancel, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(all_);
    layout->addWidget(selected_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CTextrange::range() const {
    return selected_->isChecked() ? 1 : 0;
}

} // namespace tolvan::monitor::ui
