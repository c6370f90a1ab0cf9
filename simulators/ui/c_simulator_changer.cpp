#include "simulators/ui/c_simulator_changer.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "kit/ui/simulator_artwork.h"
#include "simulators/ui/c_cointype.h"
#include "simulators/ui/c_dispense.h"
#include "simulators/ui/c_expansion.h"
#include "simulators/ui/c_security.h"
#include "simulators/ui/c_tubenleeren.h"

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

constexpr std::array<int, 8> kTubeValueIds{1033, 1039, 1040, 1177, 1170, 1117, 1118, 1119};
constexpr std::array<int, 8> kTubeCounterIds{1043, 1044, 1045, 1046, 1047, 1120, 1121, 1122};
constexpr std::array<int, 8> kTubeNumberIds{1048, 1049, 1050, 1051, 1052, 1123, 1124, 1125};
constexpr std::array<int, 8> kTubeCoinIds{1200, 1058, 1059, 1060, 1061, 1126, 1127, 1128};
constexpr std::array<int, 8> kTubeFullIds{1028, 1029, 1030, 1031, 1032, 1114, 1115, 1116};
constexpr std::array<int, 16> kCashCoinIds{1099, 1100, 1101, 1102, 1103, 1138, 1139, 1140,
                                           1089, 1090, 1091, 1092, 1093, 1132, 1133, 1134};
constexpr std::array<int, 16> kCashValueIds{1083, 1085, 1086, 1087, 1088, 1129, 1130, 1131,
                                            1094, 1095, 1096, 1097, 1098, 1135, 1136, 1137};
// Sensor lamps: rows Full, 75 %, 50 %, Empty; columns A, L/B, ML/C, MR/D, R/E, F.
constexpr std::array<std::array<int, 6>, 4> kSensorIds{{{1041, 1037, 1064, 1068, 1075, 1106},
                                                        {1042, 1038, 1065, 1069, 1078, 1107},
                                                        {1104, 1062, 1066, 1070, 1079, 1108},
                                                        {1105, 1063, 1067, 1074, 1081, 1109}}};
constexpr std::array<int, 6> kSensorColumnIds{1239, 1206, 1207, 1208, 1209, 1240};
constexpr int kPictureSide = 44;

ChangerSimulatorSettings SettingsOf(const app::AppState& state) {
    return {state.ProgramMode, state.Settings.Simulator, state.Settings.BattMode, state.MainTexts};
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CSimulatorChanger::CSimulatorChanger(app::ui::ProgramContext& context, int sessionResult,
                                     service::ui::ProductionDesk* production, QWidget* parent)
    : SimulatorDialog(context.bus, parent, SettingsOf(context.state),
                      production != nullptr ? &production->records : nullptr),
      context_(context), production_(production) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    app::ui::BusWorker* self = &worker();
    presenter_.setCancel([self] { return self->cancelRequested(); });
    build();
    connectButtons();
    renderAll();
    post([this, sessionResult](mdb::Bus& bus) { presenter_.start(bus, sessionResult); });
}

CSimulatorChanger::~CSimulatorChanger() = default;

QPushButton* CSimulatorChanger::button(int id, const QString& caption) {
    return MakeButton(this, id, caption);
}

QLineEdit* CSimulatorChanger::edit(int id, int width) {
    return MakeDisplay(this, id, width);
}

QLabel* CSimulatorChanger::label(int id, int text) {
    return MakeLabel(this, id, Q(app::MainText(context_.state, text)));
}

void CSimulatorChanger::build() {
    setWindowTitle(QStringLiteral("   ") + Q(app::MainText(context_.state, 296)));
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildPictures(), 0, 0, 1, 3);
    layout->addWidget(buildVendingMachine(), 1, 0);
    layout->addWidget(buildChanger(), 1, 1);
    layout->addWidget(buildSensors(), 1, 2);
    layout->addWidget(buildTubes(), 2, 0, 1, 2);
    layout->addWidget(buildCashbox(), 2, 2);
    layout->addWidget(buildCommunication(), 3, 0, 1, 3);
}

