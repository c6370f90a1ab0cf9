/*
 * Paints the simulators' pictures from simple shapes instead of loading image files.
 * SimulatorPicture offers the id to four drawing functions in turn; the first that knows it paints
 * and returns true, and an id that none of them knows becomes a captioned plate.
 * K7SimulatorPicture stands in front: it draws two pictures itself, redirects one id and passes
 * the rest on. The shape helpers share one painter and leave their pen and brush set, so what is
 * drawn next inherits them unless it sets its own.
 */
#include "kit/ui/simulator_artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace tolvan::simulators::ui {
namespace {

const QColor kTeal(31, 95, 107);
const QColor kTealDark(20, 64, 72);
const QColor kGold(226, 168, 40);
const QColor kGoldDark(170, 118, 16);
const QColor kBill(170, 214, 160);
const QColor kRed(200, 50, 40);
const QColor kGrey(70, 76, 82);
const QColor kWhite(250, 250, 246);

// The pen straddles the circle's edge, so the coin reaches beyond r: with r = 20 the rim is 3 wide
// and ends 21.5 from the centre.
void Coin(QPainter& p, QPointF centre, double r) {
    p.setPen(QPen(kGoldDark, r * 0.15));
    p.setBrush(kGold);
    p.drawEllipse(centre, r, r);
}

// Three coins are stacked from the floor, each in a slot a sixth of the tube's height, so together
// they take up the lower half. In a box 60 high a slot is 10 and a coin 8, which leaves a gap of 2
// between coins.
void Tube(QPainter& p, const QRectF& box) {
    p.setPen(QPen(kTealDark, box.width() * 0.08));
    p.setBrush(kWhite);
    p.drawRoundedRect(box, box.width() * 0.2, box.width() * 0.2);
    for (int i = 0; i < 3; ++i) {
        const double h = box.height() / 6;
        p.setPen(QPen(kGoldDark, 1));
        p.setBrush(kGold);
        p.drawRect(QRectF(box.left() + 2, box.bottom() - (i + 1) * h, box.width() - 4, h * 0.8));
    }
}

// Callers draw the cross last so that it lies over the shape it strikes out. The round caps carry
// each stroke past the corners by half the pen, 7% of the box's width.
void Cross(QPainter& p, const QRectF& box) {
    p.setPen(QPen(kRed, box.width() * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

void Label(QPainter& p, const QRectF& box, const QString& text, const QColor& face) {
    p.setPen(QPen(kTealDark, 2));
    p.setBrush(face);
    // Pulled in by one pixel because half of the 2 wide outline falls outside the rectangle and
    // would be cut off at the picture's edge.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    QFont font = p.font();
    font.setBold(true);
    // The text follows the plate's height, not the caption's length: a height of 32 gives 10,
    // while a height of 20 would give 6 and is raised to 8.
    font.setPixelSize(std::max(8, static_cast<int>(box.height() * 0.34)));
    p.setFont(font);
    // Teal is the dark face among the two passed in, so it gets white text; another dark face
    // would have to be added to this test.
    p.setPen(face == kTeal ? kWhite : kTealDark);
    p.drawText(box, Qt::AlignCenter, text);
}

void Bill(QPainter& p, const QRectF& box) {
    p.setPen(QPen(kTealDark, 1.5));
    p.setBrush(kBill);
    p.drawRoundedRect(box, 2, 2);
    // Without a brush the circle is only an outline and the bill's green shows through.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.center(), box.height() * 0.28, box.height() * 0.28);
}

void Arrow(QPainter& p, QPointF from, QPointF to, double width) {
    p.setPen(QPen(kTeal, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // The head is two strokes running back from the tip, 30% of the length along the shaft and 21%
    // to either side. From (75, 75) to (15, 75), d is (-18, 0) and side is (0, -12.6), so they end
    // at (33, 62.4) and (33, 87.6).
    const QPointF d = (to - from) * 0.3;
    const QPointF side(-d.y() * 0.7, d.x() * 0.7);
    p.drawLine(to, to - d + side);
    p.drawLine(to, to - d - side);
}

// An id without a caption gives an empty string, and the picture is then a blank plate.
QString ModelLabel(int id) {
    switch (id) {
    case 1159:
        return QStringLiteral("EUR");
    case 1160:
        return QStringLiteral("D");
    case 1161:
        return QStringLiteral("USA");
    case 1162:
        return QStringLiteral("CAN");
    case 1163:
        return QStringLiteral("$");
    case 1201:
        return QStringLiteral("H-71");
    case 1749:
        return QStringLiteral("K5000");
    case 1758:
        return QStringLiteral("H33mft");
    case 2104:
        return QStringLiteral("H-38");
    case 2182:
        return QStringLiteral("MDB");
    case 2321:
        return QStringLiteral("r\u00B2");
    case 2322:
        return QStringLiteral("A-F");
    default:
        return {};
    }
}

// The devices: true when id is one of them.
bool DrawDevice(QPainter& p, int id, const QRectF& box) {
    // Many shapes are placed at fractions of w and h counted from the origin, not from the box's
    // corner, so the box must start at (0, 0), as SimulatorPicture passes it. The same holds for
    // the other three drawing functions.
    const double w = box.width();
    const double h = box.height();
    switch (id) {
    case kVmcPicture:
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kTeal);
        p.drawRoundedRect(box.adjusted(w * 0.2, 2, -w * 0.2, -2), 6, 6);
        p.setBrush(kWhite);
        p.drawRect(QRectF(w * 0.3, h * 0.12, w * 0.4, h * 0.5));
        p.setBrush(kGold);
        p.drawRect(QRectF(w * 0.32, h * 0.7, w * 0.12, h * 0.08));
        return true;
    case kChangerPicture:
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kGrey);
        p.drawRoundedRect(box.adjusted(w * 0.15, 2, -w * 0.15, -2), 6, 6);
        for (int i = 0; i < 4; ++i) {
            // In a picture 100 wide the tubes start at 22, 37, 52 and 67 and the last ends at 77,
            // inside the housing that spans 15 to 85.
            Tube(p, QRectF(w * (0.22 + 0.15 * i), h * 0.3, w * 0.1, h * 0.6));
        }
        // Tube has left its thin dark gold pen set, so this bar gets that outline and not the
        // housing's.
        p.setBrush(kGold);
        p.drawRect(QRectF(w * 0.4, h * 0.08, w * 0.2, h * 0.1));
        return true;
    case kBillValidatorPicture:
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kGrey);
        p.drawRoundedRect(box.adjusted(w * 0.15, 2, -w * 0.15, -2), 6, 6);
        p.setBrush(kWhite);
        p.drawRect(QRectF(w * 0.25, h * 0.2, w * 0.5, h * 0.08)); // the bill slot
        p.setBrush(kTeal);
        p.drawRect(QRectF(w * 0.3, h * 0.45, w * 0.4, h * 0.4)); // the stacker
        return true;
    case kCardReaderPicture:
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kGrey);
        p.drawRoundedRect(box.adjusted(w * 0.2, 2, -w * 0.2, -2), 6, 6);
        p.setBrush(kBill);
        p.drawRect(QRectF(w * 0.3, h * 0.14, w * 0.4, h * 0.22)); // the reader's display
        p.setPen(QPen(kGold, 3));
        p.drawLine(QPointF(w * 0.3, h * 0.6), QPointF(w * 0.7, h * 0.6)); // the card slot
        return true;
    case kCardPicture:
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kTeal);
        p.drawRoundedRect(QRectF(w * 0.1, h * 0.25, w * 0.8, h * 0.5), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        p.drawRoundedRect(QRectF(w * 0.2, h * 0.38, w * 0.16, h * 0.14), 2, 2); // the chip
        return true;
    default:
        return false;
    }
}

// The bill events: true when id is one of them.
bool DrawBillEvent(QPainter& p, int id, const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    switch (id) {
    case 1123: // bill held in escrow
        Bill(p, QRectF(w * 0.12, h * 0.3, w * 0.76, h * 0.4));
        p.setPen(QPen(kGoldDark, w * 0.08, Qt::SolidLine, Qt::RoundCap));
        // The two strokes stop at 24% of the height to leave room for their round caps above the
        // bill, which begins at 30%.
        p.drawLine(QPointF(w * 0.42, h * 0.12), QPointF(w * 0.42, h * 0.24));
        p.drawLine(QPointF(w * 0.58, h * 0.12), QPointF(w * 0.58, h * 0.24));
        return true;
    case 1124: // bill returned
        Bill(p, QRectF(w * 0.3, h * 0.15, w * 0.6, h * 0.36));
        Arrow(p, QPointF(w * 0.75, h * 0.75), QPointF(w * 0.15, h * 0.75), w * 0.07);
        return true;
    case 1126: // cash box out of position
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kTeal);
        p.drawRect(QRectF(w * 0.35, h * 0.3, w * 0.5, h * 0.5));
        Arrow(p, QPointF(w * 0.4, h * 0.2), QPointF(w * 0.08, h * 0.2), w * 0.06);
        return true;
    case 1158: // validator fault
        Bill(p, QRectF(w * 0.12, h * 0.3, w * 0.76, h * 0.4));
        Cross(p, QRectF(w * 0.25, h * 0.2, w * 0.5, h * 0.6));
        return true;
    default:
        return false;
    }
}

// The coin and changer events: true when id is one of them.
bool DrawCoinEvent(QPainter& p, int id, const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    const QPointF centre = box.center();
    // Taken from the shorter side so that the coin stays round and inside a picture that isn't
    // square: 100 by 60 gives 19.2.
    const double r = std::min(w, h) * 0.32;
    switch (id) {
    case 1073: // escrow lever
        p.setPen(QPen(kGrey, w * 0.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.3, h * 0.85), QPointF(w * 0.65, h * 0.25));
        // Drawn after the lever so that the coin covers its upper end.
        Coin(p, QPointF(w * 0.67, h * 0.22), r * 0.45);
        return true;
    case 1077: // manual dispense
        Coin(p, QPointF(centre.x(), h * 0.3), r * 0.6);
        p.setPen(QPen(kTeal, w * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(centre.x(), h * 0.55), QPointF(centre.x(), h * 0.9));
        p.drawLine(QPointF(centre.x() - w * 0.12, h * 0.78), QPointF(centre.x(), h * 0.9));
        p.drawLine(QPointF(centre.x() + w * 0.12, h * 0.78), QPointF(centre.x(), h * 0.9));
        return true;
    case 1076: // coin accepted
        Coin(p, centre, r);
        p.setPen(QPen(kTealDark, w * 0.08, Qt::SolidLine, Qt::RoundCap));
        // Both strokes of the tick share the corner point, so they must change together. With the
        // centre at (50, 50) and r = 32 it runs from (34, 50) through (46.8, 62.8) to (69.2, 34).
        p.drawLine(QPointF(centre.x() - r * 0.5, centre.y()),
                   QPointF(centre.x() - r * 0.1, centre.y() + r * 0.4));
        p.drawLine(QPointF(centre.x() - r * 0.1, centre.y() + r * 0.4),
                   QPointF(centre.x() + r * 0.6, centre.y() - r * 0.5));
        return true;
    case 1080: { // vend: a cup
        QPainterPath cup;
        cup.moveTo(w * 0.3, h * 0.2);
        cup.lineTo(w * 0.7, h * 0.2);
        cup.lineTo(w * 0.62, h * 0.88);
        cup.lineTo(w * 0.38, h * 0.88);
        // Closing the path draws the left side, back up to the starting point.
        cup.closeSubpath();
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kBill);
        p.drawPath(cup);
        return true;
    }
    case 1151: // coin jam
        Coin(p, centre, r);
        Cross(p, QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
        return true;
    case 1152: // tube jam
        Tube(p, QRectF(w * 0.38, h * 0.1, w * 0.24, h * 0.8));
        Cross(p, QRectF(w * 0.25, h * 0.25, w * 0.5, h * 0.5));
        return true;
    case 1155: { // defective tube sensor
        Tube(p, QRectF(w * 0.3, h * 0.1, w * 0.24, h * 0.8));
        p.setPen(QPen(kRed, w * 0.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.75, h * 0.2), QPointF(w * 0.75, h * 0.6));
        // With this wide, round-capped pen a point comes out as a filled dot, completing the
        // exclamation mark begun by the stroke above.
        p.drawPoint(QPointF(w * 0.75, h * 0.82));
        return true;
    }
    default:
        return false;
    }
}

// The link's activity and its loss: true when id is one of them.
bool DrawLinkState(QPainter& p, int id, const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    const QPointF centre = box.center();
    switch (id) {
    case 1053:
    case 1055:
    case 1056:
    case 1057: { // bus activity: one more lit dot per frame
        // The frame ids are not consecutive, since 1054 is the lost connection, so the count can't
        // be computed from the id. 1056 gives 3: three gold dots and one pale.
        const int lit = id == 1053 ? 1 : (id == 1055 ? 2 : (id == 1056 ? 3 : 4));
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i < lit ? kGold : kBill);
            // The centres lie at 14, 38, 62 and 86% of the width with a radius of 9%, which leaves
            // 6% between dots.
            p.drawEllipse(QPointF(w * (0.14 + 0.24 * i), centre.y()), w * 0.09, w * 0.09);
        }
        return true;
    }
    case 1054: // no connection: a plug pulled apart
        p.setPen(QPen(kGrey, h * 0.12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.05, centre.y()), QPointF(w * 0.35, centre.y()));
        p.drawLine(QPointF(w * 0.65, centre.y()), QPointF(w * 0.95, centre.y()));
        Cross(p, QRectF(w * 0.4, centre.y() - w * 0.1, w * 0.2, w * 0.2));
        return true;
    default:
        return false;
    }
}

} // namespace

