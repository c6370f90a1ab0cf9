#include "app/ui/c_child_view.h"

#include "kit/ui/ctrl_id.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tolvan::app::ui {

CChildView::CChildView(QWidget* parent) : QWidget(parent), picture_(QStringLiteral(":/tolvan/view.png")) {
    SetCtrlId(this, 0xE900);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void CChildView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPoint topLeft((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
    painter.drawPixmap(topLeft, picture_);
}

void CChildView::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() < 128 && onKey) {
        onKey(static_cast<char>(text[0].unicode()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void CChildView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && onRightClick) {
        onRightClick();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace tolvan::app::ui
