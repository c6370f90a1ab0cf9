#include "app/com_search.h"

#include "app/settings_commands.h"
#include "app/text_tables.h"
#include "link/adapter_search.h"

namespace tolvan::app {

std::string SearchingStatus(int language) {
    return language > 0 ? "Suche nach dem Prüfgerät ..." : "Searching for the Tester ...";
}

ComSearch::ComSearch(const AppState& state) : language_(state.Settings.Language) {
    view_.caption = "   " + MainText(state, 21);
    view_.label = MainText(state, 22);
    view_.status = MainText(state, 23);
    view_.okText = MainText(state, 4);
    view_.line1 = "     " + MainText(state, 24);
    view_.line2 = MainText(state, 25);
    view_.line3 = "  " + MainText(state, 26);
}

void ComSearch::search(link::LinkContext& context, const std::function<bool()>& cancelled) {
    const bool german = language_ > 0;
    result_ = 0;
    found_ = Found::Nothing;
    const link::ComPortSearch com = link::SearchComPorts(context, cancelled);
    if (!com.anyPortOpened) {
        view_.status = german ? "Kein Com Port gefunden" : "No Com Port found";
    } else if (com.testerPort > 0) {
        const std::string n = std::to_string(com.testerPort);
        view_.status = german ? "Tester an Com Port " + n + " gefunden" : "Tester found at Com Port " + n;
        view_.okText = german ? "&Übernehmen" : "Save + E&xit";
        found_ = Found::Com;
        foundDigit_ = com.testerPort;
    } else {
        view_.status = german ? "Prüfgerät nicht gefunden" : "Tester not found";
    }
    if (cancelled && cancelled()) {
        return;
    }
    if (link::SearchUsbAdapter(context)) {
        view_.status = german ? "Tester an USB Port gefunden" : "Tester found at USB Port ";
        view_.okText = german ? "&Übernehmen" : "Save + E&xit";
        found_ = Found::Usb;
    }
}

SearchTakeOver ComSearch::takeOver() {
    switch (found_) {
    case Found::Com:
        takenOver_ = true;
        result_ = foundDigit_;
        return SearchTakeOver{foundDigit_, "COM" + std::to_string(foundDigit_)};
    case Found::Usb:
        takenOver_ = true;
        result_ = 100;
        return SearchTakeOver{100, "USB1"};
    case Found::Nothing:
        break;
    }
    result_ = 0;
    return SearchTakeOver{};
}

SaveResult ApplySearchTakeOver(AppState& state, const SearchTakeOver& takeOver) {
    if (takeOver.portName.empty()) {
        return SaveResult::Saved;
    }
    state.Settings.Comport = takeOver.portName;
    const SaveResult saved = SaveSettings(state);
    TakeOverSearchResult(state, takeOver.searchResult);
    return saved;
}

} // namespace tolvan::app
