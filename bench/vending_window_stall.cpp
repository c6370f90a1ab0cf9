// How long the GUI thread's event loop waits while the vending machine window runs its 25 ms tick
// against a changer, a bill validator and a cashless reader at the virtual Tester's real MDB
// timing, with a customer paying coins, a bill and a card meanwhile. All exchanges run on the
// window's bus thread.
//
//   tolvan_vending_window_stall [seconds]
#include "app/ui/program_context.h"
#include "kit/ui/resources_init.h"
#include "mdb/sessions.h"
#include "platform/real_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "simulators/ui/c_vending.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0); // NOLINT(concurrency-mt-unsafe): before any thread
    QApplication application(argc, argv);
    tolvan::app::ui::InitResources();
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    tolvan::platform::RealClock clock;
    tolvan::sim::SimConfig config = tolvan::sim::SimConfig::Default();
    config.tester.timing = tolvan::sim::Timing::Real;
    tolvan::sim::VirtualTester tester(clock, config);
    tolvan::app::ui::ProgramContext context;
    context.bus.link.clock = &clock;
    context.state.MainTexts.assign(context.state.MainTexts.size(), "text");
    context.state.Settings.Price1 = "1.30";
    context.bus.settings.Price1 = "1.30";
    context.bus.link.backendFactory = [&tester](const std::string&, int) {
        return std::make_unique<tolvan::sim::InProcessLink>(tester);
    };
    const int opened = tolvan::mdb::OpenChangerSession(context.bus, 1);
    tolvan::simulators::ui::CVending dialog(context, opened, nullptr);
    dialog.show();

    QElapsedTimer sinceLast;
    QElapsedTimer running;
    qint64 worst = 0;
    long long beats = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 gap = sinceLast.restart();
        if (running.elapsed() > 500) { // after the window's first layout and paint
            worst = std::max(worst, gap);
        }
        ++beats;
    });
    // The customer: coins, a bill, a card, one after the other.
    int step = 0;
    QTimer customer;
    QObject::connect(&customer, &QTimer::timeout, [&] {
        static const char* const kSteps[] = {"coin 4",    "coin 3", "bill 0",
                                             "card 5.00", "coin 2", "card remove"};
        (void)tester.execute(kSteps[step++ % 6]);
    });
    sinceLast.start();
    running.start();
    heartbeat.start(5);
    customer.start(1000);
    QTimer::singleShot(seconds * 1000, [&] { QApplication::quit(); });
    QApplication::exec();
    std::cout << "vending machine with three devices for " << seconds << " s: " << beats
              << " heartbeats of 5 ms, longest gap " << worst
              << " ms after the first 0.5 s (GUI thread stall " << std::max<qint64>(0, worst - 5) << " ms)\n";
    return worst < 50 ? 0 : 1;
}
