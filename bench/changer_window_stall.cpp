// How long the GUI thread's event loop waits while the changer simulator window runs against an
// unplugged changer: every tick's POLL goes unanswered three times and recovery tries again
// every 200 ms, all on the window's bus thread. Real time, real MDB timing of the virtual Tester.
//
//   tolvan_changer_window_stall [seconds]
#include "app/ui/program_context.h"
#include "kit/ui/resources_init.h"
#include "mdb/sessions.h"
#include "platform/real_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "simulators/ui/c_simulator_changer.h"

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
    context.bus.link.backendFactory = [&tester](const std::string&, int) {
        return std::make_unique<tolvan::sim::InProcessLink>(tester);
    };
    const int opened = tolvan::mdb::OpenChangerSession(context.bus, 1);
    tolvan::simulators::ui::CSimulatorChanger dialog(context, opened, nullptr, nullptr);
    dialog.show();
    (void)tester.execute("unplug changer");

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
    sinceLast.start();
    running.start();
    heartbeat.start(5);
    QTimer::singleShot(seconds * 1000, [&] { QApplication::quit(); });
    QApplication::exec();
    std::cout << "changer unplugged for " << seconds << " s: " << beats << " heartbeats of 5 ms, longest gap "
              << worst << " ms after the first 0.5 s (GUI thread stall " << std::max<qint64>(0, worst - 5)
              << " ms)\n"
              << "no-connection picture shown: " << (dialog.shown().pictures.at(1054) ? "yes" : "no") << "\n";
    return 0;
}
