#include "app/ui/c_quibus_app.h"

#include "app/launch_options.h"
#include "app/program_start.h"
#include "app/text_tables.h"
#include "app/ui/c_about_dlg.h"
#include "app/ui/c_com_search.h"
#include "app/ui/c_main_frame.h"
#include "app/ui/demo_tester.h"
#include "app/ui/program_context.h"
#include "kit/ui/qt_language.h"
#include "kit/ui/resources_init.h"
#include "platform/program_paths.h"
#include "platform/real_clock.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

namespace tolvan::app::ui {
namespace {

bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): before any thread
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// Shows the window, lets it run for a moment (a search dialog searches), saves its picture, ends.
void ScheduleScreenshot(QWidget& window, const QString& file, bool search, int delayMs) {
    auto finish = [&window, file] {
        const bool saved = window.grab().save(file, "PNG");
        std::cerr << (saved ? "saved " : "cannot save ") << file.toStdString() << "\n";
        QApplication::exit(saved ? 0 : 1);
    };
    auto* moment = new QTimer(&window);
    moment->setSingleShot(true);
    QObject::connect(moment, &QTimer::timeout, &window, [&window, search, finish] {
        if (!search) {
            finish();
            return;
        }
        for (auto* button : window.findChildren<QPushButton*>()) {
            if (button->property("ctrlId").toInt() == 1652) {
                button->click();
            }
        }
        auto* poll = new QTimer(&window);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, waited, finish] {
            const auto* dialog = dynamic_cast<const BusDialog*>(&window);
            if ((dialog != nullptr && !dialog->busBusy()) || waited.elapsed() > 20000) {
                poll->stop();
                finish();
            }
        });
        poll->start(50);
    });
    moment->start(delayMs > 0 ? delayMs : 300);
}

// The demo's virtual Tester behind the settings' port; the screenshots of the K7 simulator and the
// end test get a bus with their device. Null, with the reason told, when it does not start.
std::unique_ptr<DemoTester> StartDemo(const LaunchOptions& o, ProgramContext& context) {
    const bool k7Shot = o.demoConfig.empty() && o.screenshotClass == "CSimulatorK7";
    const bool endTestShot = o.demoConfig.empty() && o.screenshotClass == "CAutomatikTest";
    std::string config = k7Shot ? DemoK7Config() : o.demoConfig;
    if (endTestShot) {
        config = DemoEndTestConfig();
    }
    std::string error;
    std::unique_ptr<DemoTester> demo = DemoTester::Start(error, config, o.demoScenario);
    if (!demo) {
        std::cerr << "tolvan: " << error << "\n";
        return nullptr;
    }
    demo->connect(context.bus.link, context.state.Settings.Comport);
    std::cerr << "tolvan: the virtual Tester answers on " << context.state.Settings.Comport << " ("
              << demo->terminal() << ")\n";
    return demo;
}

} // namespace