QWidget* CSimulatorChanger::buildPictures() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    const QSize square(kPictureSide, kPictureSide);
    const QSize half(kPictureSide, kPictureSide / 2);
    AddPicture(*row, pictures_, kVmcPicture, square);
    for (const int id : kAnimationPictures) {
        AddPicture(*row, pictures_, id, half);
    }
    AddPicture(*row, pictures_, kPictureNoConnection, half);
    AddPicture(*row, pictures_, kChangerPicture, square);
    row->addSpacing(12);
    for (const int id : {kPictureEscrowLever, kPictureManualDispense, kPictureCoinAccepted, kPictureVend,
                         kPictureCoinJam, kPictureTubeJam, kPictureTubeSensor}) {
        AddPicture(*row, pictures_, id, square);
    }
    row->addStretch();
    for (const int id : kModelPictures) {
        // The model pictures give way to each other: only the recognised model's show.
        AddPicture(*row, pictures_, id, QSize(kPictureSide * 3 / 2, kPictureSide * 2 / 3), false);
    }
    return strip;
}

QGroupBox* CSimulatorChanger::buildVendingMachine() {
    auto* group = new QGroupBox(Q(app::MainText(context_.state, 248)), this);
    SetCtrlId(group, 1533);
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(1538, 395), 0, 0);
    credit_ = edit(1002, 90);
    grid->addWidget(credit_, 0, 1);
    grid->addWidget(button(1012, Q(app::MainText(context_.state, 257))), 0, 2);
    auto* pricesLabel = label(1540, 301);
    grid->addWidget(pricesLabel, 1, 0, 1, 3);
    const std::array<int, 3> buttonIds{1013, 1016, 1017};
    const std::array<int, 3> editIds{1014, 1018, 1019};
    for (std::size_t i = 0; i < 3; ++i) {
        grid->addWidget(button(buttonIds[i], Q(app::MainText(context_.state, 302 + static_cast<int>(i)))),
                        2 + static_cast<int>(i), 0);
        prices_[i] = edit(editIds[i], 90);
        grid->addWidget(prices_[i], 2 + static_cast<int>(i), 1);
    }
    battery_ = new QGroupBox(Q(app::MainText(context_.state, 479)), group);
    SetCtrlId(battery_, 1166);
    auto* batteryRow = new QHBoxLayout(battery_);
    active_ = new QRadioButton(Q(app::MainText(context_.state, 477)), battery_);
    SetCtrlId(active_, 4200);
    active_->setChecked(true);
    sleep_ = new QRadioButton(Q(app::MainText(context_.state, 478)), battery_);
    SetCtrlId(sleep_, 4201);
    wakeUp_ = button(2109, Q(app::MainText(context_.state, 476)));
    batteryRow->addWidget(active_);
    batteryRow->addWidget(sleep_);
    batteryRow->addWidget(wakeUp_);
    grid->addWidget(battery_, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    const bool battery = context_.state.Settings.BattMode > 0;
    battery_->setVisible(battery);
    wakeUp_->setVisible(battery);
    return group;
}

QGroupBox* CSimulatorChanger::buildChanger() {
    auto* group = new QGroupBox(Q(app::MainText(context_.state, 297)), this);
    SetCtrlId(group, 1534);
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(1535, 250), 0, 0, 1, 2);
    const std::array<int, 4> labelIds{1542, 1543, 1544, 1545};
    const std::array<int, 4> labelTexts{258, 306, 259, 260};
    const std::array<int, 4> editIds{1024, 1025, 1026, 1027};
    for (std::size_t i = 0; i < 4; ++i) {
        grid->addWidget(label(labelIds[i], labelTexts[i]), 1 + static_cast<int>(i), 0);
        ident_[i] = edit(editIds[i], 160);
        grid->addWidget(ident_[i], 1 + static_cast<int>(i), 1);
    }
    grid->addWidget(label(1539, 190), 5, 0, 1, 2);
    grid->addWidget(label(1546, 307), 6, 0);
    level_ = edit(1035);
    grid->addWidget(level_, 6, 1);
    grid->addWidget(label(1547, 261), 7, 0);
    country_ = edit(1036);
    grid->addWidget(country_, 7, 1);
    grid->addWidget(label(1548, 227), 8, 0);
    scaling_ = edit(1082);
    grid->addWidget(scaling_, 8, 1);
    grid->addWidget(label(1549, 262), 9, 0);
    decimals_ = edit(1084);
    grid->addWidget(decimals_, 9, 1);
    return group;
}

