/*
 * Shows message boxes and questions, unless a hook is installed that takes the call instead. An
 * empty std::function tests false, which is how the setters switch back to real boxes. The hooks
 * are plain shared state without a lock.
 */
#include "kit/ui/message_box.h"

namespace tolvan::app::ui {
namespace {
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
QuestionHook& Question() {
    static QuestionHook hook;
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

bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption) {
    if (Question()) {
        // The hook's answer stands for both OK and Yes, and it is not told which question was
        // asked.
        return Question()(text, caption);
    }
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
    if (Question()) {
        return Question()(text, caption);
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Closing the box without choosing Yes counts as No.
    return box.exec() == QMessageBox::Yes;
}

void SetQuestionHook(QuestionHook hook) {
    Question() = std::move(hook);
}

} // namespace tolvan::app::ui
