#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace tolvan::app::ui {

// Gives a control its dialog control id: the property ctrlId and the object name "c<id>", so
// tests and screenshots address "control 1653" directly.
inline void SetCtrlId(QObject* control, int id) {
    control->setProperty("ctrlId", id);
    control->setObjectName(QStringLiteral("c%1").arg(id));
}

// The control of a window with that id, or null.
template <typename T>
T* FindByCtrlId(const QObject* window, int id) {
    for (T* child : window->findChildren<T*>()) {
        if (child->property("ctrlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

} // namespace tolvan::app::ui
