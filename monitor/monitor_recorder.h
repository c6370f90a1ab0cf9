#pragma once

#include "link/link_context.h"
#include "monitor/capture_engine.h"
#include "monitor/long_term_writer.h"
#include "monitor/monitor_file.h"
#include "monitor/monitor_rows.h"
#include "monitor/record_pieces.h"
#include "monitor/row_builder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tolvan::monitor {

enum class MonitorLight { Idle, Receiving, Fault };

struct RecorderSettings {
    MonitorVariant variant = MonitorVariant::Mdb;
    int storageMode = 1; // 0 continuous display, 1 intermediate storage, 2 long term record
    bool autoRestart = false;
    bool largeHalves = false; // 100 KB halves instead of 50 KB
    int baudIndex = 0;
    std::vector<std::filesystem::path> longTermFolders; // tried in order
};

struct RecorderStatus {
    long long received = 0; // records received ("Bytes received")
    long long shown = 0;    // records held for display ("Bytes shown")
    long long errors = 0;
    MonitorLight light = MonitorLight::Idle;
    bool noDataStop = false;      // the continuous display heard nothing for too long
    bool connectionError = false; // the port closed under the capture, or the start was not answered
    std::string fileError;        // a long-term file could not be written: "cannot write PATH: why"
};

// One recording of the bus monitor, headless: start, a tick per timer period, stop. The dialog
// and the command-line recorder drive it the same way. The link context is only touched from
// the caller's thread, except by the capture thread between start and stop.
// In long-term mode a silent bus restarts the recording: the tick that finds more than 115 empty
// reads stops it, and the next tick starts it again. Keep ticking while running() or
// restartPending(); stop() also calls off a pending restart.
class MonitorRecorder {
public:
    MonitorRecorder(link::LinkContext& context, RecorderSettings settings);

    // Sends the start command; false when the Tester cannot be reached.
    bool start(const std::string& dateLine);
    void tick();
    void stop();
    // Stopped after a silence; the next tick starts the recording again.
    [[nodiscard]] bool restartPending() const { return restartState_ == 2; }
    // Restarts after a silence since the recorder was made.
    [[nodiscard]] int restarts() const { return restarts_; }
    // A suspend or low-battery notice: with automatic restart the recording closes its files.
    void powerEvent();

    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] const RecorderStatus& status() const { return status_; }
    [[nodiscard]] const MonitorRecording& recording() const { return recording_; }
    [[nodiscard]] const MonitorRows& rows() const { return rows_; }
    // The long-term files, each from the moment it was created.
    [[nodiscard]] const std::vector<std::filesystem::path>& filesWritten() const { return writer_.files(); }
    // The records the long-term files hold.
    [[nodiscard]] long long recordsWritten() const { return writer_.records(); }
    void setRemarks(std::string remarks) { recording_.remarks = std::move(remarks); }

private:
    [[nodiscard]] bool threaded() const;
    void continuousTick();
    void intermediateTick();
    void longTermTick();
    // Appends what the capture added to the long-term files, closing the file of each full half.
    void writeLongTerm();
    void transferRing();
    void stopRecording();

    link::LinkContext& context_;
    RecorderSettings settings_;
    RecorderStatus status_;
    MonitorRecording recording_;
    MonitorRows rows_;
    RowBuilder builder_;
    std::unique_ptr<CaptureEngine> engine_;
    LongTermWriter writer_;
    std::size_t halfWritten_ = 0; // records of the half being captured that are in its file
    RecordPieces pieces_;         // a record of the continuous display that arrives in pieces
    bool running_ = false;
    bool engineStarted_ = false;
    int emptyReads_ = 0;
    int dataSeen_ = 0;
    int restartState_ = 0; // 1 stop pending, 2 start pending
    int restarts_ = 0;
    bool powerEvent_ = false;
};

} // namespace tolvan::monitor
