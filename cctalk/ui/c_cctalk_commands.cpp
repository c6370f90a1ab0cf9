#include "cctalk/ui/c_cctalk_commands.h"

#include "cctalk/answer_texts.h"
#include "cctalk/header_catalogue.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr std::array<int, 8> kOverrideIds{1084, 1089, 1090, 1107, 1108, 1109, 1110, 1111};

} // namespace

CHeadertable::CHeadertable(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Select Header"), this);
    SetCtrlId(label, 2080);
    headers_ = new QComboBox(this);
    SetCtrlId(headers_, 2079);
    for (const auto& entry : cctalk::HeaderCatalogue()) {
        headers_->addItem(QString::fromUtf8(entry.text.data(), static_cast<int>(entry.text.size())));
    }
    headers_->setCurrentIndex(0);
    layout->addWidget(label);
    layout->addWidget(headers_);
    FrameSubDialog(*this, QStringLiteral("Header"), QStringLiteral("OK"), *layout);
    connect(this, &QDialog::accepted, this, [this] { CcTalkDialogResult = headers_->currentIndex() + 1; });
}

CInhibit::CInhibit(std::array<std::uint8_t, 2> masks, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Münze :"), this);
    SetCtrlId(label, 2062);
    layout->addWidget(label);
    auto* grid = new QGridLayout;
    const auto enabled = cctalk::CoinsEnabled(masks[0], masks[1]);
    for (std::size_t i = 0; i < coins_.size(); ++i) {
        coins_[i] =
            new QRadioButton(QStringLiteral("Cointype &%1").arg(QString::number(i, 16).toUpper()), this);
        coins_[i]->setAutoExclusive(false);
        coins_[i]->setChecked(enabled[i]);
        SetCtrlId(coins_[i], 2063 + static_cast<int>(i));
        grid->addWidget(coins_[i], static_cast<int>(i % 8), static_cast<int>(i / 8));
    }
    layout->addLayout(grid);
    FrameSubDialog(*this, QStringLiteral("Modify Inhibit Status"), QStringLiteral("OK"), *layout);
    connect(this, &QDialog::accepted, this, [this] { CcTalkDialogResult = 1; });
}

std::array<std::uint8_t, 2> CInhibit::masks() const {
    std::array<unsigned, 2> bits{};
    for (std::size_t i = 0; i < coins_.size(); ++i) {
        if (coins_[i]->isChecked()) {
            bits[i / 8] |= 1U << (i % 8);
        }
    }
    return {static_cast<std::uint8_t>(bits[0]), static_cast<std::uint8_t>(bits[1])};
}

COverride::COverride(const std::array<bool, 8>& ticked, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Sorter Override"), this));
    auto* row = new QHBoxLayout;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        paths_[i] = new QCheckBox(QString::number(i + 1), this);
        paths_[i]->setChecked(ticked[i]);
        SetCtrlId(paths_[i], kOverrideIds[i]);
        row->addWidget(paths_[i]);
    }
    layout->addLayout(row);
    FrameSubDialog(*this, QStringLiteral("Modify sorter override status"), QStringLiteral("OK"), *layout);
    connect(this, &QDialog::accepted, this, [this] { CcTalkDialogResult = 1; });
}

std::uint8_t COverride::status() const {
    std::array<bool, 8> ticked{};
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        ticked[i] = paths_[i]->isChecked();
    }
    return cctalk::OverrideStatus(ticked);
}

CMasterInhibit::CMasterInhibit(bool enabled, const std::vector<std::string>& texts, QWidget* parent)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    box_ = new QCheckBox(this);
    SetCtrlId(box_, 1288);
    box_->setChecked(!enabled);
    label_ = new QLabel(Text(texts, enabled ? 44 : 43), this);
    SetCtrlId(label_, 1651);
    auto* row = new QHBoxLayout;
    row->addWidget(box_);
    row->addWidget(label_, 1);
    layout->addLayout(row);
    connect(box_, &QCheckBox::toggled, this,
            [this, texts](bool inhibit) { label_->setText(Text(texts, inhibit ? 43 : 44)); });
    FrameSubDialog(*this, QStringLiteral("Modify Master Inhibit Status"), QStringLiteral("OK"), *layout);
    connect(this, &QDialog::accepted, this, [this] { CcTalkDialogResult = box_->isChecked() ? 1 : 2; });
}