QGroupBox* CSimulatorChanger::buildTubes() {
    auto* group = new QGroupBox(Q(app::MainText(context_.state, 299)), this);
    SetCtrlId(group, 1536);
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(1550, 106), 0, 0);
    grid->addWidget(label(1551, 265), 1, 0);
    grid->addWidget(label(1552, 308), 2, 0);
    grid->addWidget(label(1553, 309), 3, 0);
    grid->addWidget(label(1554, 310), 4, 0);
    for (std::size_t i = 0; i < 8; ++i) {
        const int col = 1 + static_cast<int>(i);
        tubeCoin_[i] = edit(kTubeCoinIds[i], 48);
        tubeValue_[i] = edit(kTubeValueIds[i], 48);
        tubeCounter_[i] = edit(kTubeCounterIds[i], 48);
        tubeNumber_[i] = edit(kTubeNumberIds[i], 48);
        tubeFull_[i] = new QRadioButton(this);
        tubeFull_[i]->setAutoExclusive(false);
        tubeFull_[i]->setAttribute(Qt::WA_TransparentForMouseEvents); // a display, not a choice
        SetCtrlId(tubeFull_[i], kTubeFullIds[i]);
        grid->addWidget(tubeCoin_[i], 0, col);
        grid->addWidget(tubeValue_[i], 1, col);
        grid->addWidget(tubeCounter_[i], 2, col);
        grid->addWidget(tubeNumber_[i], 3, col);
        grid->addWidget(tubeFull_[i], 4, col, Qt::AlignCenter);
    }
    return group;
}

QGroupBox* CSimulatorChanger::buildCashbox() {
    auto* group = new QGroupBox(Q(app::MainText(context_.state, 300)), this);
    SetCtrlId(group, 1537);
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(1555, 106), 0, 0);
    grid->addWidget(label(1556, 265), 1, 0);
    auto* secondCoin = label(1168, 106);
    auto* secondValue = label(1167, 265);
    grid->addWidget(secondCoin, 2, 0);
    grid->addWidget(secondValue, 3, 0);
    cashSecondRow_ = {secondCoin, secondValue};
    for (std::size_t i = 0; i < 16; ++i) {
        const int row = i < 8 ? 0 : 2;
        const int col = 1 + static_cast<int>(i % 8);
        cashCoin_[i] = edit(kCashCoinIds[i], 36);
        cashValue_[i] = edit(kCashValueIds[i], 48);
        grid->addWidget(cashCoin_[i], row, col);
        grid->addWidget(cashValue_[i], row + 1, col);
        if (i >= 8) {
            cashSecondRow_.push_back(cashCoin_[i]);
            cashSecondRow_.push_back(cashValue_[i]);
        }
    }
    return group;
}

