#pragma once

#include <functional>

#include <QPixmap>
#include <QWidget>

namespace tolvan::app::ui {

// The main window's client area: the picture in its centre, the keyboard launcher's keys and
// the right click.
class CChildView : public QWidget {
public:
    explicit CChildView(QWidget* parent = nullptr);

    std::function<void(char key)> onKey;
    std::function<void()> onRightClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace tolvan::app::ui