CModifyDefault::CModifyDefault(int path, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Select Default Sorter Path :"), this);
    SetCtrlId(label, 2082);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        paths_[i] = new QRadioButton(QString::number(i + 1), this);
        paths_[i]->setChecked(path == static_cast<int>(i) + 1);
        SetCtrlId(paths_[i], 1620 + static_cast<int>(i));
        group->addButton(paths_[i]);
        row->addWidget(paths_[i]);
    }
    layout->addLayout(row); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
    FrameSubDialog(*this, QStringLiteral("Modify Default Sorter Path"), QStringLiteral("OK"), *layout);
    connect(this, &QDialog::accepted, this, [this] {
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            if (paths_[i]->isChecked()) {
                CcTalkDialogResult = static_cast<int>(i) + 1;
            }
        }
    });
}

CRequestID::CRequestID(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Select Coin :"), this);
    SetCtrlId(label, 2081);
    layout->addWidget(label);
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < coins_.size(); ++i) {
        coins_[i] = new QRadioButton(QString::number(i + 1), this);
        SetCtrlId(coins_[i], 1620 + static_cast<int>(i));
        grid->addWidget(coins_[i], static_cast<int>(i % 8), static_cast<int>(i / 8));
    }
    coins_[0]->setChecked(true);
    layout->addLayout(grid);
    FrameSubDialog(*this, QStringLiteral("Request Coin ID"), QStringLiteral("OK"), *layout);
    connect(this, &QDialog::accepted, this, [this] {
        for (std::size_t i = 0; i < coins_.size(); ++i) {
            if (coins_[i]->isChecked()) {
                CcTalkDialogResult = static_cast<int>(i) + 1;
            }
        }
    });
}

CSorterPath::CSorterPath(const std::array<std::array<int, 4>, 16>& paths, int pathsPerCoin, QWidget* parent)
    : QDialog(parent), before_(paths), pathsPerCoin_(pathsPerCoin == 4 ? 4 : 1) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    constexpr int kFirstChoiceId = 5200;
    for (std::size_t c = 0; c < choices_.size(); ++c) {
        grid->addWidget(new QLabel(QStringLiteral("Münze %1").arg(c + 1), this), static_cast<int>(c), 0);
        for (std::size_t p = 0; p < static_cast<std::size_t>(pathsPerCoin_); ++p) {
            auto* choice = new QSpinBox(this);
            choice->setRange(0, 8);
            choice->setValue(paths[c][p]);
            SetCtrlId(choice, kFirstChoiceId + 4 * static_cast<int>(c) + static_cast<int>(p));
            choices_[c][p] = choice;
            grid->addWidget(choice, static_cast<int>(c), static_cast<int>(p) + 1);
        }
    }
    layout->addLayout(grid);
    FrameSubDialog(*this, QStringLiteral("Modify sorter path"), QStringLiteral("OK"), *layout);
    connect(this, &QDialog::accepted, this, [this] { CcTalkDialogResult = 1; });
}

std::vector<std::pair<int, std::vector<std::uint8_t>>> CSorterPath::changes() const {
    std::vector<std::pair<int, std::vector<std::uint8_t>>> out;
    for (std::size_t c = 0; c < choices_.size(); ++c) {
        std::vector<std::uint8_t> now;
        bool changed = false;
        for (std::size_t p = 0; p < static_cast<std::size_t>(pathsPerCoin_); ++p) {
            now.push_back(static_cast<std::uint8_t>(choices_[c][p]->value()));
            changed = changed || choices_[c][p]->value() != before_[c][p];
        }
        if (changed) {
            out.emplace_back(static_cast<int>(c) + 1, std::move(now));
        }
    }
    return out;
}

} // namespace tolvan::simulators::ui
