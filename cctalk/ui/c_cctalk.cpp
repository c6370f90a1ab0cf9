#include "cctalk/ui/c_cctalk.h"

#include "app/text_tables.h"
#include "cctalk/answer_texts.h"
#include "cctalk/header_catalogue.h"
#include "cctalk/ui/c_cctalk_commands.h"
#include "kit/ui/ctrl_id.h"

#include <algorithm>
#include <memory>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr int kCcTalkTextCount = 95;
constexpr int kPictureSide = 44;
constexpr int kFirstCoinFieldId = 5000; // six fields per coin: id, inhibit, four paths
constexpr std::array<int, 8> kOverrideIds{1084, 1089, 1090, 1107, 1108, 1109, 1110, 1111};
constexpr std::array<int, 8> kDefaultIds{2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034};
constexpr std::array<const char*, 8> kFieldLabels{
    "Company :",  "Equipment ID :",  "Build code :",       "Product Code :",
    "Software :", "Serial number :", "Polling Priority :", "Database num. :"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::vector<std::string> LoadCcTalkTexts(const app::AppState& state) {
    std::vector<std::string> texts(kCcTalkTextCount + 1);
    app::LoadSequentialTexts(state.BaseDirectory, state.Settings.Language, app::kCcTalkTextFile,
                             std::span<std::string>(texts).subspan(1), app::kDialogTextChars);
    return texts;
}

CCCTalk::CCCTalk(app::ui::ProgramContext& context, cctalk::SorterPathTable& sorterPaths, QWidget* parent)
    : SimulatorDialog(context.bus, parent,
                      CcTalkSimulatorSettings{context.state.ProgramMode, context.state.Settings.Language,
                                              LoadCcTalkTexts(context.state), context.bus.settings.Comport}),
      texts_(LoadCcTalkTexts(context.state)), sorterPaths_(&sorterPaths) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(Q(shown().title));
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildPictures(), 0, 0, 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(buildIdentification());
    left->addWidget(buildSorter());
    left->addStretch();
    layout->addLayout(left, 1, 0);
    layout->addWidget(buildCoins(context.state.Settings.Language > 0), 1, 1);
    logs_ = LogPair(this, 1071, 1766);
    logs_.commands()->setMinimumHeight(140);
    auto* lists = new QHBoxLayout;
    lists->addWidget(logs_.commands());
    lists->addWidget(logs_.answers());
    layout->addLayout(lists, 2, 0, 1, 2);
    layout->addWidget(buildButtons(), 3, 0, 1, 2);
    renderAll();
    // Once published, the view's 20 ms timer brings the first tick, which opens the adapter.
    post([](mdb::Bus&) {});
}

QWidget* CCCTalk::buildPictures() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    for (const int id : kCcTalkAnimationPictures) {
        AddPicture(*row, pictures_, id, QSize(kPictureSide, kPictureSide));
    }
    AddPicture(*row, pictures_, kCcTalkPictureFault, QSize(kPictureSide, kPictureSide / 2));
    row->addStretch();
    return strip;
}

QGroupBox* CCCTalk::buildIdentification() {
    auto* g = new QGroupBox(QStringLiteral("Identification"), this);
    auto* grid = new QGridLayout(g);
    for (std::size_t i = 0; i < ident_.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kFieldLabels[i]), g), static_cast<int>(i), 0);
        ident_[i] = MakeDisplay(g, kCcTalkFieldIds[i], 110);
        grid->addWidget(ident_[i], static_cast<int>(i), 1);
    }
    return g; // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
}

QGroupBox* CCCTalk::buildCoins(bool german) {
    auto* g = new QGroupBox(german ? QStringLiteral("Münztype ") : QStringLiteral("Coin types "), this);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(1);
    for (int coin = 0; coin < 16; ++coin) {
        const auto c = static_cast<std::size_t>(coin);
        const int first = kFirstCoinFieldId + 6 * coin;
        grid->addWidget(
            new QLabel((german ? QStringLiteral("Münze %1") : QStringLiteral("Coin %1")).arg(coin + 1), g),
            coin, 0);
        coinIds_[c] = MakeDisplay(g, first, 60);
        inhibits_[c] = MakeDisplay(g, first + 1, 70);
        grid->addWidget(coinIds_[c], coin, 1);
        grid->addWidget(inhibits_[c], coin, 2);
        for (int p = 0; p < 4; ++p) {
            paths_[c][static_cast<std::size_t>(p)] = MakeDisplay(g, first + 2 + p, 20);
            grid->addWidget(paths_[c][static_cast<std::size_t>(p)], coin, 3 + p);
        }
    }
    return g;
}

