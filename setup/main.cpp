#include "platform/main_guard.h"
#include "platform/real_clock.h"
#include "setup/headless_setup.h"
#include "setup/setup_places.h"

#include <CLI/CLI.hpp>
#include <iostream>

#ifdef TOLVAN_SETUP_WINDOW
#include "setup/ui/c_setup_dlg.h"

#include <QApplication>
#endif

namespace {

int run(int argc, char** argv) {
    CLI::App app{
        "Installs (or, as the installed uninstaller, removes) what setup.ini beside this program "
        "names.\nExit code: 0 finished, 1..11 the error number of the run, 20 no usable destination."};
    bool headless = false;
    std::optional<std::string> prefix;
    std::optional<std::size_t> language;
    std::optional<std::string> screenshot;
    app.add_flag("--headless", headless, "run without a window, the messages on stdout");
    app.add_option("--prefix", prefix, "the programs folder the destination lies below (default ~/.local)");
    app.add_option("--language", language, "number of the script's language to use (0 = the first)");
    app.add_option("--screenshot", screenshot, "save a picture of the window as PNG and end");
    CLI11_PARSE(app, argc, argv);
    using namespace tolvan;
    const setup::SetupPlaces places =
        setup::PlacesFromEnvironment(prefix ? std::optional<std::filesystem::path>(*prefix) : std::nullopt);
    platform::RegistryStore registry = platform::RegistryStore::FromEnvironment();
    platform::RealClock clock;
    if (headless) {
        return setup::RunHeadless(places, language, setup::SystemLanguage(), registry, clock, std::cout);
    }
#ifdef TOLVAN_SETUP_WINDOW
    QApplication application(argc, argv);
    setup::ui::CSetupDlg window(places, setup::SystemLanguage(), registry, clock);
    if (language) {
        window.selectLanguage(static_cast<int>(*language));
    }
    if (screenshot) {
        window.show();
        QApplication::processEvents();
        const bool saved = window.grab().save(QString::fromStdString(*screenshot), "PNG");
        return saved ? 0 : 1;
    }
    window.exec();
    return 0;
#else
    std::cerr << "setup: this build has no window; use --headless\n";
    return 2;
#endif
}

} // namespace

int main(int argc, char** argv) {
    return tolvan::platform::RunGuarded("setup", [&] { return run(argc, argv); });
}
