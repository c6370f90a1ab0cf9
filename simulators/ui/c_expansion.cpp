/*
 * Lets the user pick a command from a list whose length depends on the constructor arguments, with
 * a value field that showValue() shows or hides as the selection changes. accept() stores the
 * position of the selected line and the text of the value field for the caller to fetch after the
 * dialog has closed.
 */
#include "simulators/ui/c_expansion.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {

CExpansion::CExpansion(bool offerDiagnostics, int changerModelCode, const std::string& price1,
                       const std::vector<std::string>& texts, QWidget* parent)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Text(texts, 96), this);
    app::ui::SetCtrlId(label, 1475);
    commands_ = new QComboBox(this);
    app::ui::SetCtrlId(commands_, 1118);
    commands_->addItem(Text(texts, 94));
    if (offerDiagnostics) {
        commands_->addItem(Text(texts, 95));
    }
    commands_->addItem(QStringLiteral("Alternative Payout"));
    if (changerModelCode > 0) {
        commands_->addItems({QStringLiteral("Security Coin Acceptance"), QStringLiteral("Enable feature"),
                             QStringLiteral("Send controlled manual payout report"),
                             QStringLiteral("Send controlled manual fill report"),
                             QStringLiteral("Tube status")});
    }
    valueLabel_ = new QLabel(Text(texts, 265), this);
    app::ui::SetCtrlId(valueLabel_, 2211);
    valueEdit_ = new QLineEdit(QString::fromStdString(price1), this);
    app::ui::SetCtrlId(valueEdit_, 1757);
    auto* row = new QHBoxLayout;
    row->addWidget(valueLabel_);
    row->addWidget(valueEdit_);
    layout->addWidget(label);
    layout->addWidget(commands_);
    layout->addLayout(row);
    FrameSubDialog(*this, Text(texts, 391), Text(texts, 4), *layout);
    // Connected after the list is filled, so adding the first line, which already changes the
    // current index, does not trigger it. The direct call that follows sets the initial visibility
    // instead.
    connect(commands_, &QComboBox::currentIndexChanged, this, [this] { showValue(); });
    showValue();
}

void CExpansion::showValue() {
    const bool shown = commands_->currentIndex() == 2;
    valueLabel_->setVisible(shown);
    valueEdit_->setVisible(shown);
}

void CExpansion::accept() {
    // The result is a position, not a fixed command code, so adding, removing or reordering lines
    // changes the number the caller gets.
    result_ = commands_->currentIndex() + 1;
    // The text is copied even while the field is hidden.
    value_ = valueEdit_->text().toStdString();
    QDialog::accept();
}

} // namespace tolvan::simulators::ui
