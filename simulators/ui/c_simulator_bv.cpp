#include "simulators/ui/c_simulator_bv.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/simulator_artwork.h"
#include "simulators/ui/c_cointype.h"
#include "simulators/ui/c_expansion.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

// Bill slots in rows of 6, 6 and 4, left to right.
constexpr std::array<int, 16> kBillTypeIds{1036, 1037, 1039, 1040, 1046, 1038, 1059, 1060,
                                           1062, 1063, 1064, 1061, 1072, 1073, 1075, 1076};
constexpr std::array<int, 16> kBillValueIds{1048, 1049, 1051, 1052, 1058, 1050, 1065, 1066,
                                            1068, 1069, 1070, 1067, 1078, 1079, 1081, 1082};
constexpr std::size_t kBillsPerRow = 6;
constexpr int kPictureSide = 44;

BillValidatorSimulatorSettings SettingsOf(const app::AppState& state) {
    return {state.Settings.BattMode, state.MainTexts};
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CSimulatorBV::CSimulatorBV(app::ui::ProgramContext& context, int sessionResult, QWidget* parent)
    : SimulatorDialog(context.bus, parent, SettingsOf(context.state)), context_(context) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + Q(app::MainText(context_.state, 247)));
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildPictures(), 0, 0, 1, 3);
    layout->addWidget(buildVendingMachine(), 1, 0);
    // The validator's own data under one heading: its status, identification and bill types.
    auto* validator = group(1558, 249);
    auto* inner = new QGridLayout(validator);
    inner->addWidget(buildStatus(), 0, 0);
    inner->addWidget(buildIdentification(), 0, 1);
    inner->addWidget(buildBills(), 1, 0, 1, 2);
    layout->addWidget(validator, 1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildStacker());
    right->addWidget(buildCounter());
    right->addWidget(buildEscrow());
    right->addStretch();
    layout->addLayout(right, 1, 2);
    layout->addWidget(buildCommunication(), 3, 0, 1, 3);
    connectButtons();
    renderAll();
    post([this, sessionResult](mdb::Bus& bus) { presenter_.start(bus, sessionResult); });
}

QGroupBox* CSimulatorBV::group(int id, int text) {
    auto* g = new QGroupBox(Q(app::MainText(context_.state, text)), this);
    SetCtrlId(g, id);
    return g;
}

QPushButton* CSimulatorBV::button(int id, const QString& caption) {
    return MakeButton(this, id, caption);
}

QLineEdit* CSimulatorBV::edit(int id, int width) {
    return MakeDisplay(this, id, width);
}

QLabel* CSimulatorBV::label(int id, int text) {
    return MakeLabel(this, id, Q(app::MainText(context_.state, text)));
}

QWidget* CSimulatorBV::buildPictures() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    const QSize square(kPictureSide, kPictureSide);
    const QSize half(kPictureSide, kPictureSide / 2);
    AddPicture(*row, pictures_, kVmcPicture, square);
    for (const int id : kBvAnimationPictures) {
        AddPicture(*row, pictures_, id, half);
    }
    AddPicture(*row, pictures_, kBvPictureNoConnection, half);
    AddPicture(*row, pictures_, kBillValidatorPicture, square);
    row->addSpacing(12);
    for (const int id :
         {kPictureBillEscrow, kPictureBillReturned, kPictureCashboxOut, kPictureValidatorFault}) {
        AddPicture(*row, pictures_, id, square);
    }
    row->addStretch();
    return strip;
}

