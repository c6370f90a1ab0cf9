#include "hosts/ui/c_k7_change_default.h"

#include "hosts/ui/c_simulator_k7.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

constexpr int kLastShaft = 15;
constexpr std::array<const char*, 4> kPathNames{"L", "ML", "MR", "R"};

} // namespace

CK7ChangeDefault::CK7ChangeDefault(const K7SimulatorView& shown, const std::vector<std::string>& texts,
                                   QWidget* parent)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* shaftRow = new QHBoxLayout;
    shaftRow->addWidget(new QLabel(Text(texts, 15), this));
    shaft_ = new QLineEdit(QString::fromStdString(shown.cashboxShaft), this);
    shaft_->setValidator(new QIntValidator(0, kLastShaft, shaft_));
    shaft_->setMaximumWidth(60);
    app::ui::SetCtrlId(shaft_, 1794);
    shaftRow->addWidget(shaft_);
    shaftRow->addStretch();
    layout->addLayout(shaftRow);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(texts, 79), this), 0, 0, 1, 5);
    for (int t = 0; t < 16; ++t) {
        // Two columns of eight coin types.
        const int row = 1 + t % 8;
        const int col = (t / 8) * 5;
        grid->addWidget(new QLabel(Text(texts, 21 + t), this), row, col);
        const auto ids = K7PathIds(t);
        for (std::size_t p = 0; p < kPathNames.size(); ++p) {
            auto* box = new QCheckBox(QString::fromLatin1(kPathNames[p]), this);
            box->setChecked(shown.coins[static_cast<std::size_t>(t)].paths[p]);
            app::ui::SetCtrlId(box, ids[p]);
            paths_[static_cast<std::size_t>(t)][p] = box;
            grid->addWidget(box, row, col + 1 + static_cast<int>(p));
        }
    }
    layout->addLayout(grid);
    FrameSubDialog(*this, Text(texts, 1), QStringLiteral("OK"), *layout);
}

void CK7ChangeDefault::accept() {
    values_[0] = std::clamp(shaft_->text().toInt(), 0, kLastShaft);
    for (std::size_t t = 0; t < paths_.size(); ++t) {
        int nibble = 0;
        for (std::size_t p = 0; p < 4; ++p) {
            nibble |= paths_[t][p]->isChecked() ? (0x08 >> p) : 0;
        }
        // Coin type 2k in the high nibble of byte k + 1, 2k + 1 in its low nibble.
        values_[1 + t / 2] |= t % 2 == 0 ? nibble << 4 : nibble;
    }
    QDialog::accept();
}

} // namespace tolvan::simulators::ui
