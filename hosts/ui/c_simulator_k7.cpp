#include "hosts/ui/c_simulator_k7.h"

#include "app/text_tables.h"
#include "hosts/ui/c_blockumschalten.h"
#include "hosts/ui/c_k7_change_default.h"
#include "hosts/ui/c_k7_expansion.h"
#include "hosts/ui/c_optional.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "kit/ui/simulator_artwork.h"
#include "simulators/ui/c_cointype.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr int kK7TextCount = 95;
constexpr int kPictureSide = 44;
constexpr int kFirstValueId = 1720;
constexpr int kFirstSortingId = 1740;
constexpr int kFirstPathId = 1810; // coin types 1..15; coin type 0 has its own four
constexpr std::array<const char*, 4> kPathNames{"L", "ML", "MR", "R"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::vector<std::string> LoadK7Texts(const app::AppState& state) {
    std::vector<std::string> texts(kK7TextCount + 1);
    app::LoadSequentialTexts(state.BaseDirectory, state.Settings.Language, app::kK7TextFile,
                             std::span<std::string>(texts).subspan(1), app::kDialogTextChars);
    return texts;
}

std::array<int, 4> K7PathIds(int coinType) {
    if (coinType == 0) {
        return {1067, 1808, 1809, 1074};
    }
    const int first = kFirstPathId + 4 * (coinType - 1);
    return {first, first + 1, first + 2, first + 3};
}

CSimulatorK7::CSimulatorK7(app::ui::ProgramContext& context, int sessionResult, QWidget* parent)
    : SimulatorDialog(context.bus, parent,
                      K7SimulatorSettings{context.state.ProgramMode, context.state.MainTexts,
                                          LoadK7Texts(context.state)}),
      context_(context), texts_(LoadK7Texts(context.state)) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + Q(texts_[76]));
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildPictures(), 0, 0, 1, 3);
    auto* left = new QVBoxLayout;
    left->addWidget(buildIdentification());
    left->addWidget(buildSetup());
    left->addWidget(buildVendingMachine());
    left->addStretch();
    layout->addLayout(left, 1, 0);
    layout->addWidget(buildCoins(), 1, 1, 1, 2);
    layout->addWidget(buildCommunication(), 2, 0, 1, 3);
    connectButtons();
    renderAll();
    post([this, sessionResult](mdb::Bus& bus) { presenter_.start(bus, sessionResult); });
}

QGroupBox* CSimulatorK7::group(int id, int text) {
    auto* g = new QGroupBox(Q(texts_[static_cast<std::size_t>(text)]), this);
    SetCtrlId(g, id);
    return g;
}

QPushButton* CSimulatorK7::button(int id, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    SetCtrlId(b, id);
    return b;
}

QLineEdit* CSimulatorK7::edit(int id, int width) {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    e->setMinimumWidth(width);
    e->setMaximumWidth(width * 2);
    SetCtrlId(e, id);
    return e;
}

QLabel* CSimulatorK7::label(int id, int text) {
    auto* l = new QLabel(Q(texts_[static_cast<std::size_t>(text)]), this);
    SetCtrlId(l, id);
    return l;
}

QWidget* CSimulatorK7::buildPictures() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    const auto add = [this, row](int id, QSize size, bool control) {
        auto* picture = new QLabel(this);
        picture->setPixmap(K7SimulatorPicture(id, size));
        picture->setFixedSize(size);
        if (control) {
            SetCtrlId(picture, id);
            pictures_[id] = picture;
            QSizePolicy policy = picture->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            picture->setSizePolicy(policy);
        }
        row->addWidget(picture);
    };
    const QSize square(kPictureSide, kPictureSide);
    const QSize strip2(kPictureSide, kPictureSide / 2);
    add(kVmcPicture, square, false);
    for (const int id : kK7AnimationPictures) {
        add(id, strip2, true);
    }
    add(kK7PictureNoConnection, strip2, true);
    add(kK7ValidatorPicture, square, false);
    row->addSpacing(12);
    add(kK7PictureCoin, square, true);
    add(kK7PictureSorting, square, true);
    row->addStretch();
    return strip;
}

QGroupBox* CSimulatorK7::buildIdentification() {
    auto* g = group(1776, 4);
    auto* grid = new QGridLayout(g);
    const std::array<int, 4> texts{2, 3, 5, 6};
    for (std::size_t i = 0; i < 4; ++i) {
        grid->addWidget(label(1770 + static_cast<int>(i), texts[i]), static_cast<int>(i), 0);
        ident_[i] = edit(1780 + static_cast<int>(i), 130);
        grid->addWidget(ident_[i], static_cast<int>(i), 1);
    }
    return g;
}

