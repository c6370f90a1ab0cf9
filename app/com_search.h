#pragma once

#include "app/app_state.h"
#include "app/settings_file.h"
#include "link/link_context.h"

#include <functional>
#include <string>

namespace tolvan::app {

// What the search dialog shows.
struct ComSearchView {
    std::string caption;
    std::string label;  // control 1651
    std::string status; // control 1653
    std::string okText; // control 1
    std::string line1;  // controls 1731..1733
    std::string line2;
    std::string line3;
    bool searching = false;
    int progress = 0;         // ports tried, of kSearchSteps
    std::string progressText; // the port tried next
};

inline constexpr int kSearchSteps = 10; // COM1..COM9 and USB

// The interface the user takes over with OK: SearchResult (0 nothing, 1..9 COM port, 100 USB)
// and the port name to store ("" for none).
struct SearchTakeOver {
    int searchResult = 0;
    std::string portName;
};

// The adapter search dialog's logic. search() runs on the bus thread; the rest is plain state.
class ComSearch {
public:
    explicit ComSearch(const AppState& state);

    // COM1..COM9, then USB; USB wins over a COM port found before. cancelled is asked before
    // each port.
    void search(link::LinkContext& context, const std::function<bool()>& cancelled = {});
    // The same one port a step, so the window shows how far it got and can stop between two
    // ports: start, then step until it returns false.
    void start();
    bool step(link::LinkContext& context);
    // Ends the search before the next port; the status says how far it got. A Tester found on a
    // COM port before stays found.
    void cancel();
    // OK: the found interface, or SearchResult 0 when nothing was found.
    [[nodiscard]] SearchTakeOver takeOver();
    // SearchResult when the window closes: 0 unless the found interface was taken over.
    [[nodiscard]] int closingResult() const { return takenOver_ ? result_ : 0; }

    [[nodiscard]] const ComSearchView& view() const { return view_; }

private:
    enum class Found { Nothing, Com, Usb };
    void comPortsDone();
    void found(Found kind, const std::string& status);

    int language_ = 0;
    int next_ = 0; // 0..8 COM1..COM9, 9 USB
    bool anyPortOpened_ = false;
    Found found_ = Found::Nothing;
    int foundDigit_ = 0;
    bool takenOver_ = false;
    int result_ = 0;
    ComSearchView view_;
};

// The search status while the ports are tried (the dialog's status field and the status bar).
[[nodiscard]] std::string SearchingStatus(int language);

// Stores the taken-over port name and selects that interface in the main window. A failed save
// is reported to the caller (MainText 379, caption 81).
[[nodiscard]] SaveResult ApplySearchTakeOver(AppState& state, const SearchTakeOver& takeOver);

} // namespace tolvan::app