QWidget* CSimulatorChanger::buildSensors() {
    auto* column = new QWidget(this);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    sensorGroup_ = new QGroupBox(Q(app::MainText(context_.state, 298)), column);
    stack->addWidget(sensorGroup_);
    SetCtrlId(sensorGroup_, 1164);
    auto* grid = new QGridLayout(sensorGroup_);
    const std::array<int, 4> rowIds{1202, 1203, 1204, 1205};
    const std::array<QString, 4> rowTexts{Q(app::MainText(context_.state, 59)), QStringLiteral("75%"),
                                          QStringLiteral("50%"), Q(app::MainText(context_.state, 60))};
    for (std::size_t row = 0; row < 4; ++row) {
        auto* l = new QLabel(rowTexts[row], sensorGroup_);
        SetCtrlId(l, rowIds[row]);
        grid->addWidget(l, 1 + static_cast<int>(row), 0);
        for (std::size_t col = 0; col < 6; ++col) {
            auto* lamp = new QRadioButton(sensorGroup_);
            lamp->setAutoExclusive(false);
            lamp->setAttribute(Qt::WA_TransparentForMouseEvents);
            SetCtrlId(lamp, kSensorIds[row][col]);
            grid->addWidget(lamp, 1 + static_cast<int>(row), 1 + static_cast<int>(col), Qt::AlignCenter);
            sensorLamps_[row][col] = lamp;
        }
    }
    for (std::size_t col = 0; col < 6; ++col) {
        sensorColumns_[col] = new QLabel(sensorGroup_);
        SetCtrlId(sensorColumns_[col], kSensorColumnIds[col]);
        grid->addWidget(sensorColumns_[col], 0, 1 + static_cast<int>(col), Qt::AlignCenter);
    }
    auto* diagnosticsLabel = new QLabel(Q(app::MainText(context_.state, 305)), sensorGroup_);
    SetCtrlId(diagnosticsLabel, 1231);
    sensorDiagnostics_ = edit(1034, 200);
    grid->addWidget(diagnosticsLabel, 5, 0, 1, 3);
    grid->addWidget(sensorDiagnostics_, 5, 3, 1, 4);
    refresh_ = button(1210, QStringLiteral("Refres&h"));
    grid->addWidget(refresh_, 6, 0, 1, 3);

    // The production functions sit apart: they show on every model, the sensors only on models
    // that have them.
    productionGroup_ = new QGroupBox(column);
    auto* production = new QGridLayout(productionGroup_);
    auto* settingsButton = button(1227, QStringLiteral("E&instell."));
    auto* goodsOutButton = button(1228, QStringLiteral("&Ausg."));
    auto* customerButton = button(1229, QStringLiteral("K&unde"));
    auto* l1 = new QLabel(QStringLiteral("Produktion"), productionGroup_);
    SetCtrlId(l1, 2353);
    auto* l2 = new QLabel(QStringLiteral("Ausg."), productionGroup_);
    SetCtrlId(l2, 2354);
    auto* l3 = new QLabel(QStringLiteral("Kunde"), productionGroup_);
    SetCtrlId(l3, 2355);
    goodsOutWrites_ = edit(1241, 40);
    customerWrites_ = edit(1242, 40);
    production->addWidget(l1, 0, 0, 1, 2);
    production->addWidget(settingsButton, 0, 2, 1, 2);
    production->addWidget(l2, 1, 0);
    production->addWidget(goodsOutButton, 1, 1, 1, 2);
    production->addWidget(goodsOutWrites_, 1, 3);
    production->addWidget(l3, 2, 0);
    production->addWidget(customerButton, 2, 1, 1, 2);
    production->addWidget(customerWrites_, 2, 3);
    stack->addWidget(productionGroup_);
    stack->addStretch();
    const bool productionMode = context_.state.ProgramMode > 1;
    refresh_->setVisible(productionMode);
    productionGroup_->setVisible(productionMode);
    return column;
}

QGroupBox* CSimulatorChanger::buildCommunication() {
    auto* group = new QGroupBox(Q(app::MainText(context_.state, 255)), this);
    SetCtrlId(group, 1541);
    auto* grid = new QGridLayout(group);
    logs_ = LogPair(group, 1071, 1072);
    logs_.commands()->setMinimumHeight(150);
    grid->addWidget(logs_.commands(), 0, 0, 1, 3);
    grid->addWidget(logs_.answers(), 0, 3, 1, 3);
    const std::vector<std::pair<int, QString>> buttons{
        {1005, QStringLiteral("&RESET")},
        {1006, QStringLiteral("&COIN TYPE")},
        {1007, QStringLiteral("&DISPENSE")},
        {1009, QStringLiteral("T&UBE STATUS")},
        {1010, QStringLiteral("&STATUS")},
        {1008, QStringLiteral("&EXP.COMM.")},
        {1015, QStringLiteral("&POLL")},
        {1020, Q(app::MainText(context_.state, 311))},
        {1011, Q(app::MainText(context_.state, 256))},
        {1, Q(app::MainText(context_.state, 4))},
    };
    int n = 0;
    for (const auto& [id, caption] : buttons) {
        grid->addWidget(button(id, caption), 1 + n / 6, n % 6);
        ++n;
    }
    return group;
}