QGroupBox* CSimulatorK7::buildSetup() {
    auto* g = group(1777, 19);
    auto* grid = new QGridLayout(g);
    for (std::size_t i = 0; i < 4; ++i) {
        grid->addWidget(label(1784 + static_cast<int>(i), 7 + static_cast<int>(i)), static_cast<int>(i), 0);
        setup_[i] = edit(1790 + static_cast<int>(i));
        grid->addWidget(setup_[i], static_cast<int>(i), 1);
    }
    grid->addWidget(label(1795, 15), 4, 0);
    shaft_ = edit(1796);
    grid->addWidget(shaft_, 4, 1);
    return g;
}

QGroupBox* CSimulatorK7::buildCoins() {
    auto* g = group(1778, 11);
    auto* grid = new QGridLayout(g);
    defaultsLabel_ = label(1807, 37);
    grid->addWidget(defaultsLabel_, 0, 0, 1, 12);
    for (int half = 0; half < 2; ++half) {
        const int col = half * 7;
        grid->addWidget(label(1797 + half * 3, 13), 1, col);
        grid->addWidget(label(1798 + half * 3, 14), 1, col + 1);
        grid->addWidget(label(1799 + half * 3, 87), 1, col + 2, 1, 4);
    }
    for (int t = 0; t < 16; ++t) {
        const auto i = static_cast<std::size_t>(t);
        const int row = 2 + t % 8;
        const int col = (t / 8) * 7;
        auto* coin = new QLabel(Q(texts_[21 + i]), g);
        grid->addWidget(coin, row, col);
        values_[i] = edit(kFirstValueId + t, 56);
        grid->addWidget(values_[i], row, col + 1);
        sorting_[i] = edit(kFirstSortingId + t, 30);
        grid->addWidget(sorting_[i], row, col + 2);
        const auto ids = K7PathIds(t);
        for (std::size_t p = 0; p < kPathNames.size(); ++p) {
            auto* box = new QCheckBox(QString::fromLatin1(kPathNames[p]), g);
            box->setAttribute(Qt::WA_TransparentForMouseEvents); // the validator's, changed by Change Default
            SetCtrlId(box, ids[p]);
            paths_[i][p] = box;
            grid->addWidget(box, row, col + 3 + static_cast<int>(p));
        }
    }
    grid->setColumnMinimumWidth(6, 16);
    grid->setRowStretch(10, 1); // the rows stay together at the top
    return g;
}

QGroupBox* CSimulatorK7::buildVendingMachine() {
    auto* g = group(1779, 18);
    auto* row = new QHBoxLayout(g);
    row->addWidget(label(1788, 16));
    credit_ = edit(1789, 90);
    row->addWidget(credit_);
    row->addStretch();
    return g;
}

QGroupBox* CSimulatorK7::buildCommunication() {
    auto* g = new QGroupBox(this);
    SetCtrlId(g, 1566);
    auto* grid = new QGridLayout(g);
    logs_ = LogPair(g, 1071, 1119);
    logs_.commands()->setMinimumHeight(150);
    auto* vmc = new QLabel(Q(texts_[18]), g);
    auto* validator = new QLabel(Q(texts_[17]), g);
    grid->addWidget(vmc, 0, 0, 1, 5);
    grid->addWidget(validator, 0, 5, 1, 5);
    grid->addWidget(logs_.commands(), 1, 0, 1, 5);
    grid->addWidget(logs_.answers(), 1, 5, 1, 5);
    const std::vector<std::pair<int, QString>> buttons{
        {1005, QStringLiteral("&RESET")},          {1006, QStringLiteral("&COIN TYPE")},
        {1768, QStringLiteral("Change &Default")}, {1008, QStringLiteral("&EXP.COMM.")},
        {1010, QStringLiteral("&STATUS")},         {1015, QStringLiteral("&POLL")},
        {1011, QStringLiteral("Clear &window")},   {1012, QStringLiteral("C&lear credit")},
        {2127, QStringLiteral("&Test")},           {1, Q(texts_[77])},
    };
    int n = 0;
    for (const auto& [id, caption] : buttons) {
        auto* b = button(id, caption);
        grid->addWidget(b, 2, n++);
        if (id == 2127) {
            test_ = b;
        }
    }
    return g;
}

