#include "monitor/ui/c_monitor.h"

#include "app/settings_file.h"
#include "app/text_tables.h"
#include "kit/ui/message_box.h"
#include "monitor/ui/meanings_job.h"
#include "monitor/ui/monitor_load_thread.h"
#include "monitor/ui/monitor_table_model.h"
#include "monitor/ui/monitor_table_view.h"
#include "monitor/ui/power_notices.h"
#include "monitor/ui/report_job.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace tolvan::monitor::ui {
namespace {

constexpr int kMessageCaption = 74;

} // namespace

CMonitor::CMonitor(app::ui::ProgramContext& context, int variant, QWidget* parent)
    : BusDialog(context.bus, parent), context_(context), variant_(VariantFromValue(variant)),
      presenter_(std::make_shared<MonitorPresenter>(
          MonitorSetup{variant_,
                       context.state.Settings.Monitor,
                       context.state.Settings.Monrestart,
                       context.state.Settings.Comport,
                       {context.state.BaseDirectory / "LongTerm", context.state.BaseDirectory}})),
      display_(variant_), host_(
                              *this, [presenter = presenter_] { return presenter->takeUpdate(); },
                              [this](MonitorUpdate& update) { apply(update); }) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    // Light grey behind the controls; disabled texts stay readable on it.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    grey.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
    grey.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 110));
    grey.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
    setPalette(grey);
    setAutoFillBackground(true);
    buildControls();
    applyTexts();
    applyOptions();
    enableDataControls(false);
    showLight(MonitorLight::Idle);

    auto presenter = presenter_;
    runOnBus([presenter](mdb::Bus& bus) { presenter->open(bus.link); });
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start(MonitorPresenter::TimerPeriodMs(variant_, context.state.Settings.Monitor));
    new PowerNotices([this](int event) { powerEvent(event); }, this);
}

CMonitor::~CMonitor() {
    stopBus(); // the bus jobs use the presenter host
    timer_.stop();
    loadThread_.reset();
    meaningsJob_.reset();
    reportJob_.reset();
}

QString CMonitor::text(int n) const {
    return QString::fromStdString(app::MainText(context_.state, n));
}

void CMonitor::message(int n, QMessageBox::Icon icon) {
    app::ui::ShowMessage(this, text(n), text(kMessageCaption), icon);
}

void CMonitor::setOption(int bit, bool on) {
    int& options = context_.state.Settings.Monrestart;
    options = on ? (options | bit) : (options & ~bit);
    const int value = options;
    auto presenter = presenter_;
    runOnBus([presenter, value](mdb::Bus&) { presenter->setOptions(value); });
    if (app::SaveSettings(context_.state) != app::SaveResult::Saved) {
        app::ui::ShowMessage(this, text(app::kSaveFailedText), text(app::kErrorCaptionText),
                             QMessageBox::Critical);
    }
}

void CMonitor::tick() {
    const int baud = baud_->currentIndex();
    host_.tick([presenter = presenter_, baud](mdb::Bus& bus) { presenter->tick(bus.link, baud); });
}

void CMonitor::start() {
    clearData();
    if (running_ || loading()) {
        return;
    }
    const int baud = baud_->currentIndex();
    start_->setEnabled(false);
    host_.post([presenter = presenter_, baud](mdb::Bus& bus) { presenter->start(bus.link, baud); },
               [this] { start_->setEnabled(true); });
}

void CMonitor::stop() {
    host_.post([presenter = presenter_](mdb::Bus& bus) { presenter->stop(bus.link); });
}

void CMonitor::exit() {
    timer_.stop();
    loadThread_.reset();
    closeAfterBus(QDialog::Accepted);
}

void CMonitor::reject() {
    timer_.stop();
    loadThread_.reset();
    BusDialog::reject();
}

void CMonitor::closeOnBus(mdb::Bus& bus) {
    presenter_->exit(bus.link);
    presenter_->end(bus.link);
}

void CMonitor::powerEvent(int event) {
    auto presenter = presenter_;
    runOnBus([presenter, event](mdb::Bus&) { presenter->powerEvent(event); });
}

void CMonitor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // Enter never closes the monitor
        return;
    }
    BusDialog::keyPressEvent(event);
}

void CMonitor::apply(MonitorUpdate& update) {
    if (update.started) {
        clearData(); // also when the recording started on its own (automatic start, restart)
    }
    if (update.replaceData && display_.rowCount() > 0) {
        model_->clearRecords();
    }
    if (!update.dateLine.empty()) {
        display_.setDateLine(update.dateLine);
        showDateLine(QString::fromStdString(update.dateLine));
    }
    model_->append(update.rows, update.coded);
    if (update.statisticsChanged) {
        received_->setText(QString::fromStdString(update.received));
        shown_->setText(QString::fromStdString(update.shown));
        errors_->setText(QString::fromStdString(update.errors));
    }
    showLight(update.light);
    activity_->setValue(update.activity);
    running_ = update.running;
    enableFileButtons();
    if (running_ && update.rows.size() > 0) {
        table_->scrollToBottom(); // the continuous display follows the newest row
    }
    if (update.stopped && update.dataReady) {
        analyseShown();
        enableDataControls(true);
        dateField_->show();
    }
    if (update.message != 0) {
        message(update.message, QMessageBox::Critical);
    }
    if (!update.fileError.empty()) {
        app::ui::ShowMessage(this, QString::fromStdString(update.fileError), text(kMessageCaption),
                             QMessageBox::Critical);
    }
}

void CMonitor::showLight(MonitorLight light) {
    const int shownLight = light == MonitorLight::Receiving ? 1 : light == MonitorLight::Fault ? 2 : 0;
    for (int i = 0; i < 3; ++i) {
        lights_[i]->setVisible(i == shownLight);
    }
}

void CMonitor::enableFileButtons() {
    const bool idle = !running_ && !loading();
    save_->setEnabled(idle && !saving_);
    loadButton_->setEnabled(idle);
    print_->setEnabled(idle && !printing());
    pdf_->setEnabled(idle && !printing());
}

void CMonitor::enableDataControls(bool enable) {
    for (QWidget* control : dataControls_) {
        control->setEnabled(enable);
    }
    searchText_->setReadOnly(!enable);
}

void CMonitor::clearData() {
    meaningsJob_.reset(); // a result for the rows that go now would be stale
    model_->clearAll();
    findings_->clear();
    findingRows_.clear();
    fillFilters();
    received_->clear();
    shown_->clear();
    errors_->clear();
    enableDataControls(false);
    pathField_->hide();
    dateField_->hide();
}

// The date line whole from its first character, also once the file's path takes the rest of the row.
void CMonitor::showDateLine(const QString& line) {
    dateField_->setText(line);
    dateField_->setCursorPosition(0);
    const QMargins margins = dateField_->textMargins() + dateField_->contentsMargins();
    dateField_->setMinimumWidth(dateField_->fontMetrics().horizontalAdvance(line + QStringLiteral("  ")) +
                                margins.left() + margins.right());
}

} // namespace tolvan::monitor::ui
