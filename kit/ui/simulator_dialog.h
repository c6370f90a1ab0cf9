#pragma once

#include "app/app_state.h"
#include "kit/lost_answer_notes.h"
#include "kit/simulator_view.h"
#include "kit/ui/log_pair.h"
#include "kit/ui/ticking_dialog.h"
#include "kit/window_log.h"
#include "mdb/sessions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

// What a step of a simulator publishes: the presenter's view and the answers the link lost
// meanwhile, as their log lines.
template <class View>
struct SimulatorPublished {
    View view;
    std::vector<std::string> lostAnswers;
};

// The window of every simulator. Its presenter works on the dialog's bus thread: every tick and
// every button is one job there, in order; the window renders the view state each job publishes
// and starts the next tick view.timerMs after the last one was rendered, so ticks never pile up
// and the window never waits for the device. An answer the link lost while the window is open
// shows as a line in its logs. Closing sends the presenter's close exchange.
template <class Presenter>
class SimulatorDialog : public app::ui::TickingDialog<SimulatorPublished<PresenterView<Presenter>>> {
    using Base = app::ui::TickingDialog<SimulatorPublished<PresenterView<Presenter>>>;
    using Published = SimulatorPublished<PresenterView<Presenter>>;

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
                  Published published{presenter_.view(), lostAnswers_->take()};
                  static_cast<void>(presenter_.takeMessages());
                  return published;
              },
              [this](Published& published) { showPublished(published); },
              [this] {
                  const bool asleep = sleepChecked();
                  return Step([this, asleep](mdb::Bus& onBus) { presenter_.tick(onBus, asleep); });
              }),
          presenter_(std::forward<Args>(presenterArguments)...) {
        shown_ = presenter_.view();
        this->runOnBus([notes = lostAnswers_](mdb::Bus& onBus) { LostAnswerNotes::Observe(onBus, notes); });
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
    void renderAll() { renderAll({}); }
    // The device's own fields.
    virtual void render(const View& view) = 0;
    // True while the battery mode's Sleep is checked.
    [[nodiscard]] virtual bool sleepChecked() const { return false; }

    void closeOnBus(mdb::Bus& bus) override {
        Presenter::close(bus);
        mdb::ObserveLostAnswers(bus, nullptr);
    }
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
    // Everything from shown(), with the lost answers of the last step on top of the logs.
    void renderAll(const std::vector<std::string>& lostAnswers) {
        const std::vector<std::string> commandRows(lostAnswers.size()); // the two logs stay in step
        logs_.render(commandLog_.update(shown_.commandLog, commandRows),
                     answerLog_.update(shown_.answerLog, lostAnswers));
        render(shown_);
        RenderPictures(pictures_, shown_.pictures);
    }
    void showPublished(Published& published) {
        const std::vector<UserMessage> messages = std::exchange(published.view.messages, {});
        shown_ = std::move(published.view);
        renderAll(published.lostAnswers);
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
    WindowLog commandLog_;
    WindowLog answerLog_;
    std::shared_ptr<LostAnswerNotes> lostAnswers_ = std::make_shared<LostAnswerNotes>(); // bus thread
    bool paused_ = false; // a modal window runs between two ticks
};

} // namespace tolvan::simulators::ui
