/*
 * Draws list lines in a colour stored with each item. addColoredItem() puts the colour under
 * Qt::UserRole, and the delegate installed by the constructor reads it back from there while
 * painting, so both must use the same role.
 */
#include "simulators/ui/c_color_list_box.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace tolvan::simulators::ui {
namespace {

class ColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto colour = index.data(Qt::UserRole).value<QColor>();
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const bool selected = (o.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->fillRect(o.rect, selected ? colour : o.palette.color(QPalette::Base));
        // Each channel is mirrored around 255, so a selected line of colour (0, 128, 0) gets the
        // text colour (255, 127, 255).
        painter->setPen(selected ? QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue())
                                 : colour);
        painter->drawText(o.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, o.text);
        painter->restore();
        if ((o.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect focus;
            focus.rect = o.rect;
            focus.palette = o.palette;
            o.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, o.widget);
        }
    }
};

} // namespace

CColorListBox::CColorListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ColourDelegate(this));
}

void CColorListBox::addColoredItem(const QString& text, const QColor& colour) {
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, colour);
}

} // namespace tolvan::simulators::ui
