#pragma once

#include <QColor>
#include <QListWidget>

namespace tolvan::simulators::ui {

// A list whose lines carry their own colour: a line is drawn in its colour, a selected line on a
// background of its colour with the text in the opposite colour.
class CColorListBox : public QListWidget {
public:
    explicit CColorListBox(QWidget* parent);

    void addColoredItem(const QString& text, const QColor& colour);
};

} // namespace tolvan::simulators::ui
