#include "monitor/ui/c_talk_monitor.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "monitor/monitor_presenter.h"
#include "monitor/talk_monitor.h"

#include <memory>

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace tolvan::monitor::ui {

CTalkMonitor::CTalkMonitor(app::ui::ProgramContext& context, QWidget* parent)
    : BusDialog(context.bus, parent), context_(context) {
    setWindowTitle(QStringLiteral("Test: 'Stand alone' - Monitoring"));
    auto* start = new QPushButton(QStringLiteral("&Start"), this);
    app::ui::SetCtrlId(start, 2110);
    auto* stop = new QPushButton(QStringLiteral("S&top"), this);
    app::ui::SetCtrlId(stop, 2112);
    auto* readOut = new QPushButton(QStringLiteral("&Auslesen"), this);
    app::ui::SetCtrlId(readOut, 2113);
    auto* list = new QListWidget(this);
    app::ui::SetCtrlId(list, 2111);
    list->setMinimumSize(320, 160);
    auto* exit = new QPushButton(QString::fromStdString(app::MainText(context.state, 4)), this);
    app::ui::SetCtrlId(exit, 1);
    for (QPushButton* button : {start, stop, readOut, exit}) {
        button->setAutoDefault(false);
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(list, 0, 0, 4, 1);
    layout->addWidget(start, 0, 1);
    layout->addWidget(stop, 1, 1);
    layout->addWidget(readOut, 2, 1);
    layout->addWidget(exit, 3, 1, Qt::AlignBottom);
    connect(start, &QPushButton::clicked, this, [this] { this->start(); });
    connect(stop, &QPushButton::clicked, this, [this] { this->stop(); });
    connect(exit, &QPushButton::clicked, this, [this] { closeAfterBus(QDialog::Accepted); });
}

void CTalkMonitor::start() {
    auto opened = std::make_shared<bool>(false);
    const std::string port = context_.state.Settings.Comport;
    runOnBus([opened, port](mdb::Bus& bus) { *opened = TalkMonitorStart(bus.link, port); },
             [this, opened] {
                 if (!*opened) {
                     app::ui::ShowMessage(
                         this, QString::fromStdString(app::MainText(context_.state, kNoConnectionText)),
                         QString::fromStdString(app::MainText(context_.state, 74)), QMessageBox::Critical);
                 }
             });
}

void CTalkMonitor::stop() {
    runOnBus([](mdb::Bus& bus) { TalkMonitorStop(bus.link); });
}

} // namespace tolvan::monitor::ui
