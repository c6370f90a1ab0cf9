#pragma once

#include "kit/ui/bus_dialog.h"

#include <functional>
#include <memory>
#include <utility>

namespace tolvan::app::ui {

// The loop between a dialog and its presenter: a step runs on the dialog's bus thread, the
// presenter publishes what the window shows right after it there, and the GUI thread renders that
// copy, all in the order posted. Ticks run one at a time: a tick asked for while the last one has
// not been rendered yet is dropped, so slow answers never pile ticks up.
template <class Published>
class PresenterHost {
public:
    using Step = std::function<void(mdb::Bus&)>;

    // publish runs on the bus thread after every step; render gets its result on the GUI thread.
    PresenterHost(BusDialog& dialog, std::function<Published()> publish,
                  std::function<void(Published&)> render)
        : dialog_(dialog), publish_(std::move(publish)), render_(std::move(render)) {}

    // Runs step, then renders what it left; rendered runs before the render. Nothing once the
    // dialog is closing.
    void post(Step step, std::function<void()> rendered = {}) {
        if (dialog_.closing()) {
            return;
        }
        auto published = std::make_shared<Published>();
        dialog_.runOnBus(
            [this, step = std::move(step), published](mdb::Bus& bus) {
                step(bus);
                *published = publish_();
            },
            [this, published, rendered = std::move(rendered)] {
                if (rendered) {
                    rendered();
                }
                render_(*published);
            });
    }

    // As post, unless a tick is still under way.
    void tick(Step step) {
        if (tickQueued_ || dialog_.closing()) {
            return;
        }
        tickQueued_ = true;
        post(std::move(step), [this] { tickQueued_ = false; });
    }

    [[nodiscard]] bool tickQueued() const { return tickQueued_; }

private:
    BusDialog& dialog_;
    std::function<Published()> publish_;
    std::function<void(Published&)> render_;
    bool tickQueued_ = false;
};

} // namespace tolvan::app::ui
