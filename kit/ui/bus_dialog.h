#pragma once

#include "kit/ui/bus_worker.h"
#include "mdb/bus.h"

#include <functional>

#include <QDialog>

namespace tolvan::app::ui {

template <class Published>
class PresenterHost;

// The base of every tool dialog that talks to the adapter: a Qt-free presenter holds the
// dialog's logic, the dialog renders its view state, and every bus exchange runs on this
// dialog's own BusWorker (see docs/dialogs.md).
// The jobs use the derived dialog's members, which die before this base: the bus thread is
// therefore stopped (queue dropped, running job waited for) when the dialog is done, when the
// application quits, when its parent goes and on deleteLater. A dialog deleted any other way
// calls stopBus() in its destructor.
class BusDialog : public QDialog {
public:
    BusDialog(mdb::Bus& bus, QWidget* parent);
    ~BusDialog() override;
    BusDialog(const BusDialog&) = delete;
    BusDialog& operator=(const BusDialog&) = delete;

    // True while a bus job is queued or running (tests wait on this).
    [[nodiscard]] bool busBusy() const { return !worker_.idle(); }

    // Escape, the close box and Cancel come here; closing runs closeOnBus() first.
    void reject() override;
    // The dialog has finished: its bus thread stops before it returns.
    void done(int result) override;
    // Drops the queued jobs and waits for the running one; nothing runs on the bus afterwards.
    void stopBus() { worker_.stop(); }

protected:
    bool event(QEvent* event) override;

    // Runs job on the bus thread, then then() on the GUI thread.
    void runOnBus(std::function<void(mdb::Bus&)> job, std::function<void()> then = {});
    // The closing exchange (end frames, PortClose) on the bus thread; the dialog ends with result
    // once it is done. Further close requests meanwhile are ignored.
    void closeAfterBus(int result);
    // What closing sends; empty by default.
    virtual void closeOnBus(mdb::Bus& bus);
    [[nodiscard]] BusWorker& worker() { return worker_; }
    // True once closing has begun: no further jobs should be posted.
    [[nodiscard]] bool closing() const { return closing_; }

private:
    template <class Published>
    friend class PresenterHost;

    BusWorker worker_;
    BusWorker* previous_ = nullptr;
    bool closing_ = false;
};

} // namespace tolvan::app::ui
