#include "monitor/monitor_recorder.h"

#include "monitor/continuous_step.h"
#include "monitor/monitor_date_line.h"
#include "monitor/monitor_tester.h"

#include <algorithm>

namespace tolvan::monitor {
namespace {

constexpr int kContinuousSilenceLimit = 1500;
constexpr int kLongTermIdleLimit = 1500;
constexpr int kLongTermRestartLimit = 115;

} // namespace

MonitorRecorder::MonitorRecorder(link::LinkContext& context, RecorderSettings settings)
    : context_(context), settings_(std::move(settings)), builder_(settings_.variant, rows_),
      writer_(settings_.longTermFolders, settings_.variant) {}

bool MonitorRecorder::threaded() const {
    return settings_.storageMode != 0 || settings_.variant == MonitorVariant::CcTalk;
}

bool MonitorRecorder::start(const std::string& dateLine) {
    if (running_) {
        return true;
    }
    recording_.coded.clear();
    recording_.dateLine = dateLine;
    rows_.clear();
    builder_.reset();
    pieces_ = {};
    status_ = {};
    emptyReads_ = 0;
    dataSeen_ = 0;
    restartState_ = 0;
    powerEvent_ = false;
    writer_.begin(recording_.remarks, dateLine);
    halfWritten_ = 0;
    if (!SendMonitorStart(context_, settings_.variant, settings_.baudIndex)) {
        status_.connectionError = true;
        return false;
    }
    running_ = true;
    engineStarted_ = false;
    return true;
}

void MonitorRecorder::powerEvent() {
    powerEvent_ = true;
}

void MonitorRecorder::tick() {
    if (running_) {
        if (!threaded()) {
            continuousTick();
        } else if (settings_.storageMode == 2) {
            longTermTick();
        } else {
            intermediateTick();
        }
    }
    if (running_ && powerEvent_ && settings_.autoRestart) {
        if (engine_ && settings_.storageMode == 2) {
            engine_->closeHalfNow();
        }
        stop();
    }
    if (restartState_ == 1) {
        restartState_ = 2;
        stopRecording();
    } else if (restartState_ == 2) {
        restartState_ = 0;
        ++restarts_;
        (void)start(MonitorDateLine(context_.clock->wallNow()));
    }
}

void MonitorRecorder::continuousTick() {
    const ContinuousRead read = ContinuousStep(context_, pieces_, settings_.variant == MonitorVariant::Mdb);
    switch (read.kind) {
    case ContinuousRead::Kind::Record:
        ++status_.received;
        emptyReads_ = 0;
        recording_.coded.push_back(read.coded);
        builder_.add(read.coded.record);
        break;
    case ContinuousRead::Kind::Split:
        ++status_.errors;
        emptyReads_ = 0;
        break;
    case ContinuousRead::Kind::MorePieces:
        emptyReads_ = 0;
        break;
    case ContinuousRead::Kind::Incomplete:
        // Coded, not decoded; its error was counted when it split.
        ++status_.received;
        recording_.coded.push_back(read.coded);
        break;
    case ContinuousRead::Kind::NoConnection:
        status_.connectionError = true;
        stop();
        return;
    case ContinuousRead::Kind::Empty:
        if (++emptyReads_ > kContinuousSilenceLimit) {
            status_.noDataStop = true;
            stop();
            return;
        }
        break;
    }
    status_.light = status_.errors > 0 ? MonitorLight::Fault : MonitorLight::Receiving;
}

void MonitorRecorder::intermediateTick() {
    if (!engineStarted_) {
        engine_ = std::make_unique<CaptureEngine>(context_, CaptureMode::Intermediate);
        engine_->start();
        engineStarted_ = true;
    }
    const CaptureCounters c = engine_->counters();
    status_.received = c.totalRecords;
    status_.errors = c.errorReads;
    if (c.errorReads > 0) {
        status_.light = MonitorLight::Fault;
    } else if (c.emptyReads == 0 && c.dataSeen == 1) {
        status_.light = MonitorLight::Receiving;
        engine_->setDataSeen(2);
    }
    if (c.connectionLost) {
        status_.connectionError = true;
        stop();
    }
}

void MonitorRecorder::longTermTick() {
    if (!engineStarted_) {
        engine_ = std::make_unique<CaptureEngine>(context_, CaptureMode::LongTerm,
                                                  settings_.largeHalves ? CaptureEngine::kLargeHalfRecords
                                                                        : CaptureEngine::kSmallHalfRecords);
        engine_->start();
        engineStarted_ = true;
    }
    CaptureCounters c = engine_->counters();
    // Taken before the idle reset below: a tick that comes late must not miss the silence.
    const bool silent = c.emptyReads > kLongTermRestartLimit;
    if (c.emptyReads > kLongTermIdleLimit) {
        status_.light = MonitorLight::Idle;
        engine_->setDataSeen(1);
        engine_->resetEmptyReads();
        c.emptyReads = 0;
        c.dataSeen = 1;
    }
    status_.received = c.totalRecords;
    status_.errors = c.errorReads;
    writeLongTerm();
    if (c.errorReads >= 1) {
        status_.light = MonitorLight::Fault;
    } else if (c.emptyReads == 0 && !silent) {
        if (c.dataSeen == 1) {
            status_.light = MonitorLight::Receiving;
            engine_->setDataSeen(2);
        }
    } else if (silent && restartState_ == 0) {
        // A silent bus restarts the recording; what it holds so far is stored, not dropped.
        restartState_ = 1;
    }
    if (c.connectionLost) {
        status_.connectionError = true;
        stop();
    }
}

void MonitorRecorder::writeLongTerm() {
    const platform::Milliseconds now = context_.clock->now();
    CaptureEngine::HalfProgress progress = engine_->takeProgress(halfWritten_);
    bool ok = true;
    for (const auto& half : progress.fullHalves) {
        ok = writer_.append(std::span(half).subspan(std::min(halfWritten_, half.size())), now) && ok;
        ok = writer_.closeFile() && ok;
        halfWritten_ = 0;
    }
    ok = writer_.append(progress.currentTail, now) && ok;
    halfWritten_ += progress.currentTail.size();
    if (!ok) {
        status_.fileError = writer_.error();
    }
}

void MonitorRecorder::transferRing() {
    // The ring is replayed from its oldest record, so absolute times count from there.
    builder_.reset();
    rows_.clear();
    recording_.coded.clear();
    for (const CaptureRecord& r : engine_->ringRecords()) {
        recording_.coded.push_back({r, 3});
        builder_.add(r);
    }
}

void MonitorRecorder::stop() {
    restartState_ = 0;
    stopRecording();
}

void MonitorRecorder::stopRecording() {
    if (pieces_.holding()) {
        // The bytes of a record cut off by the stop are shown as they came.
        ++status_.received;
        recording_.coded.push_back(pieces_.take());
    }
    if (engine_) {
        engine_->stop();
        if (settings_.storageMode == 2) {
            writeLongTerm();
            if (!writer_.closeFile()) {
                status_.fileError = writer_.error();
            }
        } else {
            transferRing();
        }
        const CaptureCounters c = engine_->counters();
        status_.received = c.totalRecords;
        status_.errors = c.errorReads;
        engine_.reset();
    }
    status_.shown =
        std::min<long long>(status_.received, static_cast<long long>(CaptureEngine::kRingRecords));
    if (running_) {
        (void)MonitorOff(context_);
    }
    running_ = false;
    engineStarted_ = false;
    status_.light = MonitorLight::Idle;
}

} // namespace tolvan::monitor
