#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

namespace tolvan::app::ui {

// Every message box of the program goes through here, so tests can answer them.
using MessageBoxHook =
    std::function<void(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon)>;

void ShowMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon);
// An empty hook restores the real message boxes.
void SetMessageBoxHook(MessageBoxHook hook);

// An OK/Cancel question; true for OK. Tests answer it through the hook.
using QuestionHook = std::function<bool(const QString& text, const QString& caption)>;
[[nodiscard]] bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption);
void SetQuestionHook(QuestionHook hook);
// A Yes/No question; true for Yes. The same hook answers it.
[[nodiscard]] bool AskYesNo(QWidget* parent, const QString& text, const QString& caption);

} // namespace tolvan::app::ui
