#include "monitor/ui/monitor_pictures.h"

#include <QFont>
#include <QPainter>

namespace tolvan::monitor::ui {
namespace {

// The house style of the artwork: teal, gold and pale green.
const QColor kTeal(0x1f, 0x6f, 0x78);
const QColor kGold(0xd9, 0xa4, 0x41);
const QColor kPale(0xe4, 0xf2, 0xe4);

QPixmap Plate(const QString& text, int width) {
    QPixmap pixmap(width, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGold, 2));
    p.setBrush(kTeal);
    p.drawRoundedRect(QRectF(1, 1, width - 2, 34), 6, 6);
    QFont font(QStringLiteral("Sans"), 14, QFont::Bold);
    p.setFont(font);
    p.setPen(kPale);
    p.drawText(QRect(0, 0, width, 36), Qt::AlignCenter, text);
    return pixmap;
}

// The monitor's emblem: a trace of bus bytes over a baseline.
QPixmap Emblem() {
    QPixmap pixmap(120, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kPale);
    p.setPen(QPen(kTeal, 2));
    p.drawRoundedRect(QRectF(1, 1, 118, 34), 6, 6);
    p.setPen(QPen(kGold, 3));
    const int xs[] = {8, 20, 20, 34, 34, 44, 44, 60, 60, 72, 72, 88, 88, 100, 100, 112};
    const int ys[] = {26, 26, 10, 10, 26, 26, 10, 10, 26, 26, 10, 10, 26, 26, 10, 10};
    for (int i = 0; i + 1 < 16; ++i) {
        p.drawLine(xs[i], ys[i], xs[i + 1], ys[i + 1]);
    }
    return pixmap;
}

} // namespace

QPixmap LightPicture(Light light) {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = light == Light::Receiving ? QColor(0x2e, 0xb8, 0x4b)
                          : light == Light::Fault   ? QColor(0xd6, 0x30, 0x30)
                                                    : QColor(0x9a, 0x9a, 0x9a);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, 18, 18));
    return pixmap;
}

std::vector<QPixmap> TitlePictures(MonitorVariant variant) {
    switch (variant) {
    case MonitorVariant::Mdb:
        return {Plate(QStringLiteral("MDB"), 110), Emblem()};
    case MonitorVariant::CcTalk:
        return {Plate(QStringLiteral("ccTalk"), 130), Emblem()};
    case MonitorVariant::Jvi:
        return {Plate(QStringLiteral("JVI"), 110)};
    case MonitorVariant::BdvSv:
        return {Emblem(), Plate(QStringLiteral("BDV-SV"), 130)};
    case MonitorVariant::Dex:
        return {Emblem(), Plate(QStringLiteral("DEX/UCS"), 140)};
    case MonitorVariant::Bdp:
        return {Emblem()};
    }
    return {};
}

QPixmap MemoryHintPicture(bool german) {
    QPixmap pixmap(150, 40);
    pixmap.fill(kPale);
    QPainter p(&pixmap);
    p.setPen(kTeal);
    p.setFont(QFont(QStringLiteral("Sans"), 8));
    p.drawText(QRect(4, 0, 146, 40), Qt::AlignVCenter | Qt::TextWordWrap,
               german ? QString::fromUtf8("Größe einer Langzeitdatei")
                      : QStringLiteral("Size of one long-term file"));
    return pixmap;
}

} // namespace tolvan::monitor::ui
