#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/ticking_dialog.h"
#include "service/end_test/end_test.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tolvan::service::ui {

// The automatic end test of a V20/V30 (dialog 493): EndTest runs one step per 200 ms tick on the
// bus thread, the window shows its lines (newest first), progress, result picture and totals.
// "E&instell." opens the production settings while no run is under way; Stop ends a run between
// two ticks, and closing during a run stops it first; both say what the changer was left with.
// Control ids: Start 1652; our own: E&instell. 1650, Stop 1651, list 1600, progress 1601, the
// totals 1700..1705 (incoming credit, cash box, tubes, paid out, security stock paid, rejected
// coins); the result pictures are their bitmaps: passed 2101, failed 2102, running 2103.
class CAutomatikTest final : public app::ui::TickingDialog<EndTestView> {
public:
    using OpenSettings = std::function<void(QWidget* parent)>;

    // production: the records the run writes (kept for the run); finished: a run already made,
    // shown as it ended (the demo picture).
    CAutomatikTest(app::ui::ProgramContext& context, const ProductionRecords& production,
                   OpenSettings openSettings, QWidget* parent, std::shared_ptr<EndTest> finished = nullptr);
    ~CAutomatikTest() override;
    CAutomatikTest(const CAutomatikTest&) = delete;
    CAutomatikTest& operator=(const CAutomatikTest&) = delete;

    // Tests tick by hand.
    // What the window showed last.
    [[nodiscard]] const EndTestView& shown() const { return shown_; }

    // Escape and the close box: a run under way is stopped and its state told before closing.
    void reject() override;

protected:
    void closeOnBus(mdb::Bus& bus) override;

private:
    void build();
    void start();
    void stop();
    void render(EndTestView& view);

    OpenSettings openSettings_;
    std::shared_ptr<EndTest> test_;
    EndTestView shown_;
    QListWidget* list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* running_ = nullptr;
    QLabel* passed_ = nullptr;
    QLabel* failed_ = nullptr;
    QLineEdit* incoming_ = nullptr;
    QLineEdit* cashbox_ = nullptr;
    QLineEdit* tubes_ = nullptr;
    QLineEdit* paid_ = nullptr;
    QLineEdit* security_ = nullptr;
    QLineEdit* rejected_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* settings_ = nullptr;
};

} // namespace tolvan::service::ui
