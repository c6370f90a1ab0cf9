#include "simulators/ui/c_vending.h"

#include "app/text_tables.h"
#include "app/ui/kit/ctrl_id.h"
#include "app/ui/kit/sx_button.h"
#include "simulators/ui/lcd_panel.h"
#include "simulators/ui/vending_artwork.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr std::array kProductButtons{1131, 1132, 1133};
constexpr std::array kPriceFields{1137, 1138, 1139};
constexpr std::array kPriceLabelsEnglish{1013, 1016, 1017};
constexpr std::array kPriceLabelsGerman{1591, 1592, 1593};
// The product bitmaps: product 1, 2 and 3.
constexpr std::array kProductBitmaps{QSize(16, 22), QSize(20, 29), QSize(10, 32)};
constexpr QSize kDevicePicture(48, 48);
constexpr QSize kEventPicture(36, 36);
constexpr QSize kPriceLabel(70, 24);

VendingMachineSettings SettingsOf(const app::AppState& state) {
    constexpr int kDarkDisplayBit = 1;
    return {state.Settings.Simulator, (state.Settings.Simulator & kDarkDisplayBit) != 0,
            state.Settings.Language != 0};
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CVending::CVending(app::ui::ProgramContext& context, int sessionResult, QWidget* parent)
    : SimulatorDialog(context.bus, parent, SettingsOf(context.state)), context_(context) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + Q(app::MainText(context_.state, 375)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildMachine(context_.state.Settings.Language != 0));
    layout->addWidget(buildProducts());
    renderAll();
    post([this, sessionResult](mdb::Bus& bus) { presenter_.start(bus, sessionResult); });
}

QWidget* CVending::buildMachine(bool german) {
    auto* machine = new QWidget(this);
    auto* grid = new QGridLayout(machine);
    const auto picture = [this](int id, QSize size) {
        auto* label = new QLabel(this);
        label->setPixmap(VendingPicture(id, size));
        label->setFixedSize(size);
        SetCtrlId(label, id);
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        pictures_[id] = label;
        return label;
    };
    auto* devices = new QHBoxLayout;
    auto* vmc = picture(1650, QSize(64, 64));
    pictures_.erase(1650); // always shown
    devices->addWidget(vmc);
    for (const int id : {kVendChangerPicture, kVendValidatorPicture, kVendReaderPicture, kVendCardPicture}) {
        devices->addWidget(picture(id, kDevicePicture));
    }
    devices->addStretch();
    grid->addLayout(devices, 0, 0);
    display_ = new LCDPanel(machine);
    SetCtrlId(display_, 2180);
    grid->addWidget(display_, 1, 0);
    auto* events = new QHBoxLayout;
    for (const int id : {kVendCoinPicture, kVendLeverPicture, kVendChangePicture, kVendBillPicture}) {
        events->addWidget(picture(id, kEventPicture));
    }
    events->addSpacing(16);
    for (const int id : kVendProductPictures) {
        events->addWidget(picture(id, kEventPicture));
    }
    events->addStretch();
    grid->addLayout(events, 2, 0);
    // The price labels in the window's language; they stay.
    const auto& labels = german ? kPriceLabelsGerman : kPriceLabelsEnglish;
    for (const int id : labels) {
        picture(id, kPriceLabel);
        pictures_.erase(id);
    }
    return machine;
}

QWidget* CVending::buildProducts() {
    auto* products = new QWidget(this);
    auto* grid = new QGridLayout(products);
    const bool german = context_.state.Settings.Language != 0;
    const auto& labels = german ? kPriceLabelsGerman : kPriceLabelsEnglish;
    for (std::size_t i = 0; i < kProductButtons.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* label = app::ui::FindByCtrlId<QLabel>(this, labels[i]);
        grid->addWidget(label, row, 0);
        auto* button = new app::ui::CSXButton(products);
        button->setText(Q(app::MainText(context_.state, 376 + row)));
        button->setBitmap(VendingPicture(kVendProductPictures[i], kProductBitmaps[i]).toImage());
        SetCtrlId(button, kProductButtons[i]);
        button->setAutoDefault(false);
        grid->addWidget(button, row, 1);
        prices_[i] = MakeDisplay(products, kPriceFields[i], 70);
        grid->addWidget(prices_[i], row, 2);
        connect(button, &QPushButton::clicked, this, [this, row] {
            post([this, row](mdb::Bus& bus) { presenter_.selectProduct(bus, row + 1); });
        });
    }
    auto* exit = MakeButton(products, 1, Q(app::MainText(context_.state, 4)));
    exit->setAutoDefault(false);
    grid->addWidget(exit, 3, 2);
    connect(exit, &QPushButton::clicked, this, [this] { closeAfterBus(QDialog::Accepted); });
    return products;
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
