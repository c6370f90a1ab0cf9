#pragma once

namespace tolvan::app::ui {

// Qt's own texts (file dialogs, Yes/No buttons, context menus) in the program's language: German
// from Qt's translation files when they are installed, English otherwise. GUI thread, after the
// application object exists; call again when the language changes.
void FollowProgramLanguage(bool german);

} // namespace tolvan::app::ui
