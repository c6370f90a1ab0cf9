#include "simulators/ui/c_vending.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/sx_button.h"
#include "simulators/ui/lcd_panel.h"
#include "simulators/ui/vending_artwork.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr std::array kProductButtons{1131, 1132, 1133};
constexpr std::array kPriceFields{1137, 1138, 1139};
constexpr std::array kPriceLabelsEnglish{1013, 1016, 1017};
constexpr std::array kPriceLabelsGerman{1591, 1592, 1593};
// The product bitmaps: product 1, 2 and 3.
constexpr std::array kProductBitmaps{QSize(16, 22), QSize(20, 29), QSize(10, 32)};

// The design: the reference labels 638 by 333 pixels apart, the display's origin, and every
// control's rectangle, in pixels of the 8-point system font (base units 6 by 13).
constexpr QPoint kReferenceDistance(638, 333);
constexpr QRect kWindow(0, 0, 646, 341);
constexpr QPoint kDisplayOrigin(52, 89);
constexpr int kDesignCharWidth = 6;
constexpr int kDesignCharHeight = 13;
constexpr QRect kMachine(8, 8, 64, 64);
constexpr std::array kDevicePictures{std::pair{kVendChangerPicture, QRect(88, 16, 48, 48)},
                                     std::pair{kVendValidatorPicture, QRect(144, 16, 48, 48)},
                                     std::pair{kVendReaderPicture, QRect(200, 16, 48, 48)},
                                     std::pair{kVendCardPicture, QRect(256, 16, 48, 48)}};
constexpr std::array kEventPictures{std::pair{kVendCoinPicture, QRect(52, 184, 36, 36)},
                                    std::pair{kVendLeverPicture, QRect(96, 184, 36, 36)},
                                    std::pair{kVendChangePicture, QRect(140, 184, 36, 36)},
                                    std::pair{kVendBillPicture, QRect(184, 184, 36, 36)},
                                    std::pair{kVendProductPictures[0], QRect(250, 184, 36, 36)},
                                    std::pair{kVendProductPictures[1], QRect(294, 184, 36, 36)},
                                    std::pair{kVendProductPictures[2], QRect(338, 184, 36, 36)}};
constexpr int kProductRowTop = 16;
constexpr int kProductRowHeight = 56;
constexpr QRect kPriceLabel(400, 0, 70, 24); // within a product row
constexpr QRect kPriceField(400, 28, 70, 22);
constexpr QRect kProductButton(478, 6, 152, 36);
constexpr QRect kBattery(400, 196, 230, 60);
constexpr QRect kExit(530, 290, 100, 30);

VendingMachineSettings SettingsOf(const app::AppState& state) {
    constexpr int kDarkDisplayBit = 1;
    return {state.Settings.Simulator, (state.Settings.Simulator & kDarkDisplayBit) != 0,
            state.Settings.Language != 0, state.Settings.BattMode};
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QRect InRow(QRect design, int row) {
    return design.translated(0, kProductRowTop + kProductRowHeight * row);
}

} // namespace

CVending::CVending(app::ui::ProgramContext& context, int sessionResult, QWidget* parent)
    : SimulatorDialog(context.bus, parent, SettingsOf(context.state)), context_(context) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + Q(app::MainText(context_.state, 375)));
    measureScale();
    setFixedSize(app::ui::ScaledRect(kWindow, scale_).size());
    const bool german = context_.state.Settings.Language != 0;
    buildMachine(german);
    buildProducts();
    renderAll();
    post([this, sessionResult](mdb::Bus& bus) { presenter_.start(bus, sessionResult); });
}

// The hidden labels 2180 and 2181 stand where the design puts them in this window's font; their
// distance over the design distance is the scale of every picture and place.
void CVending::measureScale() {
    const QFontMetrics metrics(font());
    const auto inThisFont = [&metrics](QPoint design) {
        return QPoint(design.x() * metrics.averageCharWidth() / kDesignCharWidth,
                      design.y() * metrics.height() / kDesignCharHeight);
    };
    auto* first = MakeLabel(this, 2180, {});
    auto* second = MakeLabel(this, 2181, {});
    first->hide();
    second->hide();
    first->move(inThisFont({0, 0}));
    second->move(inThisFont(kReferenceDistance));
    scale_ = app::ui::ScaleFromControls(*first, *second, kReferenceDistance.x(), kReferenceDistance.y());
}

void CVending::place(QWidget& control, const QRect& design) const {
    app::ui::PlaceScaled(control, design, scale_);
}

void CVending::buildMachine(bool german) {
    const auto picture = [this](int id, const QRect& design) {
        auto* label = new QLabel(this);
        SetCtrlId(label, id);
        place(*label, design);
        label->setPixmap(VendingPicture(id, label->size()));
        return label;
    };
    picture(1650, kMachine); // always shown
    for (const auto& [id, design] : kDevicePictures) {
        pictures_[id] = picture(id, design);
    }
    for (const auto& [id, design] : kEventPictures) {
        pictures_[id] = picture(id, design);
    }
    // The display keeps its design size; only its origin follows the scale.
    display_ = new LCDPanel(this);
    display_->setObjectName(QStringLiteral("LCDPanel"));
    display_->move(app::ui::ScaledRect(QRect(kDisplayOrigin, QSize(0, 0)), scale_).topLeft());
    // The price labels in the window's language; they stay.
    const auto& labels = german ? kPriceLabelsGerman : kPriceLabelsEnglish;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        picture(labels[i], InRow(kPriceLabel, static_cast<int>(i)));
    }
}

void CVending::buildProducts() {
    for (std::size_t i = 0; i < kProductButtons.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* button = new app::ui::CSXButton(this);
        button->setText(Q(app::MainText(context_.state, 376 + row)));
        button->setBitmap(VendingPicture(kVendProductPictures[i], kProductBitmaps[i]).toImage());
        SetCtrlId(button, kProductButtons[i]);
        button->setAutoDefault(false);
        place(*button, InRow(kProductButton, row));
        prices_[i] = MakeDisplay(this, kPriceFields[i], 70);
        place(*prices_[i], InRow(kPriceField, row));
        connect(button, &QPushButton::clicked, this, [this, row] {
            post([this, row](mdb::Bus& bus) { presenter_.selectProduct(bus, row + 1); });
        });
    }
    battery_ = MakeBatteryControls(this, context_.state, 4200, 4201);
    place(*battery_.group, kBattery);
    connect(battery_.wakeUp, &QPushButton::clicked, this,
            [this] { post([this](mdb::Bus& bus) { presenter_.wakeUp(bus); }); });
    auto* exit = MakeButton(this, 1, Q(app::MainText(context_.state, 4)));
    place(*exit, kExit);
    connect(exit, &QPushButton::clicked, this, [this] { closeAfterBus(QDialog::Accepted); });
}

void CVending::render(const VendingMachineView& view) {
    for (std::size_t i = 0; i < prices_.size(); ++i) {
        prices_[i]->setText(Q(view.prices[i]));
    }
    display_->setDark(view.darkDisplay);
    if (view.panelGeneration != panelGeneration_ || display_->text() != view.display) {
        panelGeneration_ = view.panelGeneration;
        display_->setText(view.display);
    }
}

void CVending::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        const bool focused = isActiveWindow();
        post([this, focused](mdb::Bus& /*bus*/) { presenter_.setFocused(focused); });
    }
    SimulatorDialog::changeEvent(event);
}

} // namespace tolvan::simulators::ui
