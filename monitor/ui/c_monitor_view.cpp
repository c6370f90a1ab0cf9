// What the monitor dialog shows of a recording it has read: idle polls folded, the device and
// command filter, findings only, and the statistics page.
#include "kit/ui/ctrl_id.h"
#include "monitor/analysis/german_texts.h"
#include "monitor/analysis/mdb_meaning.h"
#include "monitor/analysis/shown_lines.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/monitor_table_model.h"
#include "monitor/ui/monitor_table_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tolvan::monitor::ui {
namespace {

constexpr int kCommands = 8;

// A command's name for a device; for all devices only the names they share.
QString CommandLabel(std::optional<std::uint8_t> address, int command) {
    analysis::Exchange exchange;
    exchange.addressByte = static_cast<std::uint8_t>(address.value_or(0x08) | command);
    const bool shared = command == 0 || command == 1 || command == 3 || command == 7;
    const std::string name = address || shared ? analysis::MdbCommandName(exchange, {}) : std::string();
    return name.empty() ? QString::number(command)
                        : QStringLiteral("%1 %2").arg(command).arg(QString::fromStdString(name));
}

QString DeviceName(std::uint8_t address, bool german) {
    const std::string english = analysis::MdbDeviceName(address);
    return QString::fromStdString(german ? analysis::GermanText(english) : english);
}

} // namespace

QLayout* CMonitor::buildViewControls() {
    const bool german = context_.state.Settings.Language == 1;
    folded_ = new QCheckBox(
        german ? QStringLiteral("Leerlauf-POLLs falten") : QStringLiteral("Fold idle polls"), this);
    app::ui::SetCtrlId(folded_, 2304);
    deviceFilter_ = new QComboBox(this);
    app::ui::SetCtrlId(deviceFilter_, 2305);
    commandFilter_ = new QComboBox(this);
    app::ui::SetCtrlId(commandFilter_, 2306);
    findingsOnly_ =
        new QCheckBox(german ? QStringLiteral("Nur Befunde") : QStringLiteral("Findings only"), this);
    app::ui::SetCtrlId(findingsOnly_, 2307);
    fillFilters();
    auto* row = new QHBoxLayout;
    row->addWidget(meaningShown_);
    row->addWidget(folded_);
    row->addWidget(deviceFilter_);
    row->addWidget(commandFilter_);
    row->addWidget(findingsOnly_);
    row->addStretch();
    connect(folded_, &QCheckBox::toggled, this, [this] { applyView(); });
    connect(findingsOnly_, &QCheckBox::toggled, this, [this] { applyView(); });
    connect(deviceFilter_, &QComboBox::currentIndexChanged, this, [this] {
        fillCommands();
        applyView();
    });
    connect(commandFilter_, &QComboBox::currentIndexChanged, this, [this] { applyView(); });
    // A double click gives a folded line its polls back.
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { model_->unfold(index.row()); });
    return row;
}

QTableWidget* CMonitor::buildStatisticsPage() {
    statisticsTable_ = new QTableWidget(this);
    app::ui::SetCtrlId(statisticsTable_, 2309);
    statisticsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statisticsTable_->verticalHeader()->hide();
    const bool german = context_.state.Settings.Language == 1;
    QStringList headings;
    for (const std::string_view heading : analysis::StatisticsHeadings(german)) {
        headings.push_back(QString::fromUtf8(heading.data(), static_cast<qsizetype>(heading.size())));
    }
    statisticsTable_->setColumnCount(static_cast<int>(headings.size()));
    statisticsTable_->setHorizontalHeaderLabels(headings);
    return statisticsTable_;
}

void CMonitor::fillFilters() {
    const bool german = context_.state.Settings.Language == 1;
    const analysis::RowMeanings* meanings = model_->meanings();
    const bool mdb = meanings != nullptr && meanings->mdb() != nullptr;
    {
        const QSignalBlocker quiet(deviceFilter_);
        deviceFilter_->clear();
        deviceFilter_->addItem(german ? QStringLiteral("alle Geräte") : QStringLiteral("all devices"));
        for (const analysis::DeviceStatistics& d :
             mdb ? meanings->statistics() : std::vector<analysis::DeviceStatistics>{}) {
            deviceFilter_->addItem(QStringLiteral("%1 %2")
                                       .arg(d.address, 2, 16, QLatin1Char('0'))
                                       .arg(DeviceName(d.address, german)),
                                   d.address);
        }
    }
    fillCommands();
    for (QWidget* w :
         std::initializer_list<QWidget*>{folded_, deviceFilter_, commandFilter_, findingsOnly_}) {
        w->setEnabled(mdb);
    }
    statisticsTable_->setRowCount(0);
    if (!mdb) {
        return;
    }
    const std::vector<analysis::DeviceStatistics>& statistics = meanings->statistics();
    statisticsTable_->setRowCount(static_cast<int>(statistics.size()));
    for (std::size_t i = 0; i < statistics.size(); ++i) {
        const analysis::DeviceStatistics& d = statistics[i];
        const QStringList cells{
            DeviceName(d.address, german), QString::number(d.exchanges), QString::number(d.polls),
            QString::number(d.events),     QString::number(d.errors),    QString::number(d.minUs),
            QString::number(d.medianUs),   QString::number(d.p99Us),     QString::number(d.maxUs)};
        for (int c = 0; c < cells.size(); ++c) {
            statisticsTable_->setItem(static_cast<int>(i), c, new QTableWidgetItem(cells.at(c)));
        }
    }
}

void CMonitor::fillCommands() {
    const bool german = context_.state.Settings.Language == 1;
    const QSignalBlocker quiet(commandFilter_);
    const QVariant device = deviceFilter_->currentData();
    const std::optional<std::uint8_t> address =
        device.isValid() ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(device.toUInt()))
                         : std::nullopt;
    const QVariant before = commandFilter_->currentData();
    commandFilter_->clear();
    commandFilter_->addItem(german ? QStringLiteral("alle Befehle") : QStringLiteral("all commands"));
    for (int c = 0; c < kCommands; ++c) {
        commandFilter_->addItem(CommandLabel(address, c), c);
    }
    commandFilter_->setCurrentIndex(std::max(0, commandFilter_->findData(before)));
}

void CMonitor::applyView() {
    const analysis::RowMeanings* meanings = model_->meanings();
    if (meanings == nullptr) {
        return;
    }
    analysis::ShownView view;
    view.folded = folded_->isChecked();
    if (const QVariant device = deviceFilter_->currentData(); device.isValid()) {
        view.filter.address = static_cast<std::uint8_t>(device.toUInt());
    }
    if (const QVariant command = commandFilter_->currentData(); command.isValid()) {
        view.filter.command = static_cast<std::uint8_t>(command.toUInt());
    }
    view.filter.findingsOnly = findingsOnly_->isChecked();
    model_->showLines(analysis::ShownLines(*meanings, view));
}

} // namespace tolvan::monitor::ui
