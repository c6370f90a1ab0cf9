#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/bus_dialog.h"
#include "kit/ui/gui_delivery.h"
#include "kit/ui/presenter_host.h"
#include "monitor/monitor_display.h"
#include "monitor/monitor_presenter.h"
#include "monitor/monitor_report.h"

#include <memory>

#include <QMessageBox>
#include <QTimer>

class QButtonGroup;
class QPrinter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tolvan::monitor::analysis {
class RowMeanings;
}

namespace tolvan::monitor::ui {

class MeaningsJob;
class MonitorLoadThread;
class ReportJob;
class MonitorTableModel;
class MonitorTableView;

// The bus monitor of one variant: records the bus through the Tester, shows the five columns,
// searches, marks and copies rows, saves, loads and prints recordings.
// The recording runs on the dialog's bus thread (and the recorder's capture thread); a load runs
// on a MonitorLoadThread; the GUI thread only shows what they hand over.
class CMonitor : public app::ui::BusDialog {
public:
    CMonitor(app::ui::ProgramContext& context, int variant, QWidget* parent);
    ~CMonitor() override;
    CMonitor(const CMonitor&) = delete;
    CMonitor& operator=(const CMonitor&) = delete;

    // A power notice from the system: 0 suspend asked, 9 battery low.
    void powerEvent(int event);
    // Writes the printed report into a PDF file (all rows, or the selected ones) in the background.
    void exportPdf(const QString& path, bool selectedOnly);

    [[nodiscard]] MonitorVariant variant() const { return variant_; }
    [[nodiscard]] const MonitorDisplay& display() const { return display_; }
    [[nodiscard]] MonitorTableView* table() const { return table_; }
    [[nodiscard]] bool recording() const { return running_; }
    [[nodiscard]] bool loading() const { return loadThread_ != nullptr; }
    [[nodiscard]] bool analysing() const { return meaningsJob_ != nullptr; }
    [[nodiscard]] bool printing() const { return reportJob_ != nullptr; }

    void reject() override;

protected:
    void closeOnBus(mdb::Bus& bus) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    QLayout* buildTitles();
    void buildTable();
    QLayout* buildLoadRow();
    QGroupBox* buildBasicSettings();
    QGroupBox* buildStatus();
    QGroupBox* buildCommands();
    QGroupBox* buildFile();
    QGroupBox* buildStatistics();
    QGroupBox* buildSearch();
    QGroupBox* buildMarks();
    QGroupBox* buildFindings();
    // Reads the shown rows for their meaning and findings on a MeaningsJob once they are complete.
    void analyseShown();
    void showMeanings(const std::shared_ptr<const analysis::RowMeanings>& meanings);
    void jumpToFinding(int item);
    // The fold switch, the device and command filter and "findings only", over the table's row map.
    QLayout* buildViewControls();
    QTableWidget* buildStatisticsPage();
    void fillFilters();
    void fillCommands();
    void applyView();
    void applyTexts();
    void fitColumns();
    void showDateLine(const QString& line);
    void applyOptions();
    void tick();
    void start();
    void stop();
    void exit();
    void apply(MonitorUpdate& update);
    void clearData();
    void enableDataControls(bool enable);
    // Save, Load, Print and As PDF only while nothing records, loads, saves or prints.
    void enableFileButtons();
    void showLight(MonitorLight light);
    void setOption(int bit, bool on);
    void search(bool next);
    void markClicked(std::size_t row);
    void jumpToMark(bool up);
    void copySelection();
    void save();
    void load();
    void cancelLoad();
    void endLoad();
    void editRemarks();
    void print();
    void exportPdfAsked();
    void startReport(std::unique_ptr<QPrinter> printer, bool selectedOnly, const QString& pdfPath);
    // Says how the report ended: the pages printed or written, or that it failed.
    void reportDone(const QString& pdfPath, int pages);
    [[nodiscard]] std::optional<int> askRange();
    [[nodiscard]] ReportSetup reportSetup() const;
    void message(int text, QMessageBox::Icon icon);
    [[nodiscard]] QString text(int n) const;

    app::ui::ProgramContext& context_;
    MonitorVariant variant_;
    int meaningChars_ = 40; // the longest meaning shown, up to 80 (longer ones read in the tool tip)
    std::shared_ptr<MonitorPresenter> presenter_; // shared with the bus jobs
    MonitorDisplay display_;
    app::ui::PresenterHost<MonitorUpdate> host_;
    MonitorTableModel* model_ = nullptr;
    MonitorTableView* table_ = nullptr;
    // Runs the load thread's and the meanings job's results on the GUI thread; it outlives both.
    std::unique_ptr<QObject> delivery_ = app::ui::MakeGuiDelivery();
    std::unique_ptr<MonitorLoadThread> loadThread_;
    std::unique_ptr<MeaningsJob> meaningsJob_;
    std::unique_ptr<ReportJob> reportJob_;
    QTimer timer_;
    bool running_ = false;
    bool saving_ = false;
    int printRange_ = 0; // 0 all rows, 1 the selected ones; kept between prints

    QComboBox* baud_ = nullptr;
    QLabel* baudLabel_ = nullptr;
    QCheckBox* restart_ = nullptr;
    QGroupBox* memoryGroup_ = nullptr;
    QRadioButton* small_ = nullptr;
    QRadioButton* large_ = nullptr;
    QLabel* memoryHint_ = nullptr;
    QLabel* lights_[3] = {};
    QProgressBar* activity_ = nullptr;
    QLineEdit* received_ = nullptr;
    QLineEdit* shown_ = nullptr;
    QLineEdit* errors_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QRadioButton* master_ = nullptr;
    QRadioButton* slave_ = nullptr;
    QLineEdit* pathField_ = nullptr;
    QLineEdit* dateField_ = nullptr;
    QProgressBar* loadProgress_ = nullptr;
    QLabel* loadLabel_ = nullptr;
    QPushButton* loadCancel_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QCheckBox* meaningShown_ = nullptr;
    QGroupBox* findingsGroup_ = nullptr;
    QListWidget* findings_ = nullptr;
    QCheckBox* folded_ = nullptr;
    QComboBox* deviceFilter_ = nullptr;
    QComboBox* commandFilter_ = nullptr;
    QCheckBox* findingsOnly_ = nullptr;
    QTableWidget* statisticsTable_ = nullptr;
    std::vector<std::uint32_t> findingRows_;
    std::vector<QWidget*> dataControls_;
    std::vector<QGroupBox*> groups_;
};

} // namespace tolvan::monitor::ui