void CSimulatorChanger::connectButtons() {
    const auto on = [this](int id, std::function<void()> action) {
        if (auto* b = app::ui::FindByCtrlId<QPushButton>(this, id)) {
            connect(b, &QPushButton::clicked, this, std::move(action));
        }
    };
    on(1005, [this] { post([this](mdb::Bus& bus) { presenter_.reset(bus); }); });
    on(1006, [this] { askCoinType(); });
    on(1007, [this] { askDispense(); });
    on(1009, [this] { post([this](mdb::Bus& bus) { presenter_.tubeStatus(bus); }); });
    on(1010, [this] { post([this](mdb::Bus& bus) { presenter_.status(bus); }); });
    on(1008, [this] { askExpansion(); });
    on(1015, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.pollButton(); }); });
    on(1020, [this] { askEmptyTubes(); });
    on(1011, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.clearWindow(); }); });
    on(1012, [this] { post([this](mdb::Bus& bus) { presenter_.clearCredit(bus); }); });
    on(1013, [this] { post([this](mdb::Bus& bus) { presenter_.vend(bus, 1); }); });
    on(1016, [this] { post([this](mdb::Bus& bus) { presenter_.vend(bus, 2); }); });
    on(1017, [this] { post([this](mdb::Bus& bus) { presenter_.vend(bus, 3); }); });
    on(1210, [this] { post([this](mdb::Bus& bus) { presenter_.refreshSensors(bus); }); });
    on(2109, [this] { post([this](mdb::Bus& bus) { presenter_.wakeUp(bus); }); });
    on(1227, [this] { openProductionSettings(); });
    on(1228, [this] { productionWrite(ProductionRecord::GoodsOut); });
    on(1229, [this] { productionWrite(ProductionRecord::Customer); });
    on(1, [this] { closeAfterBus(QDialog::Accepted); });
}

bool CSimulatorChanger::sleepChecked() const {
    return sleep_->isChecked();
}

void CSimulatorChanger::render(const ChangerSimulatorView& view) {
    credit_->setText(Q(view.credit));
    for (std::size_t i = 0; i < 8; ++i) {
        const TubeColumnView& t = view.tubes[i];
        tubeValue_[i]->setText(Q(t.value));
        tubeCounter_[i]->setText(Q(t.counter));
        tubeNumber_[i]->setText(Q(t.number));
        tubeCoin_[i]->setText(Q(t.coin));
        tubeFull_[i]->setChecked(t.full);
    }
    const std::array<std::string, 4> ident{view.manufacturer, view.serial, view.model, view.software};
    for (std::size_t i = 0; i < 4; ++i) {
        ident_[i]->setText(Q(ident[i]));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        prices_[i]->setText(Q(view.prices[i]));
    }
    country_->setText(Q(view.country));
    level_->setText(Q(view.level));
    scaling_->setText(Q(view.scaling));
    decimals_->setText(Q(view.decimals));
    for (std::size_t i = 0; i < 16; ++i) {
        cashCoin_[i]->setText(Q(view.cashbox[i].coin));
        cashValue_[i]->setText(Q(view.cashbox[i].value));
    }
    for (QWidget* w : cashSecondRow_) {
        w->setVisible(view.cashboxSecondRow);
    }
    const SensorView& s = view.sensors;
    // Models without sensors hide the whole sensor area, in production mode too.
    sensorGroup_->setVisible(s.visible);
    refresh_->setVisible(view.productionVisible);
    productionGroup_->setVisible(view.productionVisible);
    const std::array<QString, 6> columns =
        s.sixColumns ? std::array<QString, 6>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                              QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")}
                     : std::array<QString, 6>{QString(),
                                              QStringLiteral("L"),
                                              QStringLiteral("ML"),
                                              QStringLiteral("MR"),
                                              QStringLiteral("R"),
                                              QString()};
    for (std::size_t col = 0; col < 6; ++col) {
        const bool used = s.visible && (s.sixColumns || (col >= 1 && col <= 4));
        sensorColumns_[col]->setText(columns[col]);
        sensorColumns_[col]->setVisible(used);
        for (std::size_t row = 0; row < 4; ++row) {
            sensorLamps_[row][col]->setVisible(used);
            sensorLamps_[row][col]->setChecked(s.lit[row][col]);
        }
    }
    sensorDiagnostics_->setText(Q(s.diagnostics));
    goodsOutWrites_->setText(QString::number(view.goodsOutWrites));
    customerWrites_->setText(QString::number(view.customerWrites));
}

