#include "app/ui/message_box.h"

namespace tolvan::app::ui {
namespace {
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
} // namespace

void ShowMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon) {
    if (Hook()) {
        Hook()(parent, text, caption, icon);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

} // namespace tolvan::app::ui
