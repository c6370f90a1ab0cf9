#include "hosts/ui/c_k7_expansion.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {

CK7Expansion::CK7Expansion(const std::vector<std::string>& texts, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Text(texts, 86), this);
    app::ui::SetCtrlId(label, 1475);
    commands_ = new QComboBox(this);
    app::ui::SetCtrlId(commands_, 1118);
    commands_->addItem(Text(texts, 4) + QStringLiteral(" (7F 00)"));
    for (const int n : {82, 83, 84, 85}) {
        commands_->addItem(Text(texts, n));
    }
    layout->addWidget(label);
    layout->addWidget(commands_);
    FrameSubDialog(*this, Text(texts, 86), QStringLiteral("OK"), *layout);
}

void CK7Expansion::accept() {
    result_ = commands_->currentIndex() + 1;
    QDialog::accept();
}

} // namespace tolvan::simulators::ui