QGroupBox* CSimulatorBV::buildVendingMachine() {
    auto* g = group(1557, 248);
    auto* grid = new QGridLayout(g);
    grid->addWidget(label(1563, 395), 0, 0);
    credit_ = edit(1232, 90);
    grid->addWidget(credit_, 0, 1);
    auto* battery = group(1166, 479);
    auto* batteryRow = new QHBoxLayout(battery);
    auto* active = new QRadioButton(Q(app::MainText(context_.state, 477)), battery);
    SetCtrlId(active, 4300);
    active->setChecked(true);
    sleep_ = new QRadioButton(Q(app::MainText(context_.state, 478)), battery);
    SetCtrlId(sleep_, 4301);
    auto* wakeUp = button(2109, Q(app::MainText(context_.state, 476)));
    batteryRow->addWidget(active);
    batteryRow->addWidget(sleep_);
    batteryRow->addWidget(wakeUp);
    grid->addWidget(battery, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    const bool batteryMode = context_.state.Settings.BattMode > 0;
    battery->setVisible(batteryMode);
    wakeUp->setVisible(batteryMode);
    return g;
}

QGroupBox* CSimulatorBV::buildStatus() {
    auto* g = group(1564, 190);
    auto* grid = new QGridLayout(g);
    const std::array<int, 4> labelIds{1571, 1572, 1573, 1574};
    const std::array<int, 4> labelTexts{261, 227, 262, 263};
    const std::array<int, 4> editIds{1030, 1031, 1032, 1033};
    for (std::size_t i = 0; i < 4; ++i) {
        grid->addWidget(label(labelIds[i], labelTexts[i]), static_cast<int>(i), 0);
        status_[i] = edit(editIds[i]);
        grid->addWidget(status_[i], static_cast<int>(i), 1);
    }
    return g;
}

QGroupBox* CSimulatorBV::buildIdentification() {
    auto* g = group(1559, 250);
    auto* grid = new QGridLayout(g);
    const std::array<int, 4> labelIds{1567, 1568, 1569, 1570};
    const std::array<int, 4> labelTexts{258, 191, 259, 260};
    const std::array<int, 4> editIds{1024, 1025, 1026, 1027};
    for (std::size_t i = 0; i < 4; ++i) {
        grid->addWidget(label(labelIds[i], labelTexts[i]), static_cast<int>(i), 0);
        ident_[i] = edit(editIds[i], 160);
        grid->addWidget(ident_[i], static_cast<int>(i), 1);
    }
    return g;
}

QGroupBox* CSimulatorBV::buildBills() {
    auto* g = group(1562, 253);
    auto* grid = new QGridLayout;
    const std::array<int, 3> typeLabels{1575, 1577, 1579};
    const std::array<int, 3> valueLabels{1576, 1578, 1580};
    for (std::size_t row = 0; row < typeLabels.size(); ++row) {
        const int r = 2 * static_cast<int>(row);
        grid->addWidget(label(typeLabels[row], 264), r, 0);
        grid->addWidget(label(valueLabels[row], 265), r + 1, 0);
    }
    for (std::size_t slot = 0; slot < billType_.size(); ++slot) {
        const int r = 2 * static_cast<int>(slot / kBillsPerRow);
        const int col = 1 + static_cast<int>(slot % kBillsPerRow);
        billType_[slot] = edit(kBillTypeIds[slot], 48);
        billValue_[slot] = edit(kBillValueIds[slot], 48);
        grid->addWidget(billType_[slot], r, col);
        grid->addWidget(billValue_[slot], r + 1, col);
    }
    g->setLayout(grid);
    return g;
}

QGroupBox* CSimulatorBV::buildStacker() {
    auto* g = group(1560, 251);
    auto* grid = new QGridLayout(g);
    grid->addWidget(label(1581, 266), 0, 0);
    inStacker_ = edit(1034);
    grid->addWidget(inStacker_, 0, 1);
    stackerFull_ = new QRadioButton(Q(app::MainText(context_.state, 270)), g);
    stackerFull_->setAutoExclusive(false);
    stackerFull_->setAttribute(Qt::WA_TransparentForMouseEvents); // a display, not a choice
    SetCtrlId(stackerFull_, 1122);
    grid->addWidget(stackerFull_, 1, 0, 1, 2);
    return g;
}

QGroupBox* CSimulatorBV::buildCounter() {
    auto* g = group(1565, 254);
    auto* grid = new QGridLayout(g);
    grid->addWidget(label(1582, 267), 0, 0);
    counter_ = edit(1035);
    grid->addWidget(counter_, 0, 1);
    grid->addWidget(button(1012, Q(app::MainText(context_.state, 257))), 1, 0, 1, 2);
    return g;
}

QGroupBox* CSimulatorBV::buildEscrow() {
    auto* g = group(1561, 252);
    auto* row = new QHBoxLayout(g);
    yes_ = new QRadioButton(Q(app::MainText(context_.state, 268)), g);
    SetCtrlId(yes_, 1120);
    no_ = new QRadioButton(Q(app::MainText(context_.state, 269)), g);
    SetCtrlId(no_, 1121);
    yes_->setChecked(true);
    row->addWidget(yes_);
    row->addWidget(no_);
    return g;
}

QGroupBox* CSimulatorBV::buildCommunication() {
    auto* g = group(1566, 255);
    auto* grid = new QGridLayout(g);
    logs_ = LogPair(g, 1071, 1119);
    logs_.commands()->setMinimumHeight(150);
    grid->addWidget(logs_.commands(), 0, 0, 1, 4);
    grid->addWidget(logs_.answers(), 0, 4, 1, 4);
    const std::vector<std::pair<int, QString>> buttons{
        {1005, QStringLiteral("&RESET")},
        {1006, QStringLiteral("BI&LL TYPE")},
        {1007, QStringLiteral("&POLL")},
        {1009, QStringLiteral("S&TACKER")},
        {1010, QStringLiteral("&STATUS")},
        {1008, QStringLiteral("&EXP.COMM.")},
        {1011, Q(app::MainText(context_.state, 256))},
        {1, Q(app::MainText(context_.state, 4))},
    };
    int n = 0;
    for (const auto& [id, caption] : buttons) {
        grid->addWidget(button(id, caption), 1, n++);
    }
    return g;
}

void CSimulatorBV::connectButtons() {
    const auto on = [this](int id, std::function<void()> action) {
        if (auto* b = app::ui::FindByCtrlId<QPushButton>(this, id)) {
            connect(b, &QPushButton::clicked, this, std::move(action));
        }
    };
    on(1005, [this] { post([this](mdb::Bus& bus) { presenter_.reset(bus); }); });
    on(1006, [this] { askBillType(); });
    on(1007, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.pollButton(); }); });
    on(1009, [this] { post([this](mdb::Bus& bus) { presenter_.stacker(bus); }); });
    on(1010, [this] { post([this](mdb::Bus& bus) { presenter_.status(bus); }); });
    on(1008, [this] { askExpansion(); });
    on(1011, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.clearWindow(); }); });
    on(1012, [this] { post([this](mdb::Bus& bus) { presenter_.clearCounter(bus); }); });
    on(2109, [this] { post([this](mdb::Bus& bus) { presenter_.wakeUp(bus); }); });
    on(1, [this] { closeAfterBus(QDialog::Accepted); });
    connect(yes_, &QRadioButton::toggled, this, [this](bool accept) {
        post([this, accept](mdb::Bus& /*bus*/) { presenter_.setEscrowAccept(accept); });
    });
}

