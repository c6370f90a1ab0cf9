#pragma once

#include <string>

#include <QWidget>

namespace tolvan::simulators::ui {

// The vending machine's two-line dot-matrix display: 20 × 2 cells of 16 × 28 pixels, each a
// character of 5 × 9 dots (2 × 2 pixels at a pitch of 3) from the display's own character set,
// in a sunken frame. Dark: green dots on black; light: black dots on pale green.
class LCDPanel : public QWidget {
public:
    explicit LCDPanel(QWidget* parent = nullptr);

    // 40 characters of code page 1252: line 1, then line 2; short texts are filled with blanks.
    void setText(const std::string& cp1252);
    void setDark(bool dark);
    [[nodiscard]] const std::string& text() const { return text_; }

    // The rendered display read back dot by dot: each line's characters as UTF-8, '?' where the
    // dots match no glyph.
    [[nodiscard]] static std::string RenderedLine(const QImage& image, int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
    bool dark_ = false;
};

} // namespace tolvan::simulators::ui
