#pragma once

#include "kit/ui/bus_dialog.h"
#include "kit/ui/presenter_host.h"

#include <functional>
#include <optional>
#include <utility>

#include <QTimer>

namespace tolvan::app::ui {

// A window whose presenter ticks on the dialog's bus thread. Its timer posts the tick through a
// PresenterHost (a tick asked for while the last one is not rendered yet is dropped), the GUI
// thread renders what each step published, and the window says when the next tick is due: once,
// ms after a render (tickAfter), or at a steady cadence (tickEvery). Tests switch the timer off
// and tick by hand.
template <class Published>
class TickingDialog : public BusDialog {
public:
    using Step = std::function<void(mdb::Bus&)>;

    // The bus jobs use the host: the bus stops before it goes.
    ~TickingDialog() override { stopBus(); }
    TickingDialog(const TickingDialog&) = delete;
    TickingDialog& operator=(const TickingDialog&) = delete;

    // Tests drive the ticks themselves: no timer, tickNow() posts one.
    void setAutomaticTicks(bool on) {
        automatic_ = on;
        if (!on) {
            timer_.stop();
        } else {
            resumeTicks();
        }
    }
    // A tick at once; a single tick still waiting for its time goes.
    void tickNow() {
        if (timer_.isSingleShot()) {
            timer_.stop();
        }
        host_.tick(tick_());
    }

protected:
    // publish runs on the bus thread after every step, render gets its result on the GUI thread,
    // tick makes the bus job of a tick on the GUI thread when the tick is due.
    TickingDialog(mdb::Bus& bus, QWidget* parent, std::function<Published()> publish,
                  std::function<void(Published&)> render, std::function<Step()> tick)
        : BusDialog(bus, parent), tick_(std::move(tick)),
          host_(*this, std::move(publish), std::move(render)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (automatic_) {
                tickNow();
            }
        });
    }

    // Runs step on the bus thread, then renders what it left; rendered runs before the render.
    void post(Step step, std::function<void()> rendered = {}) {
        host_.post(std::move(step), std::move(rendered));
    }
    // The next tick once, ms from now (0: as soon as the GUI thread is free).
    void tickAfter(int ms) {
        timer_.setSingleShot(true);
        timer_.start(ms);
    }
    // A question for the user before bus work: ask runs its modal window on the GUI thread and
    // gives the job its answer makes (the answer travels in the job), or none when cancelled.
    void askThenPost(const std::function<std::optional<Step>()>& ask) {
        if (std::optional<Step> job = ask()) {
            post(std::move(*job));
        }
    }
    // A tick every ms from now on, unless that cadence already runs.
    void tickEvery(int ms) {
        if (timer_.isActive() && !timer_.isSingleShot()) {
            return;
        }
        timer_.setSingleShot(false);
        timer_.start(ms);
    }
    void stopTicks() { timer_.stop(); }
    [[nodiscard]] bool tickPending() const { return timer_.isActive(); }
    [[nodiscard]] bool tickQueued() const { return host_.tickQueued(); }
    [[nodiscard]] bool automaticTicks() const { return automatic_; }
    // The automatic ticks are switched on again.
    virtual void resumeTicks() {}

private:
    std::function<Step()> tick_;
    QTimer timer_;
    bool automatic_ = true;
    PresenterHost<Published> host_;
};

} // namespace tolvan::app::ui