bool CSimulatorBV::sleepChecked() const {
    return sleep_->isChecked();
}

void CSimulatorBV::render(const BillValidatorSimulatorView& view) {
    credit_->setText(Q(view.credit));
    const std::array<std::string, 4> status{view.country, view.scaling, view.decimals, view.stackerCapacity};
    const std::array<std::string, 4> ident{view.manufacturer, view.serial, view.model, view.software};
    for (std::size_t i = 0; i < 4; ++i) {
        status_[i]->setText(Q(status[i]));
        ident_[i]->setText(Q(ident[i]));
    }
    for (std::size_t i = 0; i < view.bills.size(); ++i) {
        billType_[i]->setText(Q(view.bills[i].type));
        billValue_[i]->setText(Q(view.bills[i].value));
    }
    inStacker_->setText(Q(view.billsInStacker));
    counter_->setText(Q(view.billCounter));
    stackerFull_->setChecked(view.stackerFull);
    if (yes_->isChecked() != view.escrowAccept) {
        const QSignalBlocker blockYes(yes_);
        const QSignalBlocker blockNo(no_);
        (view.escrowAccept ? yes_ : no_)->setChecked(true);
    }
}

void CSimulatorBV::askBillType() {
    askWhileRunning([this]() -> std::optional<Step> {
        CBilltype dialog(context_.state.Settings.Cointype, context_.state.MainTexts, this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return [this, bytes = KeepCointype(context_.state, this, dialog.cointype())](mdb::Bus& bus) {
            bus.settings.Cointype = bytes;
            presenter_.billType(bus, true);
        };
    });
}

void CSimulatorBV::askExpansion() {
    askWhileRunning([this]() -> std::optional<Step> {
        // The validator is offered no diagnostics and none of the changer makers' commands.
        CExpansion dialog(false, 0, context_.state.Settings.Price1, context_.state.MainTexts, this);
        const bool chosen = dialog.exec() == QDialog::Accepted && dialog.dialogResult() != 0;
        return [this, chosen](mdb::Bus& bus) { presenter_.expansion(bus, chosen); };
    });
}

} // namespace tolvan::simulators::ui
