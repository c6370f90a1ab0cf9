#include "monitor/ui/monitor_tools.h"

#include "app/tool_commands.h"
#include "kit/ui/ctrl_id.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/c_remark.h"
#include "monitor/ui/c_talk_monitor.h"
#include "monitor/ui/c_textrange.h"
#include "monitor/ui/monitor_table_view.h"

#include <functional>

#include <QPushButton>
#include <QTimer>

namespace tolvan::monitor::ui {
namespace {

// Runs act once after ms; the timer belongs to the window.
void Later(QWidget* window, int ms, const std::function<void()>& act) {
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, window, act);
    timer->start(ms);
}

void ClickLater(QWidget* window, int id, int ms) {
    Later(window, ms, [window, id] {
        if (auto* button = app::ui::FindByCtrlId<QPushButton>(window, id)) {
            button->click();
        }
    });
}

std::unique_ptr<QWidget> ScreenshotWindow(const std::string& name, app::ui::ProgramContext& context,
                                          bool demo) {
    if (name.rfind("CMonitor", 0) == 0 && name.size() <= 9) {
        const int variant = name.size() == 9 ? name[8] - '0' : 0;
        if (variant < 0 || variant > 5) {
            return nullptr;
        }
        auto monitor = std::make_unique<CMonitor>(context, variant, nullptr);
        monitor->resize(1180, 760);
        if (demo) {
            // A short recording, stopped, with a selection and two marks.
            CMonitor* m = monitor.get();
            ClickLater(m, 1585, 300);
            ClickLater(m, 1589, 3000);
            Later(m, 3800, [m] {
                if (m->table()->model()->rowCount() > 12) {
                    m->table()->selectRows({4, 5, 6});
                    m->table()->onMarkClicked(2);
                    m->table()->onMarkClicked(9);
                }
            });
            monitor->setProperty("screenshotDelay", 4300);
        }
        return monitor;
    }
    if (name == "CTalkMonitor") {
        return std::make_unique<CTalkMonitor>(context, nullptr);
    }
    if (name == "CRemark") {
        return std::make_unique<CRemark>(context.state, "Changer 4711 after service\r\nPOLL answers checked",
                                         nullptr);
    }
    if (name == "CTextrange") {
        return std::make_unique<CTextrange>(context.state, 1, nullptr);
    }
    return nullptr;
}

} // namespace

app::ui::ToolPackage MonitorTools() {
    app::ui::ToolPackage package;
    package.registerTools = [](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
        tools.add(app::Tool::Monitor,
                  {[&context](QWidget* parent, const app::ToolRequest& request, int /*session*/) {
                       CMonitor monitor(context, request.monitorVariant, parent);
                       monitor.exec();
                   },
                   {}});
        tools.add(app::Tool::TalkMonitor,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int /*session*/) {
                       if (context.state.ProgramMode > 0) {
                           CTalkMonitor talk(context, parent);
                           talk.exec();
                       }
                   },
                   {}});
    };
    package.screenshotWindow = ScreenshotWindow;
    package.screenshotClasses = {"CMonitor", "CMonitor1..5", "CTalkMonitor", "CRemark", "CTextrange"};
    return package;
}

} // namespace tolvan::monitor::ui