QGroupBox* CCCTalk::buildSorter() {
    auto* g = new QGroupBox(QStringLiteral("Sorter"), this);
    auto* grid = new QGridLayout(g);
    grid->addWidget(new QLabel(QStringLiteral("Ov"), g), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Df"), g), 1, 0);
    auto* radios = new QButtonGroup(g);
    for (std::size_t i = 0; i < 8; ++i) {
        override_[i] = new QCheckBox(QString::number(i + 1), g);
        SetCtrlId(override_[i], kOverrideIds[i]);
        override_[i]->setAttribute(Qt::WA_TransparentForMouseEvents); // shows the validator's state
        default_[i] = new QRadioButton(QString::number(i + 1), g);
        SetCtrlId(default_[i], kDefaultIds[i]);
        default_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        radios->addButton(default_[i]);
        grid->addWidget(override_[i], 0, static_cast<int>(i) + 1);
        grid->addWidget(default_[i], 1, static_cast<int>(i) + 1);
    }
    return g;
}

QWidget* CCCTalk::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto add = [this, row, bar](int id, const QString& caption, std::function<void()> action) {
        QPushButton* b = MakeButton(bar, id, caption);
        connect(b, &QPushButton::clicked, this, std::move(action));
        row->addWidget(b);
        return b;
    };
    add(1005, QStringLiteral("&Init"), [this] { post([this](mdb::Bus& bus) { presenter_.init(bus); }); });
    add(1010, QStringLiteral("&Status"), [this] { post([this](mdb::Bus& bus) { presenter_.status(bus); }); });
    add(1015, QStringLiteral("Rea&d"), [] {});
    add(1006, QStringLiteral("&Inhibit Status"), [this] { askInhibits(); });
    add(1768, QStringLiteral("Sorter &Path"), [this] { askSorterPaths(); });
    add(1008, QStringLiteral("Sorter &Override"), [this] { askOverride(); });
    add(1012, QStringLiteral("&Header"), [this] { askHeader(); });
    add(1011, QStringLiteral("Clear &window"),
        [this] { post([this](mdb::Bus&) { presenter_.clearWindow(); }); });
    service_.push_back(add(1655, QStringLiteral("Sav&e"), [this] {
        post([this, table = sorterPaths_](mdb::Bus& bus) { presenter_.saveSorterPaths(bus, *table); });
    }));
    add(1663, QStringLiteral("&Load"), [] {});
    service_.push_back(
        add(2204, QStringLiteral("INI&1"), [this] { post([this](mdb::Bus&) { presenter_.ini1(); }); }));
    service_.push_back(
        add(2217, QStringLiteral("C"), [this] { post([this](mdb::Bus&) { presenter_.clearCounters(); }); }));
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        counters_[i] = MakeDisplay(bar, 2214 + static_cast<int>(i), 30);
        row->addWidget(counters_[i]);
        service_.push_back(counters_[i]);
    }
    row->addStretch();
    QPushButton* exit = add(2, Q(shown().exitText), [this] { reject(); });
    exit->setText(Q(shown().exitText));
    return bar;
}

// The validator's setting read on the bus thread, the dialog asked with it between two ticks, its
// choice sent: never a setting the window shows from an earlier read.
template <class Setting, class Choice>
void CCCTalk::readAskSend(std::function<Setting(mdb::Bus&)> read,
                          std::function<std::optional<Choice>(const Setting&)> ask,
                          std::function<void(mdb::Bus&, const Choice&)> send) {
    auto setting = std::make_shared<Setting>();
    auto choice = std::make_shared<std::optional<Choice>>();
    betweenTicks([setting, read = std::move(read)](mdb::Bus& bus) { *setting = read(bus); },
                 [setting, choice, ask = std::move(ask)] { *choice = ask(*setting); },
                 [choice, send = std::move(send)](mdb::Bus& bus) {
                     if (*choice) {
                         send(bus, **choice);
                     }
                 });
}

void CCCTalk::askInhibits() {
    using Masks = std::array<std::uint8_t, 2>;
    readAskSend<Masks, Masks>(
        [this](mdb::Bus& bus) { return presenter_.currentInhibits(bus); },
        [this](const Masks& masks) -> std::optional<Masks> {
            CInhibit dialog(masks, this);
            if (dialog.exec() != QDialog::Accepted || dialog.CcTalkDialogResult == 0) {
                return std::nullopt;
            }
            return dialog.masks();
        },
        [this](mdb::Bus& bus, const Masks& masks) { presenter_.modifyInhibits(bus, masks[0], masks[1]); });
}

void CCCTalk::askOverride() {
    readAskSend<std::uint8_t, std::uint8_t>(
        [this](mdb::Bus& bus) { return presenter_.currentOverride(bus); },
        [this](const std::uint8_t& status) -> std::optional<std::uint8_t> {
            COverride dialog(cctalk::OverrideTicked(status), this);
            if (dialog.exec() != QDialog::Accepted || dialog.CcTalkDialogResult == 0) {
                return std::nullopt;
            }
            return dialog.status();
        },
        [this](mdb::Bus& bus, const std::uint8_t& status) { presenter_.modifyOverride(bus, status); });
}