QPixmap SimulatorPicture(int id, QSize size) {
    QPixmap pixmap(size);
    // A new pixmap's content is undefined, so it has to be cleared; transparent lets the dialog's
    // background show around the shapes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size.width(), size.height());
    // The && chain stops at the first function that returns true, so no picture is painted twice
    // and the plate is drawn only after all four decline.
    if (!DrawDevice(p, id, box) && !DrawBillEvent(p, id, box) && !DrawCoinEvent(p, id, box) &&
        !DrawLinkState(p, id, box)) {
        Label(p, box, ModelLabel(id), id == 2182 || id == 2321 ? kTeal : kBill);
    }
    return pixmap;
}

QPixmap K7SimulatorPicture(int id, QSize size) {
    constexpr int kCoinAccepted = 1073;
    constexpr int kCoinSorted = 1076;
    // The K7 window uses 1073 and 1076 with other meanings than SimulatorPicture, which would draw
    // an escrow lever for 1073. The id is translated here, before the general pass-through below.
    if (id == kCoinAccepted) {
        return SimulatorPicture(1076, size); // the coin with its tick
    }
    if (id != kCoinSorted && id != kK7ValidatorPicture) {
        return SimulatorPicture(id, size);
    }
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    if (id == kK7ValidatorPicture) {
        p.setPen(QPen(kTealDark, 2));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(w * 0.2, 2, w * 0.6, h - 4), 6, 6);
        p.setBrush(kGold);
        p.drawRect(QRectF(w * 0.45, h * 0.1, w * 0.1, h * 0.25)); // the coin slot
        // The four sorting paths at the bottom.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(kBill);
            // In a picture 100 wide the paths start at 26, 38.5, 51 and 63.5, each 8 wide, within
            // the housing's 20 to 80.
            p.drawRect(QRectF(w * (0.26 + 0.125 * i), h * 0.72, w * 0.08, h * 0.18));
        }
        return pixmap;
    }
    // A coin on its way down one of four paths.
    Coin(p, QPointF(w * 0.5, h * 0.25), std::min(w, h) * 0.16);
    Arrow(p, QPointF(w * 0.5, h * 0.45), QPointF(w * 0.25, h * 0.88), w * 0.06);
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        // The arrow's tip is at 25% of the width and the first bar covers 10 to 26%, so the gold
        // bar is the path the arrow points to; move them together.
        p.setBrush(i == 0 ? kGold : kBill);
        p.drawRect(QRectF(w * (0.1 + 0.22 * i), h * 0.9, w * 0.16, h * 0.08));
    }
    return pixmap;
}

} // namespace tolvan::simulators::ui
