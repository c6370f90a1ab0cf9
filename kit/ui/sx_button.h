#pragma once

#include <QImage>
#include <QPushButton>

namespace tolvan::app::ui {

// The dialogs' image push button (start, stop, save...): a bitmap beside the caption in the usual
// push-button frame; the bitmap's black pixels take the button face colour, so the picture sits on
// the face whatever the theme.
class CSXButton : public QPushButton {
public:
    explicit CSXButton(QWidget* parent = nullptr);
    void setBitmap(const QImage& bitmap);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyBitmap();
    QImage bitmap_;
};

// The bitmap with every pure black pixel replaced by face.
[[nodiscard]] QImage ReplaceBlackPixels(const QImage& bitmap, const QColor& face);

} // namespace tolvan::app::ui
