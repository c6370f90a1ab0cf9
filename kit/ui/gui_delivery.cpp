/*
 * Runs functions on another thread's event loop: Deliver wraps each one in an event posted to the
 * Delivery object, whose event() recognises the type and calls it.
 */
#include "kit/ui/gui_delivery.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace tolvan::app::ui {
namespace {

// Registered at run time so that no Qt event shares the number; the static_cast in event() depends
// on that.
const QEvent::Type kDeliveryEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A function on its way to the delivery's thread.
class DeliveryEvent : public QEvent {
public:
    explicit DeliveryEvent(std::function<void()> function)
        : QEvent(kDeliveryEvent), function_(std::move(function)) {}
    void run() const { function_(); }

private:
    std::function<void()> function_;
};

class Delivery : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == kDeliveryEvent) {
            static_cast<DeliveryEvent*>(event)->run();
            return true;
        }
        // Everything else, such as deleteLater and timers, still needs QObject's handling.
        return QObject::event(event);
    }
};

} // namespace

std::unique_ptr<QObject> MakeGuiDelivery() {
    return std::make_unique<Delivery>();
}

void Deliver(QObject* delivery, std::function<void()> function) {
    QCoreApplication::postEvent(delivery, new DeliveryEvent(std::move(function)));
}

} // namespace tolvan::app::ui
