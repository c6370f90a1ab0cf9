#include "hosts/ui/c_simplex_v.h"

#include "app/settings_file.h"
#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "kit/ui/simulator_artwork.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::hosts::ui {
namespace {

using simulators::ui::MakeButton;
using simulators::ui::MakeDisplay;
using simulators::ui::MakeLabel;

constexpr int kPictureSide = 64;
// The audit fields in the order of the totals, and their labels' texts.
constexpr std::array<int, 8> kTotalIds{2173, 2175, 2176, 2177, 2178, 2179, 2180, 2183};
constexpr std::array<int, 8> kTotalLabelIds{2189, 2190, 2191, 2192, 2193, 2194, 2195, 2196};
constexpr std::array<int, 8> kTotalTexts{514, 515, 516, 517, 518, 519, 520, 521};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

BdvSimulatorSettings SettingsOf(const app::AppState& state) {
    BdvSimulatorSettings s;
    s.Comport = state.Settings.Comport;
    s.prices = {state.Settings.Price1, state.Settings.Price2, state.Settings.Price3};
    s.SimplexV = state.Settings.SimplexV;
    s.Sprache = state.Settings.Language;
    return s;
}

} // namespace

CSimplexV::CSimplexV(app::ui::ProgramContext& context, QWidget* parent)
    : SimulatorDialog(context.bus, parent, SettingsOf(context.state)), context_(context) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + text(527));
    setAutoFillBackground(true);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);

    auto* layout = new QGridLayout(this);
    auto* strip = new QHBoxLayout;
    const QSize square(kPictureSide, kPictureSide);
    const QSize half(kPictureSide, kPictureSide / 2);
    simulators::ui::AddPicture(*strip, pictures_, simulators::ui::kVmcPicture, square);
    for (const int id : kBdvAnimationPictures) {
        simulators::ui::AddPicture(*strip, pictures_, id, half);
    }
    simulators::ui::AddPicture(*strip, pictures_, kBdvPictureNoConnection, half);
    simulators::ui::AddPicture(*strip, pictures_, simulators::ui::kChangerPicture, square);
    simulators::ui::AddPicture(*strip, pictures_, kBdvPictureVend, square);
    strip->addStretch();
    layout->addLayout(strip, 0, 0, 1, 2);
    layout->addWidget(buildInterface(), 1, 0);
    layout->addWidget(buildChanger(), 2, 0);
    layout->addWidget(buildPrices(), 3, 0);
    layout->addWidget(buildAudit(), 1, 1, 3, 1);

    logs_ = simulators::ui::LogPair(this, 1071, 1072);
    auto* vmc = new QGroupBox(text(248), this);
    app::ui::SetCtrlId(vmc, 1533);
    (new QVBoxLayout(vmc))->addWidget(logs_.commands());
    auto* changer = new QGroupBox(text(297), this);
    app::ui::SetCtrlId(changer, 1534);
    (new QVBoxLayout(changer))->addWidget(logs_.answers());
    layout->addWidget(vmc, 4, 0);
    layout->addWidget(changer, 4, 1);

    auto* buttons = new QHBoxLayout;
    auto* clearWindow = MakeButton(this, 1011, text(256));
    auto* clearAudit = MakeButton(this, 2188, text(525));
    auto* ok = MakeButton(this, 1, text(4).isEmpty() ? QStringLiteral("OK") : text(4));
    buttons->addWidget(clearWindow);
    buttons->addWidget(clearAudit);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons, 5, 0, 1, 2);
    connect(clearWindow, &QPushButton::clicked, this,
            [this] { post([this](mdb::Bus&) { presenter_.clearWindow(); }); });
    connect(clearAudit, &QPushButton::clicked, this,
            [this] { post([this](mdb::Bus&) { presenter_.clearAudit(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { reject(); });

    renderAll();
    post([this](mdb::Bus& bus) { presenter_.start(bus); });
}

QString CSimplexV::text(int n) const {
    return Q(app::MainText(context_.state, n));
}

QGroupBox* CSimplexV::buildInterface() {
    auto* group = new QGroupBox(text(255), this);
    app::ui::SetCtrlId(group, 1541);
    auto* row = new QHBoxLayout(group);
    interface_[0] = new QRadioButton(QStringLiteral("BDV"), group);
    interface_[1] = new QRadioButton(QStringLiteral("Simplex V / Protocol A / Executive"), group);
    app::ui::SetCtrlId(interface_[0], 1620);
    app::ui::SetCtrlId(interface_[1], 1621);
    interface_[context_.state.Settings.SimplexV == 1 ? 1 : 0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        row->addWidget(interface_[static_cast<std::size_t>(i)]);
        connect(interface_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { chooseInterface(i); });
    }
    return group;
}

void CSimplexV::chooseInterface(int simplexV) {
    context_.state.Settings.SimplexV = simplexV;
    if (app::SaveSettings(context_.state) != app::SaveResult::Saved) {
        app::ui::ShowMessage(this, text(app::kSaveFailedText), text(app::kErrorCaptionText),
                             QMessageBox::Critical);
    }
    post([this, simplexV](mdb::Bus&) {
        presenter_.setInterface(simplexV == 1 ? BdvInterface::SimplexV : BdvInterface::Bdv);
    });
}

QGroupBox* CSimplexV::buildChanger() {
    auto* group = new QGroupBox(text(190), this);
    app::ui::SetCtrlId(group, 1539);
    auto* grid = new QGridLayout(group);
    credit_ = MakeDisplay(group, 1002, 80);
    baseValue_ = MakeDisplay(group, 2170);
    decimalPosition_ = MakeDisplay(group, 2171);
    tubeEmpty_ = new QRadioButton(text(63), group);
    tubeEmpty_->setAutoExclusive(false);
    tubeEmpty_->setAttribute(Qt::WA_TransparentForMouseEvents); // set by the changer only
    app::ui::SetCtrlId(tubeEmpty_, 1623);
    grid->addWidget(MakeLabel(group, 2201, text(526)), 0, 0);
    grid->addWidget(credit_, 0, 1);
    grid->addWidget(MakeLabel(group, 2168, text(227)), 1, 0);
    grid->addWidget(baseValue_, 1, 1);
    grid->addWidget(MakeLabel(group, 2169, text(522)), 2, 0);
    grid->addWidget(decimalPosition_, 2, 1);
    grid->addWidget(tubeEmpty_, 3, 0, 1, 2);
    return group;
}

QGroupBox* CSimplexV::buildPrices() {
    auto* group = new QGroupBox(text(301), this);
    app::ui::SetCtrlId(group, 1540);
    auto* grid = new QGridLayout(group);
    const std::array<int, 3> buttonIds{1013, 1016, 1017};
    const std::array<int, 3> fieldIds{1014, 1018, 1019};
    const std::array<std::string, 3> prices{context_.state.Settings.Price1, context_.state.Settings.Price2,
                                            context_.state.Settings.Price3};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto* button = MakeButton(group, buttonIds[k], text(302 + i));
        auto* field = MakeDisplay(group, fieldIds[k]);
        field->setText(Q(prices[k]));
        grid->addWidget(button, i, 0);
        grid->addWidget(field, i, 1);
        connect(button, &QPushButton::clicked, this,
                [this, i] { post([this, i](mdb::Bus&) { presenter_.price(i + 1); }); });
    }
    grid->addWidget(MakeLabel(group, 2197, text(524)), 3, 0);
    priceRequests_ = MakeDisplay(group, 2200);
    grid->addWidget(priceRequests_, 3, 1);
    return group;
}

QGroupBox* CSimplexV::buildAudit() {
    auto* group = new QGroupBox(context_.state.Settings.Language > 0 ? QStringLiteral("Auditdaten")
                                                                     : QStringLiteral("Audit data"),
                                this);
    auto* grid = new QGridLayout(group);
    for (std::size_t i = 0; i < totals_.size(); ++i) {
        QLabel* label = MakeLabel(group, kTotalLabelIds[i], text(kTotalTexts[i]));
        totals_[i] = MakeDisplay(group, kTotalIds[i], 80);
        grid->addWidget(label, static_cast<int>(i), 0);
        grid->addWidget(totals_[i], static_cast<int>(i), 1);
        if (kTotalIds[i] == 2183) {
            tubeFillingLabel_ = label;
        }
    }
    grid->addWidget(MakeLabel(group, 2187, text(523)), 8, 0);
    balance_ = MakeDisplay(group, 2184, 80);
    grid->addWidget(balance_, 8, 1);
    return group;
}

void CSimplexV::render(const BdvSimulatorView& view) {
    credit_->setText(Q(view.credit));
    baseValue_->setText(Q(view.baseValue));
    decimalPosition_->setText(Q(view.decimalPosition));
    tubeEmpty_->setChecked(view.tubeEmpty);
    for (std::size_t i = 0; i < totals_.size(); ++i) {
        totals_[i]->setText(Q(view.totals[i]));
    }
    balance_->setText(Q(view.balance));
    priceRequests_->setText(Q(view.priceRequests));
    // Tube filling is counted by BDV changers only.
    const bool bdv = view.interface == 0;
    totals_[7]->setEnabled(bdv);
    tubeFillingLabel_->setEnabled(bdv);
}

} // namespace tolvan::hosts::ui
