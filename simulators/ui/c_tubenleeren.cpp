#include "simulators/ui/c_tubenleeren.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {

CTubenleeren::CTubenleeren(bool offerSensors, const std::vector<std::string>& texts, QWidget* parent)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Text(texts, 96), this);
    app::ui::SetCtrlId(label, 1590);
    commands_ = new QComboBox(this);
    app::ui::SetCtrlId(commands_, 1589);
    commands_->addItem(Text(texts, 373));
    if (offerSensors) {
        commands_->addItem(Text(texts, 374));
    }
    layout->addWidget(label);
    layout->addWidget(commands_);
    FrameSubDialog(*this, Text(texts, 328), Text(texts, 4), *layout);
}

void CTubenleeren::accept() {
    choice_ = commands_->currentIndex() + 1;
    QDialog::accept();
}

} // namespace tolvan::simulators::ui
