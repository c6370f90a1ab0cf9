#include "kit/ui/bus_dialog.h"

#include <QCoreApplication>
#include <QEvent>

namespace tolvan::app::ui {

BusDialog::BusDialog(mdb::Bus& bus, QWidget* parent) : QDialog(parent), worker_(bus) {
    previous_ = worker_.makeCurrent();
    // Both come before any member of the derived dialog dies.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { stopBus(); });
    if (parent != nullptr) {
        connect(parent, &QObject::destroyed, this, [this] { stopBus(); });
    }
}

BusDialog::~BusDialog() {
    stopBus();
    BusWorker::restoreCurrent(previous_);
}

void BusDialog::done(int result) {
    stopBus();
    QDialog::done(result);
}

bool BusDialog::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete) {
        stopBus();
    }
    return QDialog::event(event);
}

void BusDialog::runOnBus(std::function<void(mdb::Bus&)> job, std::function<void()> then) {
    worker_.post(std::move(job), std::move(then));
}

void BusDialog::closeAfterBus(int result) {
    if (closing_) {
        return;
    }
    closing_ = true;
    setEnabled(false);
    worker_.requestCancel();
    runOnBus([this](mdb::Bus& bus) { closeOnBus(bus); }, [this, result] { done(result); });
}

void BusDialog::closeOnBus(mdb::Bus& /*bus*/) {}

void BusDialog::reject() {
    closeAfterBus(QDialog::Rejected);
}

} // namespace tolvan::app::ui
