#include "app/language_switch.h"

#include "app/text_tables.h"

namespace tolvan::app {

SaveResult SwitchLanguage(AppState& state, int language) {
    state.Settings.Language = language;
    state.LanguageOverride.reset(); // the user's own choice from now on, saved
    const SaveResult saved = SaveSettings(state);
    LoadMainTexts(state);
    return saved;
}

} // namespace tolvan::app