void CSimulatorK7::connectButtons() {
    const auto on = [this](int id, std::function<void()> action) {
        if (auto* b = app::ui::FindByCtrlId<QPushButton>(this, id)) {
            connect(b, &QPushButton::clicked, this, std::move(action));
        }
    };
    on(1005, [this] { post([this](mdb::Bus& bus) { presenter_.reset(bus); }); });
    on(1006, [this] { askCoinType(); });
    on(1768, [this] { askDefaults(); });
    on(1008, [this] { askExpansion(); });
    on(1010, [this] { post([this](mdb::Bus& bus) { presenter_.status(bus); }); });
    on(1015, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.pollButton(); }); });
    on(1011, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.clearWindow(); }); });
    on(1012, [this] { post([this](mdb::Bus& bus) { presenter_.clearCredit(bus); }); });
    on(2127, [this] { post([this](mdb::Bus& bus) { presenter_.test(bus); }); });
    on(1, [this] { closeAfterBus(QDialog::Accepted); });
}

void CSimulatorK7::render(const K7SimulatorView& view) {
    const std::array<std::string, 4> ident{view.manufacturer, view.serial, view.model, view.software};
    const std::array<std::string, 4> setup{view.level, view.country, view.scaling, view.decimals};
    for (std::size_t i = 0; i < 4; ++i) {
        ident_[i]->setText(Q(ident[i]));
        setup_[i]->setText(Q(setup[i]));
    }
    shaft_->setText(Q(view.cashboxShaft));
    for (std::size_t t = 0; t < view.coins.size(); ++t) {
        values_[t]->setText(Q(view.coins[t].value));
        sorting_[t]->setText(Q(view.coins[t].sorting));
        sorting_[t]->setVisible(!view.sortingChecksShown);
        for (std::size_t p = 0; p < 4; ++p) {
            paths_[t][p]->setChecked(view.coins[t].paths[p]);
            paths_[t][p]->setVisible(view.sortingChecksShown);
        }
    }
    defaultsLabel_->setText(Q(texts_[view.defaultsReadBack ? 82 : 37]));
    credit_->setText(Q(view.credit));
    test_->setVisible(view.testShown);
    // Sub-dialogs the last job asked for open once the window has rendered.
    if (view.optional.serial != optionalSeen_) {
        optionalSeen_ = view.optional.serial;
        QTimer::singleShot(0, this, [this, request = view.optional] { showOptional(request); });
    }
    if (view.blockSwitch.serial != blockSwitchSeen_) {
        blockSwitchSeen_ = view.blockSwitch.serial;
        QTimer::singleShot(0, this, [this, result = view.blockSwitch.result] { showBlockSwitch(result); });
    }
}

void CSimulatorK7::askCoinType() {
    askWhileRunning([this]() -> std::optional<Step> {
        CK7Cointype dialog(coinTypeText_, texts_, this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        coinTypeText_ = dialog.cointype();
        return [this, text = coinTypeText_](mdb::Bus& bus) { presenter_.coinType(bus, text); };
    });
}

void CSimulatorK7::askDefaults() {
    askWhileRunning([this]() -> std::optional<Step> {
        CK7ChangeDefault dialog(shown(), texts_, this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return [this, values = dialog.values()](mdb::Bus& bus) { presenter_.changeDefault(bus, values); };
    });
}

void CSimulatorK7::askExpansion() {
    askWhileRunning([this]() -> std::optional<Step> {
        CK7Expansion dialog(texts_, this);
        if (dialog.exec() != QDialog::Accepted || dialog.dialogResult() == 0) {
            return std::nullopt;
        }
        const auto choice = static_cast<K7Expansion>(dialog.dialogResult());
        bool switchBlock = false;
        if (choice == K7Expansion::Setup && !shown().blockQuestion.empty()) {
            switchBlock = app::ui::AskYesNo(this, Q(shown().blockQuestion), Q(texts_[93]));
        }
        // The H-75 family reports its sorting paths full; the others only the cash-box chute.
        const int displayMode = shown().validatorKind == 1 ? 1 : 2;
        return [this, choice, switchBlock, displayMode](mdb::Bus& bus) {
            presenter_.expansion(bus, choice, switchBlock, displayMode);
        };
    });
}

void CSimulatorK7::showOptional(const K7OptionalRequest& request) {
    COptional dialog(request.hexAnswer, request.mode, texts_, this);
    dialog.exec();
}

void CSimulatorK7::showBlockSwitch(int result) {
    CBlockumschalten dialog(result, texts_, this);
    dialog.exec();
}

} // namespace tolvan::simulators::ui
