/*
 * Offers 16 coin types as radio buttons in two rows of eight and a count from 1 to 15. The
 * constructor enables the types listed in usedCoinTypes, and accept() turns the checked button and
 * the chosen line into the two results. Until then both results stay 0, so a count of 0 tells the
 * caller that nothing was confirmed.
 */
#include "simulators/ui/c_dispense.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {

CDispense::CDispense(const std::vector<int>& usedCoinTypes, const std::vector<std::string>& texts,
                     QWidget* parent)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* group = new QButtonGroup(this);
    bool selected = false;
    for (int t = 0; t < 16; ++t) {
        auto* b = new QRadioButton(QString::number(t), this);
        app::ui::SetCtrlId(b, 1091 + t);
        const bool used = std::find(usedCoinTypes.begin(), usedCoinTypes.end(), t) != usedCoinTypes.end();
        b->setEnabled(used);
        // The first enabled type is preselected: a list of 3 and 5 checks type 3.
        if (used && !selected) {
            b->setChecked(true);
            selected = true;
        }
        group->addButton(b, t);
        // Type 11 lands in row 1, column 3.
        grid->addWidget(b, t / 8, t % 8);
        types_[static_cast<std::size_t>(t)] = b;
    }
    layout->addLayout(grid);
    auto* label = new QLabel(Text(texts, 93), this);
    app::ui::SetCtrlId(label, 1474);
    count_box_ = new QComboBox(this);
    app::ui::SetCtrlId(count_box_, 1113);
    for (int n = 1; n <= 15; ++n) {
        count_box_->addItem(QString::number(n));
    }
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(count_box_);
    layout->addLayout(row);
    FrameSubDialog(*this, Text(texts, 92), Text(texts, 4), *layout);
}

void CDispense::accept() {
    coinType_ = 0;
    for (int t = 0; t < 16; ++t) {
        if (types_[static_cast<std::size_t>(t)]->isChecked()) {
            coinType_ = t;
        }
    }
    count_ = count_box_->currentIndex() + 1;
    QDialog::accept();
}

} // namespace tolvan::simulators::ui
