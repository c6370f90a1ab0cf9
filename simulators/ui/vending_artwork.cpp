#include "simulators/ui/vending_artwork.h"

#include "kit/ui/simulator_artwork.h"
#include "simulators/vending_machine_view.h"

#include <QPainter>

namespace tolvan::simulators::ui {
namespace {

const QColor kTeal(31, 95, 107);
const QColor kTealDark(20, 64, 72);
const QColor kGold(226, 168, 40);
const QColor kWhite(250, 250, 246);

// The pictures the other simulators already draw.
int SharedPicture(int id) {
    switch (id) {
    case kVendChangerPicture:
        return kChangerPicture;
    case kVendValidatorPicture:
        return kBillValidatorPicture;
    case kVendReaderPicture:
        return kCardReaderPicture;
    case kVendCardPicture:
        return kCardPicture;
    case kVendCoinPicture:
        return 1076; // coin accepted
    case kVendLeverPicture:
        return 1073; // escrow lever
    case kVendChangePicture:
        return 1080; // the cup
    case kVendBillPicture:
        return 1123; // a bill
    default:
        return -1;
    }
}

QString PriceLabel(int id) {
    switch (id) {
    case 1013:
        return QStringLiteral("Price 1");
    case 1016:
        return QStringLiteral("Price 2");
    case 1017:
        return QStringLiteral("Price 3");
    case 1591:
        return QStringLiteral("Preis 1");
    case 1592:
        return QStringLiteral("Preis 2");
    case 1593:
        return QStringLiteral("Preis 3");
    default:
        return {};
    }
}

} // namespace

QPixmap VendingPicture(int id, QSize size) {
    if (const int shared = SharedPicture(id); shared >= 0) {
        return SimulatorPicture(shared, size);
    }
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size.width(), size.height());
    const double w = box.width();
    const double h = box.height();
    p.setPen(QPen(kTealDark, 2));
    if (const QString label = PriceLabel(id); !label.isEmpty()) {
        p.setBrush(kGold);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(std::max(8, static_cast<int>(h * 0.45)));
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, label);
    } else if (id == kVendProductPictures[0]) { // a can
        p.setBrush(kTeal);
        p.drawRoundedRect(QRectF(w * 0.3, h * 0.1, w * 0.4, h * 0.8), 4, 4);
        p.setBrush(kGold);
        p.drawRect(QRectF(w * 0.3, h * 0.4, w * 0.4, h * 0.2));
    } else if (id == kVendProductPictures[1]) { // a bar
        p.setBrush(kGold);
        p.drawRoundedRect(QRectF(w * 0.1, h * 0.35, w * 0.8, h * 0.3), 3, 3);
    } else if (id == kVendProductPictures[2]) { // a bottle
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(w * 0.3, h * 0.35, w * 0.4, h * 0.55), 4, 4);
        p.drawRect(QRectF(w * 0.42, h * 0.1, w * 0.16, h * 0.25));
    } else if (id == 1650) { // the machine
        return SimulatorPicture(kVmcPicture, size);
    }
    return pixmap;
}

} // namespace tolvan::simulators::ui
