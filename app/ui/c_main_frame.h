#pragma once

#include "app/main_menu.h"
#include "app/main_tick.h"
#include "app/settings_file.h"
#include "app/tool_commands.h"
#include "app/tool_opening.h"
#include "app/ui/program_context.h"
#include "kit/ui/bus_worker.h"
#include "kit/ui/tool_registry.h"
#include "platform/device_watcher.h"

#include <map>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QSocketNotifier;

namespace tolvan::app::ui {

class CChildView;

// The program's hub: the menus in English or German, the interface selection, the settings
// toggles, the keyboard launcher with its 100 ms timer, the status bar, and the adapter coming and
// going. Tool dialogs open from here; their bus work runs on their own threads.
class CMainFrame : public QMainWindow {
public:
    explicit CMainFrame(ProgramContext& context, QWidget* parent = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // A menu command, as chosen from the menu.
    void runCommand(int commandId);
    // One tick of the 100 ms timer.
    void tick();
    // Re-evaluates check marks and enabling, as when a menu is shown.
    void updateMenuStates();

    [[nodiscard]] QAction* action(int commandId) const;
    [[nodiscard]] QMenu* popup(int position) const;
    [[nodiscard]] ToolRegistry& tools() { return tools_; }
    [[nodiscard]] CChildView* view() const { return view_; }
    [[nodiscard]] bool timerRunning() const { return timer_.isActive(); }
    [[nodiscard]] QString messagePane() const;
    // True while the main window's own bus job (a session start) is under way.
    [[nodiscard]] bool busBusy() const { return !worker_.idle(); }

protected:
    bool event(QEvent* event) override;

private:
    void buildMenus();
    void addMenuNodes(QMenu* menu, const std::vector<MenuNode>& nodes);
    void translateMenus();
    void buildStatusBar();
    void showHint(int commandId);
    void showIdleText();
    void showMainText(int text, int caption, bool error);
    void reportSave(SaveResult saved);
    void switchLanguage(int language);
    void renameComx();
    void openTool(const ToolRequest& request);
    void openAdapterTool(const ToolRequest& request, const ToolEntry& entry);
    [[nodiscard]] ToolBuilt built() const;
    void openSearch();
    void openAbout();
    void watchDevices();

    ProgramContext& context_;
    BusWorker worker_;
    BusWorker* previousWorker_ = nullptr;
    MainTick ticker_;
    QTimer timer_;
    ToolRegistry tools_;
    CChildView* view_ = nullptr;
    QLabel* messagePane_ = nullptr;
    std::map<int, QAction*> actions_;
    std::vector<std::pair<const MenuNode*, QAction*>> translatable_;
    std::vector<QMenu*> popups_;
    bool comxRenamed_ = false;
    bool languageSwitched_ = false;
    std::unique_ptr<platform::DeviceWatcher> watcher_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tolvan::app::ui
