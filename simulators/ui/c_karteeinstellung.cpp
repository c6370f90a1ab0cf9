#include "simulators/ui/c_karteeinstellung.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"
#include "platform/decimal_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {

CKarteeinstellung::CKarteeinstellung(int mode, const std::vector<std::string>& texts, QWidget* parent)
    : QDialog(parent) {
    const bool revalue = mode == 1 || mode == 2;
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(Text(texts, revalue ? 509 : 490), this);
    app::ui::SetCtrlId(label, 2137);
    amount_ = new QLineEdit(QStringLiteral("0.00"), this);
    app::ui::SetCtrlId(amount_, 2136);
    row->addWidget(label);
    row->addWidget(amount_);
    layout->addLayout(row);
    FrameSubDialog(*this, Text(texts, revalue ? 508 : 489), Text(texts, 4), *layout);
}

double CKarteeinstellung::amount() const {
    return platform::DecimalValue(amount_->text().toStdString());
}

} // namespace tolvan::simulators::ui