int CQuibusApp::run(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = ParseLaunchOptions(args, error);
    if (!options) {
        std::cerr << "tolvan: " << error << "\n\n" << LaunchUsage();
        return 2;
    }
    if (const auto answered = answerWithoutWindow(*options)) {
        return *answered;
    }
    const bool screenshot = !options->screenshotClass.empty();
    if (screenshot || options->measureStartup) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0); // NOLINT(concurrency-mt-unsafe): before any thread
    }
    if (!HasDisplay()) {
        std::cerr << "tolvan: there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Run it under a virtual X server:   xvfb-run -a "
                  << argv[0] << (options->demo ? " --demo" : "")
                  << "\nor look at a window without any display: " << argv[0]
                  << " --demo --screenshot CMainFrame tolvan.png\n"
                     "The command-line demo needs no display: ./scripts/demo.sh\n";
        return 2;
    }

    platform::RealClock clock;
    ProgramContext context;
    context.version = TOLVAN_VERSION;
    context.bus.link.clock = &clock;
    context.state.BaseDirectory = platform::ResolveBaseDirectory(options->baseDirectory);
    // The main window's construction: monitor mode 1 before the settings, then the texts.
    context.state.Settings.Monitor = 1;
    context.state.LanguageOverride = options->language;
    const std::string portMapProblem = LoadProgramStart(context.state, context.bus, options->portMaps);
    LoadMainTexts(context.state);
    context.bus.link.tester.TesterAcksMdb = 0;
    if (!portMapProblem.empty()) {
        std::cerr << "tolvan: " << portMapProblem << "\n";
        return 2;
    }

    QApplication application(argc, argv);
    InitResources();
    FollowProgramLanguage(context.state.Settings.Language > 0);
    QApplication::setApplicationName(QStringLiteral("Tolvan"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));

    const std::unique_ptr<DemoTester> demo = options->demo ? StartDemo(*options, context) : nullptr;
    if (options->demo && !demo) {
        return 1;
    }

    if (screenshot) {
        return runScreenshot(*options, context);
    }

    CMainFrame frame(context);
    registerTools(frame, context);
    frame.showMaximized();
    QTimer shown;
    if (options->measureStartup) {
        // Runs once the event loop has painted the window.
        shown.setSingleShot(true);
        QObject::connect(&shown, &QTimer::timeout, &frame, [&sinceStart] {
            std::cout << "window shown after " << sinceStart.elapsed() << " ms\n";
            QApplication::exit(0);
        });
        shown.start(0);
    }
    return QApplication::exec();
}

// Help, version and the list of screenshot classes need no window: the exit code then.
std::optional<int> CQuibusApp::answerWithoutWindow(const LaunchOptions& o) const {
    if (o.help) {
        std::cout << LaunchUsage();
        return 0;
    }
    if (o.version) {
        std::cout << "tolvan " << TOLVAN_VERSION << "\n";
        return 0;
    }
    if (o.listScreenshots) {
        std::cout << "CMainFrame\nCComSearch\nCAboutDlg\n";
        for (const ToolPackage& package : packages_) {
            for (const std::string& name : package.screenshotClasses) {
                std::cout << name << "\n";
            }
        }
        return 0;
    }
    return std::nullopt;
}

void CQuibusApp::registerTools(CMainFrame& frame, ProgramContext& context) const {
    for (const ToolPackage& package : packages_) {
        if (package.registerTools) {
            package.registerTools(frame.tools(), context);
        }
    }
    frame.updateMenuStates();
}

// Shows the named window and saves its picture once it has settled.
int CQuibusApp::runScreenshot(const LaunchOptions& o, ProgramContext& context) const {
    const QString file = QString::fromStdString(o.screenshotFile);
    const std::string& name = o.screenshotClass;
    if (name == "CMainFrame") {
        CMainFrame frame(context);
        registerTools(frame, context);
        frame.show();
        ScheduleScreenshot(frame, file, false, o.screenshotDelayMs);
        return QApplication::exec();
    }
    if (name == "CComSearch") {
        CComSearch search(context, nullptr);
        search.show();
        ScheduleScreenshot(search, file, o.demo, o.screenshotDelayMs);
        return QApplication::exec();
    }
    if (name == "CAboutDlg") {
        CAboutDlg about(context, nullptr);
        about.show();
        ScheduleScreenshot(about, file, false, o.screenshotDelayMs);
        return QApplication::exec();
    }
    for (const ToolPackage& package : packages_) {
        if (auto window =
                package.screenshotWindow ? package.screenshotWindow(name, context, o.demo) : nullptr) {
            window->show();
            const int delay =
                o.screenshotDelayMs > 0 ? o.screenshotDelayMs : window->property("screenshotDelay").toInt();
            ScheduleScreenshot(*window, file, false, delay);
            return QApplication::exec();
        }
    }
    std::cerr << "tolvan: no window of the class " << name << " (see --help)\n";
    return 2;
}

} // namespace tolvan::app::ui
