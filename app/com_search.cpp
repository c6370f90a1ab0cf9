#include "app/com_search.h"

#include "app/settings_commands.h"
#include "app/text_tables.h"
#include "link/adapter_search.h"
#include "link/port.h"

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
    start();
    while (!(cancelled && cancelled()) && step(context)) {
    }
}

void ComSearch::start() {
    result_ = 0;
    found_ = Found::Nothing;
    foundDigit_ = 0;
    next_ = 0;
    anyPortOpened_ = false;
    view_.searching = true;
    view_.status = SearchingStatus(language_);
    view_.progress = 0;
    view_.progressText = "COM1";
}

void ComSearch::found(Found kind, const std::string& status) {
    found_ = kind;
    view_.status = status;
    view_.okText = language_ > 0 ? "&Übernehmen" : "Save + E&xit";
}

void ComSearch::comPortsDone() {
    const bool german = language_ > 0;
    next_ = link::kSearchedComPorts;
    if (foundDigit_ > 0) {
        const std::string n = std::to_string(foundDigit_);
        found(Found::Com, german ? "Tester an Com Port " + n + " gefunden" : "Tester found at Com Port " + n);
    } else if (!anyPortOpened_) {
        view_.status = german ? "Kein Com Port gefunden" : "No Com Port found";
    } else {
        view_.status = german ? "Prüfgerät nicht gefunden" : "Tester not found";
    }
}

bool ComSearch::step(link::LinkContext& context) {
    if (!view_.searching) {
        return false;
    }
    if (next_ == 0) {
        link::PortClose(context);
    }
    if (next_ < link::kSearchedComPorts) {
        const int n = ++next_;
        const link::ComPortTry tried = link::TryComPort(context, n);
        anyPortOpened_ = anyPortOpened_ || tried != link::ComPortTry::NoPort;
        if (tried == link::ComPortTry::Tester) {
            foundDigit_ = n;
        }
        if (foundDigit_ > 0 || next_ == link::kSearchedComPorts) {
            comPortsDone();
        }
        view_.progress = next_;
        view_.progressText = next_ < link::kSearchedComPorts ? "COM" + std::to_string(next_ + 1) : "USB";
        return true;
    }
    if (link::SearchUsbAdapter(context)) {
        found(Found::Usb, language_ > 0 ? "Tester an USB Port gefunden" : "Tester found at USB Port ");
    }
    view_.searching = false;
    view_.progress = kSearchSteps;
    return false;
}

void ComSearch::cancel() {
    if (!view_.searching) {
        return;
    }
    view_.searching = false;
    if (next_ >= link::kSearchedComPorts) {
        return; // the COM ports' result stands; only USB was not tried
    }
    const bool german = language_ > 0;
    const std::string last = "COM" + std::to_string(next_);
    if (next_ == 0) {
        view_.status = german ? "Suche abgebrochen" : "Search cancelled";
    } else if (!anyPortOpened_) {
        view_.status = german ? "Nach " + last + " abgebrochen: kein Com Port"
                              : "Cancelled after " + last + ": no Com Port";
    } else {
        view_.status = german ? "Nach " + last + " abgebrochen: kein Prüfgerät"
                              : "Cancelled after " + last + ": no Tester";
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
