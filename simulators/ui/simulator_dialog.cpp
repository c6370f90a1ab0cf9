/*
 * Small helpers for simulator windows: message boxes, picture visibility and the Enter key.
 */
#include "simulators/ui/simulator_dialog.h"

#include "app/ui/kit/message_box.h"

#include <QKeyEvent>
#include <QLabel>

namespace tolvan::simulators::ui {

void ShowUserMessages(QWidget* parent, const std::vector<UserMessage>& messages) {
    for (const UserMessage& m : messages) {
        const QMessageBox::Icon icon =
            m.icon == MessageIcon::Error
                ? QMessageBox::Critical
                : (m.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information);
        app::ui::ShowMessage(parent, QString::fromStdString(m.text), QString::fromStdString(m.caption), icon);
    }
}

void RenderPictures(const std::map<int, QLabel*>& controls, const std::map<int, bool>& shown) {
    for (const auto& [id, visible] : shown) {
        // An id without a label in this window is skipped, and a label whose id is missing from
        // shown keeps its present state.
        if (const auto it = controls.find(id); it != controls.end()) {
            it->second->setVisible(visible);
        }
    }
}

// On true the caller must not pass the key on, or QDialog would press its default button.
bool SwallowEnter(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    event->accept();
    return true;
}

} // namespace tolvan::simulators::ui
