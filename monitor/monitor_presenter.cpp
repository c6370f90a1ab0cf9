#include "monitor/monitor_presenter.h"

#include "link/port.h"
#include "link/usb_drain.h"
#include "monitor/monitor_date_line.h"
#include "monitor/monitor_tester.h"

namespace tolvan::monitor {
namespace {

using namespace std::chrono_literals;

constexpr int kAutoStartArmed = 200;
constexpr int kAutoStartDue = 100;
constexpr platform::Milliseconds kMonitorUsbTimeout{100};
constexpr platform::Milliseconds kNormalUsbTimeout{30};

} // namespace

MonitorPresenter::MonitorPresenter(MonitorSetup setup) : setup_(std::move(setup)) {
    if ((setup_.options & kOptionAutoRestart) != 0) {
        autoStart_ = kAutoStartArmed;
    }
}

MonitorPresenter::~MonitorPresenter() = default;

int MonitorPresenter::TimerPeriodMs(MonitorVariant variant, int storageMode) {
    return variant == MonitorVariant::Mdb && storageMode == 0 ? 10 : 50;
}

bool MonitorPresenter::running() const {
    return recorder_ && recorder_->running();
}

void MonitorPresenter::setOptions(int options) {
    setup_.options = options;
}

void MonitorPresenter::open(link::LinkContext& context) {
    context.link.UsbReadTimeout = kMonitorUsbTimeout;
    link::PortClose(context);
    (void)link::PortOpen(context, setup_.portName, link::kDefaultBaudRate);
    SendMonitorDialogOpen(context);
}

void MonitorPresenter::start(link::LinkContext& context, int baudIndex) {
    if (running()) {
        return;
    }
    context.link.UsbReadTimeout = kMonitorUsbTimeout;
    link::PortClose(context);
    const int opened = link::PortOpen(context, setup_.portName, link::kDefaultBaudRate);
    // Old stream data of a USB Tester.
    link::DrainUsbInput(context, context.link.UsbReadTimeout);
    recorder_.reset();
    reportedFileError_.clear();
    pending_.replaceData = true;
    pending_.rows.clear();
    pending_.coded.clear();
    publishedRows_ = 0;
    publishedCoded_ = 0;
    pending_.statisticsChanged = true;
    pending_.received.clear();
    pending_.shown.clear();
    pending_.errors.clear();
    pending_.dateLine = MonitorDateLine(context.clock->wallNow());
    if (opened != 0) {
        pending_.message = kNoConnectionText;
        return;
    }
    const RecorderSettings settings{setup_.variant,
                                    setup_.storageMode,
                                    (setup_.options & kOptionAutoRestart) != 0,
                                    (setup_.options & kOptionLargeHalves) != 0,
                                    baudIndex,
                                    setup_.longTermFolders};
    recorder_ = std::make_unique<MonitorRecorder>(context, settings);
    if (!recorder_->start(pending_.dateLine)) {
        recorder_.reset();
        pending_.message = kNoConnectionText;
        return;
    }
    pending_.started = true;
    // The first acquisition step runs at once, as the next ticks do.
    recorder_->tick();
    publishData();
    if (!recorder_->running()) {
        finishRecording();
    }
}

void MonitorPresenter::tick(link::LinkContext& context, int baudIndex) {
    if (running()) {
        advanceActivity();
        recorder_->tick();
        reportFileError();
        publishData();
        if (!recorder_->running()) {
            finishRecording();
        }
    } else if (recorder_ && recorder_->restartPending()) {
        // Stopped after a silence on the previous tick: Start again, as the user would.
        start(context, baudIndex);
    }
    if (autoStart_ > kAutoStartDue) {
        autoStart_ = 0;
        start(context, baudIndex);
    }
}

void MonitorPresenter::stop(link::LinkContext& context) {
    if (!running()) {
        if (recorder_) {
            recorder_->stop(); // calls off a restart after silence
        }
        (void)MonitorOff(context);
        return;
    }
    recorder_->stop();
    reportFileError();
    publishData();
    finishRecording();
}

void MonitorPresenter::reportFileError() {
    const std::string& error = recorder_->status().fileError;
    if (!error.empty() && error != reportedFileError_) {
        pending_.fileError = error;
        reportedFileError_ = error;
    }
}

void MonitorPresenter::exit(link::LinkContext& context) {
    const bool wasRunning = running();
    if (wasRunning) {
        recorder_->stop(); // ends with 91; a long-term half still reaches its file
        publishData();
        finishRecording();
    } else {
        (void)MonitorOff(context);
    }
    link::PortClose(context);
    context.link.UsbReadTimeout = kNormalUsbTimeout;
}

void MonitorPresenter::end(link::LinkContext& context) {
    link::PortClose(context);
    if (link::PortOpen(context, setup_.portName, link::kDefaultBaudRate) == 0) {
        SendMonitorDialogEnd(context);
    }
    link::PortClose(context);
    context.link.UsbReadTimeout = kNormalUsbTimeout;
}

void MonitorPresenter::powerEvent(int event) {
    if ((event == 0 || event == 9) && recorder_) {
        recorder_->powerEvent();
    }
}

void MonitorPresenter::advanceActivity() {
    if (activityUp_) {
        if (++activity_ >= 100) {
            activityUp_ = false;
        }
    } else if (--activity_ <= 0) {
        activityUp_ = true;
    }
}

void MonitorPresenter::publishData() {
    const MonitorRows& rows = recorder_->rows();
    const auto& coded = recorder_->recording().coded;
    if (rows.size() < publishedRows_ || coded.size() < publishedCoded_) {
        // The recording started again (automatic restart): its rows replace the shown ones.
        pending_.replaceData = true;
        pending_.rows.clear();
        pending_.coded.clear();
        publishedRows_ = 0;
        publishedCoded_ = 0;
        pending_.dateLine = recorder_->recording().dateLine;
    }
    pending_.rows.appendRows(rows, publishedRows_);
    pending_.coded.insert(pending_.coded.end(), coded.begin() + static_cast<std::ptrdiff_t>(publishedCoded_),
                          coded.end());
    publishedRows_ = rows.size();
    publishedCoded_ = coded.size();
}

void MonitorPresenter::finishRecording() {
    const RecorderStatus& status = recorder_->status();
    if (status.noDataStop) {
        pending_.message = kNoDataText155;
    } else if (status.connectionError) {
        pending_.message = kNoConnectionText;
    }
    pending_.statisticsChanged = true;
    pending_.received = std::to_string(status.received);
    pending_.shown = std::to_string(status.shown);
    pending_.errors = std::to_string(status.errors);
    pending_.stopped = true;
    pending_.dataReady = publishedCoded_ > 0;
    activity_ = 0;
    activityUp_ = true;
}

MonitorUpdate MonitorPresenter::takeUpdate() {
    MonitorUpdate out = std::move(pending_);
    pending_ = MonitorUpdate{};
    out.running = running();
    out.light =
        recorder_ ? (out.running ? recorder_->status().light : MonitorLight::Idle) : MonitorLight::Idle;
    out.activity = activity_;
    return out;
}

} // namespace tolvan::monitor