void CCCTalk::askMasterInhibit() {
    readAskSend<int, int>(
        [this](mdb::Bus& bus) { return presenter_.currentMasterInhibit(bus); },
        [this](const int& enabled) -> std::optional<int> {
            CMasterInhibit dialog(enabled != 0, texts_, this);
            if (dialog.exec() != QDialog::Accepted || dialog.CcTalkDialogResult == 0) {
                return std::nullopt;
            }
            return dialog.CcTalkDialogResult;
        },
        [this](mdb::Bus& bus, const int& choice) { presenter_.modifyMasterInhibit(bus, choice); });
}

void CCCTalk::askDefaultPath() {
    readAskSend<int, int>(
        [this](mdb::Bus& bus) { return presenter_.currentDefaultPath(bus); },
        [this](const int& path) -> std::optional<int> {
            CModifyDefault dialog(path, this);
            if (dialog.exec() != QDialog::Accepted || dialog.CcTalkDialogResult == 0) {
                return std::nullopt;
            }
            return dialog.CcTalkDialogResult;
        },
        [this](mdb::Bus& bus, const int& path) { presenter_.modifyDefaultPath(bus, path); });
}

void CCCTalk::askCoinId() {
    askThenPost([this]() -> std::optional<Step> {
        CRequestID dialog(this);
        if (dialog.exec() != QDialog::Accepted || dialog.CcTalkDialogResult == 0) {
            return std::nullopt;
        }
        return
            [this, coin = dialog.CcTalkDialogResult](mdb::Bus& bus) { presenter_.requestCoinId(bus, coin); };
    });
}

void CCCTalk::askSorterPaths() {
    using Paths = std::vector<std::vector<std::uint8_t>>;
    using Changes = std::vector<std::pair<int, std::vector<std::uint8_t>>>;
    readAskSend<Paths, Changes>(
        [this](mdb::Bus& bus) { return presenter_.currentSorterPaths(bus); },
        [this](const Paths& read) -> std::optional<Changes> {
            std::array<std::array<int, 4>, 16> paths{};
            int pathsPerCoin = 1;
            for (std::size_t c = 0; c < paths.size() && c < read.size(); ++c) {
                std::copy_n(read[c].begin(), std::min<std::size_t>(read[c].size(), 4), paths[c].begin());
                pathsPerCoin = read[c].size() == 4 ? 4 : pathsPerCoin;
            }
            CSorterPath dialog(paths, pathsPerCoin, this);
            if (dialog.exec() != QDialog::Accepted || dialog.CcTalkDialogResult == 0) {
                return std::nullopt;
            }
            return dialog.changes();
        },
        [this](mdb::Bus& bus, const Changes& changes) {
            for (const auto& [coin, coinPaths] : changes) {
                presenter_.modifySorterPath(bus, coin, coinPaths);
            }
        });
}

void CCCTalk::askHeader() {
    CHeadertable dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.CcTalkDialogResult == 0) {
        return;
    }
    const int index = dialog.CcTalkDialogResult;
    const cctalk::HeaderEntry* entry = cctalk::HeaderAt(index);
    switch (entry != nullptr ? entry->header : 0) {
    case 184:
        askCoinId();
        return;
    case 189:
        askDefaultPath();
        return;
    case 210:
        askSorterPaths();
        return;
    case 222:
        askOverride();
        return;
    case 228:
        askMasterInhibit();
        return;
    case 231:
        askInhibits();
        return;
    default:
        post([this, index](mdb::Bus& bus) { presenter_.header(bus, index); });
        return;
    }
}

void CCCTalk::render(const CcTalkSimulatorView& view) {
    for (std::size_t i = 0; i < ident_.size(); ++i) {
        ident_[i]->setText(Q(view.identification[i]));
    }
    for (std::size_t c = 0; c < coinIds_.size(); ++c) {
        coinIds_[c]->setText(Q(view.coins[c].id));
        inhibits_[c]->setText(Q(view.coins[c].inhibit));
        for (std::size_t p = 0; p < 4; ++p) {
            paths_[c][p]->setText(Q(view.coins[c].paths[p]));
            paths_[c][p]->setVisible(p == 0 || view.pathsPerCoin == 4);
        }
    }
    for (std::size_t i = 0; i < 8; ++i) {
        override_[i]->setChecked(view.overrideTicked[i]);
        default_[i]->setChecked(view.defaultPath == static_cast<int>(i) + 1);
    }
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        counters_[i]->setText(QString::number(view.coinCounters[i]));
    }
    for (QWidget* w : service_) {
        w->setVisible(view.serviceControls);
    }
}

} // namespace tolvan::simulators::ui
