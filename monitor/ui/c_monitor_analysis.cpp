// The meaning column and the findings panel of the monitor dialog.
#include "kit/ui/ctrl_id.h"
#include "monitor/analysis/german_texts.h"
#include "monitor/row_search.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/meaning_setting.h"
#include "monitor/ui/meanings_job.h"
#include "monitor/ui/monitor_table_model.h"
#include "monitor/ui/monitor_table_view.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvan::monitor::ui {

QGroupBox* CMonitor::buildFindings() {
    const bool german = context_.state.Settings.Language == 1;
    findingsGroup_ = new QGroupBox(german ? QStringLiteral("Befunde") : QStringLiteral("Findings"), this);
    app::ui::SetCtrlId(findingsGroup_, 2302);
    findings_ = new QListWidget(findingsGroup_);
    app::ui::SetCtrlId(findings_, 2303);
    meaningShown_ = new QCheckBox(
        german ? QStringLiteral("Bedeutung zeigen") : QStringLiteral("Show meaning"), findingsGroup_);
    app::ui::SetCtrlId(meaningShown_, 2301);
    const bool hidden = MeaningHidden(context_.state.BaseDirectory);
    meaningShown_->setChecked(!hidden);
    // JVI, BDV-SV, DEX and BDP records are shown as they came: no column that stays empty.
    const bool named = variant_ == MonitorVariant::Mdb || variant_ == MonitorVariant::CcTalk;
    meaningShown_->setVisible(named);
    table_->setColumnHidden(MonitorTableModel::kMeaningColumn, hidden || !named);
    auto* pages = new QTabWidget(findingsGroup_);
    app::ui::SetCtrlId(pages, 2308);
    pages->setMaximumHeight(150);
    pages->addTab(findings_, german ? QStringLiteral("Befunde") : QStringLiteral("Findings"));
    pages->addTab(buildStatisticsPage(), german ? QStringLiteral("Statistik") : QStringLiteral("Statistics"));
    auto* layout = new QVBoxLayout(findingsGroup_);
    layout->addLayout(buildViewControls());
    layout->addWidget(pages);
    connect(meaningShown_, &QCheckBox::toggled, this, [this](bool on) {
        table_->setColumnHidden(MonitorTableModel::kMeaningColumn, !on);
        SetMeaningHidden(context_.state.BaseDirectory, !on);
        fitColumns();
    });
    connect(findings_, &QListWidget::currentRowChanged, this, [this](int item) { jumpToFinding(item); });
    return findingsGroup_;
}

namespace {

// In characters, of the first rows: enough to size the column, cheap on a long recording.
int LongestMeaning(const analysis::RowMeanings& meanings, bool german) {
    constexpr std::size_t kRowsLooked = 20000;
    constexpr int kMostChars = 80;
    int longest = 0;
    for (std::size_t row = 0; row < std::min(meanings.rowCount(), kRowsLooked); ++row) {
        const std::string meaning = meanings.meaning(row);
        const QString shown = QString::fromStdString(german ? analysis::GermanText(meaning) : meaning);
        longest = std::max(longest, static_cast<int>(shown.size()));
    }
    return std::min(longest, kMostChars);
}

} // namespace

void CMonitor::analyseShown() {
    meaningsJob_ = std::make_unique<MeaningsJob>(
        delivery_.get(), variant_, display_.coded(),
        [this](const std::shared_ptr<const analysis::RowMeanings>& meanings) { showMeanings(meanings); });
}

void CMonitor::showMeanings(const std::shared_ptr<const analysis::RowMeanings>& meanings) {
    meaningsJob_.reset(); // it has posted its last call, so this join is short
    findings_->clear();
    findingRows_.clear();
    if (meanings->rowCount() != display_.rowCount()) {
        return; // rows from a recording that began before the stored records: no row to name
    }
    const bool german = context_.state.Settings.Language == 1;
    for (const analysis::Finding& f : meanings->findings()) {
        findingRows_.push_back(f.row);
        findings_->addItem(
            (german ? QStringLiteral("Zeile %1: %2") : QStringLiteral("row %1: %2"))
                .arg(f.row + 1)
                .arg(QString::fromStdString(german ? analysis::GermanText(analysis::FindingText(f))
                                                   : analysis::FindingText(f))));
    }
    model_->setMeanings(meanings);
    meaningChars_ = LongestMeaning(*meanings, german);
    fitColumns();
    fillFilters();
    applyView();
}

void CMonitor::jumpToFinding(int item) {
    if (item < 0 || static_cast<std::size_t>(item) >= findingRows_.size()) {
        return;
    }
    const std::size_t row = findingRows_[static_cast<std::size_t>(item)];
    table_->selectOnly(row);
    table_->setTopRow(TopRowFor(row));
}

} // namespace tolvan::monitor::ui
