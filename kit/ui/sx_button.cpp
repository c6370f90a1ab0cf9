#include "kit/ui/sx_button.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

namespace tolvan::app::ui {

QImage ReplaceBlackPixels(const QImage& bitmap, const QColor& face) {
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb replacement = face.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)); // NOLINT: Qt's scan-line access
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFFU) == 0 && qAlpha(line[x]) == 255) {
                line[x] = replacement;
            }
        }
    }
    return image;
}

CSXButton::CSXButton(QWidget* parent) : QPushButton(parent) {}

void CSXButton::setBitmap(const QImage& bitmap) {
    bitmap_ = bitmap;
    applyBitmap();
}

void CSXButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyBitmap();
    }
}

void CSXButton::applyBitmap() {
    if (bitmap_.isNull()) {
        return;
    }
    const QImage face = ReplaceBlackPixels(bitmap_, palette().color(QPalette::Button));
    setIcon(QIcon(QPixmap::fromImage(face)));
    setIconSize(bitmap_.size());
}

} // namespace tolvan::app::ui
