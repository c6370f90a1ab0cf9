/*
 * Shows a progress bar that a timer fills, and closes the dialog once it is full or, after a
 * refused switch, at the first step. The constructor builds the widgets and starts the timer;
 * step() does the rest.
 */
#include "hosts/ui/c_blockumschalten.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

constexpr int kStepMs = 500;
// 70 in steps of 5 makes 14 steps of 500 ms, so 7 seconds, the same span as kChangeoverTime in the
// simulator.
constexpr int kFull = 70;
constexpr int kStep = 5;
constexpr int kRefused = 100;

} // namespace

CBlockumschalten::CBlockumschalten(int switchResult, const std::vector<std::string>& texts, QWidget* parent)
    : QDialog(parent), result_(switchResult) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    const QString caption = Text(texts, 83);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Dialog") : caption);
    const QString message = Text(texts, 92);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        message.isEmpty() ? QStringLiteral("Block wird umgeschaltet ...Bitte Warten !") : message, this);
    app::ui::SetCtrlId(label, 2022);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kFull);
    progress_->setValue(0);
    progress_->setMinimumWidth(260);
    layout->addWidget(label);
    layout->addWidget(progress_);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] { step(); });
    timer_.start();
}

void CBlockumschalten::step() {
    if (result_ == kRefused) {
        timer_.stop();
        // A refusal accepts just as a full bar does, so callers must read result() to tell them
        // apart.
        accept();
        return;
    }
    // QProgressBar ignores values beyond its range, so without the cap a kStep that does not
    // divide kFull would never fill the bar.
    progress_->setValue(std::min(kFull, progress_->value() + kStep));
    if (progress_->value() >= kFull) {
        timer_.stop();
        accept();
    }
}

} // namespace tolvan::simulators::ui
