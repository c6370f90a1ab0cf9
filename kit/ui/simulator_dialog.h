#pragma once

#include "app/app_state.h"
#include "kit/simulator_view.h"
#include "kit/ui/log_pair.h"
#include "kit/ui/ticking_dialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QSize>

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvan::simulators::ui {

// Controls of a simulator window, each with its control id.
[[nodiscard]] QPushButton* MakeButton(QWidget* parent, int id, const QString& caption);
// A read-only field.
[[nodiscard]] QLineEdit* MakeDisplay(QWidget* parent, int id, int width = 60);
[[nodiscard]] QLabel* MakeLabel(QWidget* parent, int id, const QString& text);
// A picture of the window's strip (SimulatorPicture). One with a control id (1000 on) is listed in
// controls; with keepPlace it comes and goes in place, so nothing beside it moves sideways.
void AddPicture(QBoxLayout& row, std::map<int, QLabel*>& controls, int id, QSize size, bool keepPlace = true);
// The coin or bill type dialog's choice kept in the settings (a failed save is reported to the
// user): the COIN TYPE / BILL TYPE bytes of it.
[[nodiscard]] std::array<std::uint8_t, 4> KeepCointype(app::AppState& state, QWidget* parent,
                                                       const std::string& cointype);

// Shows the presenter's messages, in order.
void ShowUserMessages(QWidget* parent, const std::vector<UserMessage>& messages);
// Shows and hides the picture controls as the view says.
void RenderPictures(const std::map<int, QLabel*>& controls, const std::map<int, bool>& shown);
// Enter never presses a button in a simulator window; true when the key was taken.
bool SwallowEnter(QKeyEvent* event);

// The view state type of a presenter.
template <class Presenter>
using PresenterView = std::remove_cvref_t<decltype(std::declval<const Presenter&>().view())>;

// The window of every simulator. Its presenter works on the dialog's bus thread: every tick and
// every button is one job there, in order; the window renders the view state each job publishes
// and starts the next tick view.timerMs after the last one was rendered, so ticks never pile up
// and the window never waits for the device. Closing sends the presenter's close exchange.
template <class Presenter>
class SimulatorDialog : public app::ui::TickingDialog<PresenterView<Presenter>> {
    using Base = app::ui::TickingDialog<PresenterView<Presenter>>;

public:
    using View = PresenterView<Presenter>;
    using Step = typename Base::Step;

    // The bus jobs use the presenter: the bus stops before it goes.
    ~SimulatorDialog() override { this->stopBus(); }
    SimulatorDialog(const SimulatorDialog&) = delete;
    SimulatorDialog& operator=(const SimulatorDialog&) = delete;

    // The view state last rendered.
    [[nodiscard]] const View& shown() const { return shown_; }

protected:
    template <class... Args>
    SimulatorDialog(mdb::Bus& bus, QWidget* parent, Args&&... presenterArguments)
        : Base(
              bus, parent,
              [this] {
                  View view = presenter_.view();
                  static_cast<void>(presenter_.takeMessages());
                  return view;
              },
              [this](View& view) { published(view); },
              [this] {
                  const bool asleep = sleepChecked();
                  return Step([this, asleep](mdb::Bus& onBus) { presenter_.tick(onBus, asleep); });
              }),
          presenter_(std::forward<Args>(presenterArguments)...) {
        shown_ = presenter_.view();
    }

    using Base::post;
    // As askThenPost, and no question while the device does not run.
    void askWhileRunning(const std::function<std::optional<Step>()>& ask) {
        if (shown_.running) {
            this->askThenPost(ask);
        }
    }
    // No tick until the next render.
    void holdTicks() { this->stopTicks(); }
    // Runs a modal window between two ticks (none runs while it is open), then after on the bus
    // thread; the ticks go on from after's render.
    void betweenTicks(std::function<void()> modal, std::function<void(mdb::Bus&)> after) {
        betweenTicks([](mdb::Bus& /*bus*/) {}, std::move(modal), std::move(after));
    }
    // As above, with before on the bus thread first: the modal window shows what it read.
    void betweenTicks(std::function<void(mdb::Bus&)> before, std::function<void()> modal,
                      std::function<void(mdb::Bus&)> after) {
        this->stopTicks();
        paused_ = true;
        post(std::move(before), [this, modal = std::move(modal), after = std::move(after)]() mutable {
            modal();
            paused_ = false;
            post(std::move(after));
        });
    }
    // Renders everything from shown(); the device's own fields through render().
    void renderAll() {
        logs_.render(shown_.commandLog, shown_.answerLog);
        render(shown_);
        RenderPictures(pictures_, shown_.pictures);
    }
    // The device's own fields.
    virtual void render(const View& view) = 0;
    // True while the battery mode's Sleep is checked.
    [[nodiscard]] virtual bool sleepChecked() const { return false; }

    void closeOnBus(mdb::Bus& bus) override { Presenter::close(bus); }
    void keyPressEvent(QKeyEvent* event) override {
        if (!SwallowEnter(event)) {
            Base::keyPressEvent(event);
        }
    }
    void resumeTicks() override { scheduleTick(); }

    Presenter presenter_; // bus thread only
    LogPair logs_;
    std::map<int, QLabel*> pictures_;

private:
    void published(View& view) {
        const std::vector<UserMessage> messages = std::exchange(view.messages, {});
        shown_ = std::move(view);
        renderAll();
        ShowUserMessages(this, messages);
        if (shown_.closeRequested) {
            this->closeAfterBus(QDialog::Accepted);
            return;
        }
        scheduleTick();
    }
    void scheduleTick() {
        if (!this->automaticTicks() || paused_ || this->tickQueued() || this->closing()) {
            return;
        }
        if (shown_.timerMs > 0) {
            if (!this->tickPending()) {
                this->tickAfter(shown_.timerMs);
            }
        } else {
            this->stopTicks();
        }
    }

    View shown_;
    bool paused_ = false; // a modal window runs between two ticks
};

} // namespace tolvan::simulators::ui
