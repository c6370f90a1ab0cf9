#pragma once

#include "app/com_search.h"
#include "app/ui/program_context.h"
#include "kit/ui/bus_dialog.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tolvan::app::ui {

class CSXButton;

// The adapter search dialog: Start tries COM1..COM9 and the USB adapter on the bus thread, one port
// a job, with the progress bar 1655 and Cancel (1654) between two ports; OK stores the found
// interface in the settings.
class CComSearch : public BusDialog {
public:
    CComSearch(ProgramContext& context, QWidget* parent);
    ~CComSearch() override;
    CComSearch(const CComSearch&) = delete;
    CComSearch& operator=(const CComSearch&) = delete;

    // SearchResult once the dialog has closed: 0 nothing taken over, 1..9 COM port, 100 USB.
    [[nodiscard]] int searchResult() const { return searchResult_; }

protected:
    void closeOnBus(mdb::Bus& bus) override;

private:
    void startSearch();
    void nextPort();
    void cancelSearch();
    void takeOver();
    void render(const ComSearchView& view);
    void setBusy(bool busy);

    ProgramContext& context_;
    ComSearch presenter_; // bus thread only, once shown
    int searchResult_ = 0;
    QLabel* label_ = nullptr;
    QLineEdit* status_ = nullptr;
    CSXButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* ok_ = nullptr;
    QLabel* lines_[3] = {};
};

} // namespace tolvan::app::ui
