#include "simulators/ui/c_kartewahl.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

struct Mode {
    int caption;
    QStringList items;
};

Mode ModeOf(int mode) {
    switch (mode) {
    case 1:
        return {491,
                {QStringLiteral("Reader Disable"), QStringLiteral("Reader Enable"),
                 QStringLiteral("Reader Cancel")}};
    case 2:
        return {492, {QStringLiteral("Request ID"), QStringLiteral("Write Time/Date")}};
    case 3:
        return {507, {QStringLiteral("Revalue Request"), QStringLiteral("Revalue Limit Request")}};
    case 4:
        return {535, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}};
    default:
        return {488,
                {QStringLiteral("Vend Request"), QStringLiteral("Vend Cancel"),
                 QStringLiteral("Vend Success"), QStringLiteral("Vend Failure")}};
    }
}

} // namespace

CKartewahl::CKartewahl(int mode, const std::vector<std::string>& texts, QWidget* parent) : QDialog(parent) {
    const Mode m = ModeOf(mode);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Text(texts, mode == 4 ? 535 : 96), this);
    app::ui::SetCtrlId(label, 2135);
    commands_ = new QComboBox(this);
    app::ui::SetCtrlId(commands_, 2134);
    commands_->addItems(m.items);
    commands_->setCurrentIndex(-1); // nothing chosen yet
    layout->addWidget(label);
    layout->addWidget(commands_);
    FrameSubDialog(*this, Text(texts, m.caption), Text(texts, 4), *layout);
}

void CKartewahl::accept() {
    choice_ = commands_->currentIndex() + 1;
    QDialog::accept();
}

} // namespace tolvan::simulators::ui
