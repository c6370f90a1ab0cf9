#pragma once

#include <functional>
#include <memory>

class QObject;

namespace tolvan::app::ui {

// An object on the creating (GUI) thread that runs the functions handed to Deliver, in order,
// through Qt's event queue. What is still queued when it goes is dropped with it, so a thread
// that outlives its window never calls into it.
[[nodiscard]] std::unique_ptr<QObject> MakeGuiDelivery();

// Any thread. Qt owns the function's event from here.
void Deliver(QObject* delivery, std::function<void()> function);

} // namespace tolvan::app::ui
