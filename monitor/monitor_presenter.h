#pragma once

#include "link/link_context.h"
#include "monitor/capture_record.h"
#include "monitor/monitor_recorder.h"
#include "monitor/monitor_rows.h"
#include "monitor/monitor_variant.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tolvan::monitor {

// MonitorOptions bits (settings key Monrestart).
inline constexpr int kOptionAutoRestart = 1;
inline constexpr int kOptionLargeHalves = 2;

inline constexpr int kNoConnectionText = 154;
inline constexpr int kNoDataText155 = 155;

struct MonitorSetup {
    MonitorVariant variant = MonitorVariant::Mdb;
    int storageMode = 1; // 0 continuous display, 1 intermediate storage, 2 long term record
    int options = 0;     // MonitorOptions
    std::string portName;
    std::vector<std::filesystem::path> longTermFolders;
};

// What one step of the monitor changed, for the dialog to show. Rows and coded lines are those
// new since the previous update (all of them when replaceData is set).
struct MonitorUpdate {
    bool running = false;
    MonitorLight light = MonitorLight::Idle;
    int activity = 0;
    bool statisticsChanged = false; // received, shown and errors below are to be shown
    std::string received;
    std::string shown;
    std::string errors;
    bool started = false;   // a recording began in this step (Start, automatic start or restart)
    bool stopped = false;   // a recording ended in this step
    bool dataReady = false; // with stopped: coded records exist, searching and marking may begin
    int message = 0;        // MainText to show once (no connection, no data)
    std::string fileError;  // a recording file could not be written: shown once, as it happens
    bool replaceData = false;
    MonitorRows rows;
    std::vector<CodedRecord> coded;
    std::string dateLine;
};

// The bus side of the monitor dialog: opening and ending the Tester's monitor mode, Start, Stop,
// the timer tick with its automatic start and restart, and the power event. It runs on the
// dialog's bus thread; the dialog shows the updates it hands out.
class MonitorPresenter {
public:
    explicit MonitorPresenter(MonitorSetup setup);
    ~MonitorPresenter();
    MonitorPresenter(const MonitorPresenter&) = delete;
    MonitorPresenter& operator=(const MonitorPresenter&) = delete;

    // The dialog opens: USB read time-out 100 ms, the port opened anew, 91 00.
    void open(link::LinkContext& context);
    void start(link::LinkContext& context, int baudIndex);
    void tick(link::LinkContext& context, int baudIndex);
    void stop(link::LinkContext& context);
    // Exit and the close box: the recording ends (its data kept), 91, the port closed.
    void exit(link::LinkContext& context);
    // After the dialog: the port opened once more for 91 01 and 80, then closed.
    void end(link::LinkContext& context);

    // Takes effect at the next Start.
    void setOptions(int options);
    // 0 (suspend asked) and 9 (battery low) count; other events are ignored.
    void powerEvent(int event);

    [[nodiscard]] MonitorUpdate takeUpdate();
    [[nodiscard]] bool running() const;
    [[nodiscard]] const MonitorSetup& setup() const { return setup_; }
    // 10 ms for the continuous MDB display, else 50 ms.
    [[nodiscard]] static int TimerPeriodMs(MonitorVariant variant, int storageMode);

private:
    void finishRecording();
    void publishData();
    void advanceActivity();
    void reportFileError();

    MonitorSetup setup_;
    std::unique_ptr<MonitorRecorder> recorder_;
    MonitorUpdate pending_;
    std::size_t publishedRows_ = 0;
    std::size_t publishedCoded_ = 0;
    std::string reportedFileError_;
    int autoStart_ = 0;
    int activity_ = 0;
    bool activityUp_ = true;
};

} // namespace tolvan::monitor
