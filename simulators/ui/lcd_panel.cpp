/*
 * Paints a fixed-size text as a grid of square dots and can read such a picture back into text.
 * The setters store their value and request a repaint; paintEvent then turns each character into a
 * glyph and each glyph bit into a lit or unlit dot. RenderedLine goes the opposite way, and both
 * directions take positions from DotAt and colours from ColoursOf, so a change there keeps them in
 * step.
 */
#include "simulators/ui/lcd_panel.h"

#include "platform/text_encoding.h"
#include "simulators/lcd_font.h"
#include "simulators/vending_messages.h"

#include <QImage>
#include <QPainter>

namespace tolvan::simulators::ui {
namespace {

constexpr int kCellWidth = 16;
constexpr int kCellHeight = 28;
constexpr int kDotSize = 2;
constexpr int kDotPitch = 3;
constexpr QPoint kFirstDot{3, 10};
constexpr QPoint kFirstCell{3, 3}; // inside the frame

// Top left pixel of one dot, in widget coordinates. Column 1, row 1, dot column 2, dot row 0 gives
// x = 3 + 16 + 3 + 6 = 28 and y = 3 + 28 + 10 + 0 = 41.
QPoint DotAt(int column, int row, int dotColumn, int dotRow) {
    return {kFirstCell.x() + column * kCellWidth + kFirstDot.x() + dotColumn * kDotPitch,
            kFirstCell.y() + row * kCellHeight + kFirstDot.y() + dotRow * kDotPitch};
}

struct Colours {
    QColor background;
    QColor lit;
    QColor unlit;
};

Colours ColoursOf(bool dark) {
    if (dark) {
        return {Qt::black, QColor(0, 255, 0), QColor(128, 128, 128)};
    }
    return {QColor(128, 196, 128), Qt::black, QColor(128, 160, 128)};
}

} // namespace

LCDPanel::LCDPanel(QWidget* parent) : QWidget(parent) {
    setFixedSize(kDisplayColumns * kCellWidth + 6, kDisplayRows * 29 + 17);
    // Fills the text with blanks at once, so a paint before the first caller's text has characters
    // to read.
    setText({});
}

void LCDPanel::setText(const std::string& cp1252) {
    text_ = cp1252;
    // Pads short texts and cuts long ones. paintEvent indexes every cell without a bounds check,
    // so the length must stay exactly kDisplayChars.
    text_.resize(static_cast<std::size_t>(kDisplayChars), ' ');
    update();
}

void LCDPanel::setDark(bool dark) {
    dark_ = dark;
    update();
}

void LCDPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    const Colours colours = ColoursOf(dark_);
    const QRect box = rect();
    p.fillRect(box, colours.background);
    // A sunken frame: shadow on the top and left, light on the bottom and right.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
    for (int row = 0; row < kDisplayRows; ++row) {
        for (int column = 0; column < kDisplayColumns; ++column) {
            // Plain char may be signed; without the cast, codes above 127 would turn negative.
            const auto code = static_cast<unsigned char>(
                text_[static_cast<std::size_t>(row) * static_cast<std::size_t>(kDisplayColumns) +
                      static_cast<std::size_t>(column)]);
            const LcdGlyph glyph = LcdGlyphOf(code);
            for (int y = 0; y < kGlyphRows; ++y) {
                for (int x = 0; x < kGlyphColumns; ++x) {
                    // The leftmost dot is the highest glyph bit: with five columns, x = 0 tests
                    // bit 4 and x = 4 tests bit 0.
                    const bool lit = ((unsigned{glyph[static_cast<std::size_t>(y)]} >>
                                       static_cast<unsigned>(kGlyphColumns - 1 - x)) &
                                      1U) != 0;
                    p.fillRect(QRect(DotAt(column, row, x, y), QSize(kDotSize, kDotSize)),
                               lit ? colours.lit : colours.unlit);
                }
            }
        }
    }
}

std::string LCDPanel::RenderedLine(const QImage& image, int row) {
    // The pixel diagonally before the first dot, (5, 12), lies inside the frame but outside the
    // dots, so it shows the background. The image must be at the panel's own unscaled pixel size.
    const QColor background = image.pixelColor(DotAt(0, 0, 0, 0) - QPoint(1, 1));
    const bool dark = background == QColor(Qt::black);
    const QColor lit = ColoursOf(dark).lit;
    std::string line;
    for (int column = 0; column < kDisplayColumns; ++column) {
        LcdGlyph dots{};
        for (int y = 0; y < kGlyphRows; ++y) {
            for (int x = 0; x < kGlyphColumns; ++x) {
                if (image.pixelColor(DotAt(column, row, x, y)) == lit) {
                    dots[static_cast<std::size_t>(y)] |=
                        static_cast<std::uint8_t>(1U << (kGlyphColumns - 1 - x));
                }
            }
        }
        const auto code = LcdCodeOf(dots);
        line += code ? static_cast<char>(*code) : '?';
    }
    return platform::Cp1252ToUtf8(line);
}

} // namespace tolvan::simulators::ui
