#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QString>

class QBoxLayout;

namespace tolvan::simulators::ui {

// What the small command dialogs share: the program icon, the caption "   " + a text entry, an OK
// button (control 1) and a hidden Cancel (control 2), so Escape cancels.
void FrameSubDialog(QDialog& dialog, const QString& caption, const QString& okText, QBoxLayout& layout);

[[nodiscard]] inline QString Text(const std::vector<std::string>& texts, int n) {
    return n >= 0 && static_cast<std::size_t>(n) < texts.size()
               ? QString::fromStdString(texts[static_cast<std::size_t>(n)])
               : QString();
}

} // namespace tolvan::simulators::ui
