#include "tests/monitor/ui/monitor_bench.h"

#include "kit/ui/ctrl_id.h"
#include "monitor/monitor_file.h"
#include "monitor/ui/file_name_prompt.h"
#include "sim/in_process_link.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tolvan::monitor::ui::test {

MonitorBench::MonitorBench(const std::string& settings) : GuiFixture(settings) {
    context.bus.link.clock = &fake;
    context.bus.link.backendFactory = [this](const std::string& name,
                                             int) -> std::unique_ptr<platform::ByteLink> {
        if (name != "COM1") {
            return nullptr;
        }
        return std::make_unique<sim::InProcessLink>(tester);
    };
    SetFileNameHook([this](FilePurpose) { return fileName; });
}

MonitorBench::~MonitorBench() {
    SetFileNameHook({});
}

bool MonitorBench::saw(int text) const {
    const QString wanted = mainText(text);
    return std::find(messages.begin(), messages.end(), wanted) != messages.end();
}

QString MonitorBench::pollFile(const std::string& name, std::size_t n, std::size_t odd) {
    MonitorRecording recording{"", "Date : 14.12.2026  Time : 08:00", {}};
    recording.coded.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t address = i == odd ? 0x0f : 0x0b;
        recording.coded.push_back({{0x10, 10, address}, 3});
        recording.coded.push_back({{0x00, 10, address}, 3});
        recording.coded.push_back({{0x50, 125, 0x00}, 3});
    }
    return QString::fromStdString(dir.write(name, MonitorFileBytes(MonitorVariant::Mdb, recording)).string());
}

void Click(const QWidget& window, int id) {
    auto* button = app::ui::FindByCtrlId<QAbstractButton>(&window, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

void OnNextModal(const std::function<void(QWidget* dialog)>& act) {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(5);
}

void LoadThroughButton(MonitorBench& bench, CMonitor& dialog, const QString& path) {
    bench.fileName = path;
    Click(dialog, 1434);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.loading(); }, 30000));
}

} // namespace tolvan::monitor::ui::test