void CSimulatorChanger::askCoinType() {
    askWhileRunning([this]() -> std::optional<Step> {
        CCointype dialog(context_.state.Settings.Cointype, context_.state.MainTexts, this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return [this, bytes = KeepCointype(context_.state, this, dialog.cointype())](mdb::Bus& bus) {
            bus.settings.Cointype = bytes;
            presenter_.coinType(bus, true);
        };
    });
}

void CSimulatorChanger::askDispense() {
    askWhileRunning([this]() -> std::optional<Step> {
        CDispense dialog(shown().usedCoinTypes, context_.state.MainTexts, this);
        dialog.exec();
        return [this, type = dialog.dispenseCoinType(), count = dialog.dispenseCount()](mdb::Bus& bus) {
            presenter_.dispense(bus, type, count);
        };
    });
}

void CSimulatorChanger::askEmptyTubes() {
    askWhileRunning([this]() -> std::optional<Step> {
        CTubenleeren dialog(shown().sensorEquipped, context_.state.MainTexts, this);
        const int choice = dialog.exec() == QDialog::Accepted ? dialog.choice() : 0;
        return [this, choice](mdb::Bus& /*bus*/) { presenter_.emptyTubes(choice); };
    });
}

void CSimulatorChanger::askExpansion() {
    askWhileRunning([this]() -> std::optional<Step> {
        CExpansion dialog(true, shown().changerModelCode, context_.state.Settings.Price1,
                          context_.state.MainTexts, this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        const int choice = dialog.dialogResult();
        if (choice != kExpansionSecurity) {
            return [this, choice, value = dialog.expansionValue()](mdb::Bus& bus) {
                presenter_.expansion(bus, choice, value);
            };
        }
        CSecurity security(Q(app::MainText(context_.state, 4)), this);
        if (security.exec() != QDialog::Accepted) {
            return [this](mdb::Bus& bus) { presenter_.expansion(bus, kExpansionSecurity, {}, 0); };
        }
        return [this, high = security.typesHigh(), low = security.typesLow()](mdb::Bus& bus) {
            const int result = SendSecurityCoinAcceptance(bus, high, low);
            presenter_.expansion(bus, kExpansionSecurity, {}, result);
        };
    });
}

void CSimulatorChanger::productionWrite(ProductionRecord record) {
    const std::string question = ProductionQuestion(production_ != nullptr ? &production_->records : nullptr,
                                                    record, shown().goodsOutWrites, shown().customerWrites);
    bool confirmed = true;
    if (!question.empty()) {
        confirmed = app::ui::AskOkCancel(this, Q(question), QStringLiteral("Achtung!"));
    }
    holdTicks(); // no tick between the question and the write
    post([this, record, confirmed](mdb::Bus& bus) { presenter_.writeProduction(bus, record, confirmed); });
}

// The settings window works on the bus itself: no tick of ours runs while it is open, and both
// write counts start again from 0 afterwards.
void CSimulatorChanger::openProductionSettings() {
    const int modelCode = shown().changerModelCode;
    betweenTicks(
        [this, modelCode] {
            if (production_ != nullptr && production_->openSettings) {
                production_->openSettings(this, modelCode);
            }
        },
        [this](mdb::Bus& /*bus*/) { presenter_.productionSettingsDone(); });
}

} // namespace tolvan::simulators::ui
