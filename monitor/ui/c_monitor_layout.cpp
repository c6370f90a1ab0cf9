// The controls of the monitor dialog, their texts and the options they start with.
#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "monitor/row_builder.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/monitor_pictures.h"
#include "monitor/ui/monitor_table_model.h"
#include "monitor/ui/monitor_table_view.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace tolvan::monitor::ui {
namespace {

QPushButton* Button(QWidget* parent, int id) {
    auto* button = new QPushButton(parent);
    app::ui::SetCtrlId(button, id);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* Field(QWidget* parent, int id) {
    auto* field = new QLineEdit(parent);
    app::ui::SetCtrlId(field, id);
    field->setReadOnly(true);
    return field;
}

QGroupBox* Group(QWidget* parent, int id) {
    auto* group = new QGroupBox(parent);
    app::ui::SetCtrlId(group, id);
    return group;
}

} // namespace

QLayout* CMonitor::buildTitles() {
    auto* titles = new QHBoxLayout;
    for (const QPixmap& picture : TitlePictures(variant_)) {
        auto* label = new QLabel(this);
        label->setPixmap(picture);
        label->setObjectName(QStringLiteral("title"));
        titles->addWidget(label);
    }
    titles->addStretch();

    return titles;
}

void CMonitor::buildTable() {
    model_ = new MonitorTableModel(display_, this);
    model_->setGerman(context_.state.Settings.Language == 1);
    table_ = new MonitorTableView(this);
    app::ui::SetCtrlId(table_, 1597);
    table_->setRowModel(model_);
    table_->setMinimumSize(640, 360);
    table_->onMarkClicked = [this](std::size_t row) { markClicked(row); };
    table_->onCopy = [this] { copySelection(); };
}

// Loading: the bar, its label and the way out, shown only while a file loads.
QLayout* CMonitor::buildLoadRow() {
    const bool german = context_.state.Settings.Language == 1;
    loadProgress_ = new QProgressBar(this);
    app::ui::SetCtrlId(loadProgress_, 2121);
    loadProgress_->setRange(0, 100);
    loadLabel_ = new QLabel(this);
    app::ui::SetCtrlId(loadLabel_, 2122);
    loadCancel_ = Button(this, 2126);
    loadCancel_->setText(german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
    auto* loadRow = new QHBoxLayout;
    loadRow->addWidget(loadLabel_);
    loadRow->addWidget(loadProgress_, 1);
    loadRow->addWidget(loadCancel_);
    for (QWidget* w : {static_cast<QWidget*>(loadProgress_), static_cast<QWidget*>(loadLabel_),
                       static_cast<QWidget*>(loadCancel_)}) {
        w->hide();
    }
    return loadRow;
}

// Basic settings: baud rate, automatic restart, memory size.
QGroupBox* CMonitor::buildBasicSettings() {
    const bool german = context_.state.Settings.Language == 1;
    auto* basic = Group(this, 2119);
    baudLabel_ = new QLabel(QStringLiteral("Baudrate :"), basic);
    baud_ = new QComboBox(basic);
    app::ui::SetCtrlId(baud_, 1735);
    baud_->addItems({QStringLiteral("9600"), QStringLiteral("19200")});
    if (variant_ == MonitorVariant::Jvi) {
        baud_->addItem(QStringLiteral("4800"));
        baud_->setCurrentIndex(2);
    }
    const bool mdb = variant_ == MonitorVariant::Mdb;
    baud_->setEnabled(mdb);
    baudLabel_->setEnabled(mdb);
    restart_ = new QCheckBox(basic);
    app::ui::SetCtrlId(restart_, 2116);
    memoryGroup_ = Group(basic, 2123);
    small_ = new QRadioButton(QStringLiteral("50KB"), memoryGroup_);
    app::ui::SetCtrlId(small_, 2124);
    large_ = new QRadioButton(QStringLiteral("100KB"), memoryGroup_);
    app::ui::SetCtrlId(large_, 2125);
    memoryHint_ = new QLabel(memoryGroup_);
    memoryHint_->setPixmap(MemoryHintPicture(german));
    memoryHint_->setObjectName(german ? QStringLiteral("picture466") : QStringLiteral("picture465"));
    auto* memoryLayout = new QVBoxLayout(memoryGroup_);
    memoryLayout->addWidget(small_);
    memoryLayout->addWidget(large_);
    memoryLayout->addWidget(memoryHint_);
    auto* basicLayout = new QGridLayout(basic);
    basicLayout->addWidget(baudLabel_, 0, 0);
    basicLayout->addWidget(baud_, 0, 1);
    basicLayout->addWidget(restart_, 1, 0, 1, 2);
    basicLayout->addWidget(memoryGroup_, 2, 0, 1, 2);
    const bool longTerm = context_.state.Settings.Monitor == 2;
    restart_->setEnabled(longTerm);
    memoryGroup_->setEnabled(longTerm);
    memoryHint_->setVisible(longTerm);
    connect(restart_, &QCheckBox::toggled, this, [this](bool on) { setOption(kOptionAutoRestart, on); });
    connect(small_, &QRadioButton::clicked, this, [this] { setOption(kOptionLargeHalves, false); });
    connect(large_, &QRadioButton::clicked, this, [this] { setOption(kOptionLargeHalves, true); });
    return basic;
}

// Monitor status: the lights and the activity indicator.
QGroupBox* CMonitor::buildStatus() {
    auto* status = Group(this, 1616);
    auto* statusLayout = new QHBoxLayout(status);
    const int lightIds[3] = {1586, 1587, 1588};
    const Light lights[3] = {Light::Idle, Light::Receiving, Light::Fault};
    for (int i = 0; i < 3; ++i) {
        lights_[i] = new QLabel(status);
        app::ui::SetCtrlId(lights_[i], lightIds[i]);
        lights_[i]->setPixmap(LightPicture(lights[i]));
        statusLayout->addWidget(lights_[i]);
    }
    activity_ = new QProgressBar(status);
    app::ui::SetCtrlId(activity_, 1605);
    activity_->setRange(0, 100);
    activity_->setTextVisible(false);
    statusLayout->addWidget(activity_, 1);
    return status;
}

QGroupBox* CMonitor::buildCommands() {
    auto* commands = Group(this, 1524);
    start_ = Button(commands, 1585);
    start_->setText(QStringLiteral("&Start"));
    stop_ = Button(commands, 1589);
    stop_->setText(QStringLiteral("S&top"));
    clear_ = Button(commands, 1590);
    auto* commandLayout = new QVBoxLayout(commands);
    commandLayout->addWidget(start_);
    commandLayout->addWidget(stop_);
    commandLayout->addWidget(clear_);
    connect(start_, &QPushButton::clicked, this, [this] { start(); });
    connect(stop_, &QPushButton::clicked, this, [this] { stop(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clearData(); });
    return commands;
}

QGroupBox* CMonitor::buildFile() {
    const bool german = context_.state.Settings.Language == 1;
    auto* file = Group(this, 1523);
    save_ = Button(file, 1433);
    loadButton_ = Button(file, 1434);
    print_ = Button(file, 1601);
    pdf_ = Button(file, 2207);
    pdf_->setText(german ? QStringLiteral("Als P&DF") : QStringLiteral("As P&DF"));
    auto* fileLayout = new QVBoxLayout(file);
    fileLayout->addWidget(save_);
    fileLayout->addWidget(loadButton_);
    fileLayout->addWidget(print_);
    fileLayout->addWidget(pdf_);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(loadButton_, &QPushButton::clicked, this, [this] { load(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(pdf_, &QPushButton::clicked, this, [this] { exportPdfAsked(); });
    connect(loadCancel_, &QPushButton::clicked, this, [this] { cancelLoad(); });
    return file;
}

QGroupBox* CMonitor::buildStatistics() {
    const bool german = context_.state.Settings.Language == 1;
    auto* statistics = Group(this, 1522);
    received_ = Field(statistics, 1607);
    shown_ = Field(statistics, 1595);
    errors_ = Field(statistics, 1596);
    auto* statisticsLayout = new QGridLayout(statistics);
    statisticsLayout->addWidget(
        new QLabel(german ? QStringLiteral("Bytes empfangen") : QStringLiteral("Bytes received"), statistics),
        0, 0);
    statisticsLayout->addWidget(received_, 0, 1);
    statisticsLayout->addWidget(
        new QLabel(german ? QStringLiteral("Bytes angezeigt") : QStringLiteral("Bytes shown"), statistics), 1,
        0);
    statisticsLayout->addWidget(shown_, 1, 1);
    statisticsLayout->addWidget(
        new QLabel(german ? QStringLiteral("Fehler") : QStringLiteral("Errors"), statistics), 2, 0);
    statisticsLayout->addWidget(errors_, 2, 1);
    return statistics;
}

QGroupBox* CMonitor::buildSearch() {
    auto* searchGroup = Group(this, 1620);
    auto* searchLabel = new QLabel(searchGroup);
    app::ui::SetCtrlId(searchLabel, 1619);
    searchText_ = new QLineEdit(searchGroup);
    app::ui::SetCtrlId(searchText_, 1594);
    auto* go = Button(searchGroup, 1604);
    auto* next = Button(searchGroup, 1606);
    master_ = new QRadioButton(QStringLiteral("Master"), searchGroup);
    app::ui::SetCtrlId(master_, 1617);
    slave_ = new QRadioButton(QStringLiteral("Slave"), searchGroup);
    app::ui::SetCtrlId(slave_, 1618);
    master_->setChecked(true);
    auto* searchLayout = new QGridLayout(searchGroup);
    searchLayout->addWidget(searchLabel, 0, 0);
    searchLayout->addWidget(searchText_, 0, 1, 1, 3);
    searchLayout->addWidget(master_, 1, 0);
    searchLayout->addWidget(slave_, 1, 1);
    searchLayout->addWidget(go, 1, 2);
    searchLayout->addWidget(next, 1, 3);
    connect(go, &QPushButton::clicked, this, [this] { search(false); });
    connect(next, &QPushButton::clicked, this, [this] { search(true); });
    dataControls_.insert(dataControls_.end(), {searchText_, go, next, master_, slave_});
    return searchGroup;
}

// Marks and remarks.
QGroupBox* CMonitor::buildMarks() {
    auto* marksGroup = Group(this, 1696);
    auto* marks = new QGridLayout(marksGroup);
    auto* marksLabel = new QLabel(this);
    app::ui::SetCtrlId(marksLabel, 1699);
    auto* up = Button(this, 1700);
    up->setText(QStringLiteral("\u25b2"));
    auto* down = Button(this, 1653);
    down->setText(QStringLiteral("\u25bc"));
    auto* upLabel = new QLabel(this);
    app::ui::SetCtrlId(upLabel, 1701);
    auto* downLabel = new QLabel(this);
    app::ui::SetCtrlId(downLabel, 1702);
    auto* clearMarks = Button(this, 1704);
    auto* remarksLabel = new QLabel(this);
    app::ui::SetCtrlId(remarksLabel, 1703);
    auto* remarks = Button(this, 1698);
    marks->addWidget(marksLabel, 0, 0);
    marks->addWidget(up, 0, 1);
    marks->addWidget(upLabel, 0, 2);
    marks->addWidget(down, 1, 1);
    marks->addWidget(downLabel, 1, 2);
    marks->addWidget(clearMarks, 0, 3);
    marks->addWidget(remarksLabel, 2, 0);
    marks->addWidget(remarks, 2, 1, 1, 2);
    connect(up, &QPushButton::clicked, this, [this] { jumpToMark(true); });
    connect(down, &QPushButton::clicked, this, [this] { jumpToMark(false); });
    connect(clearMarks, &QPushButton::clicked, this, [this] {
        display_.clearMarks();
        model_->marksChanged();
    });
    connect(remarks, &QPushButton::clicked, this, [this] { editRemarks(); });
    dataControls_.insert(dataControls_.end(), {remarks, up, down, clearMarks});
    return marksGroup;
}

void CMonitor::buildControls() {
    QLayout* titles = buildTitles();
    buildTable();
    QLayout* loadRow = buildLoadRow();
    QGroupBox* basic = buildBasicSettings();
    QGroupBox* status = buildStatus();
    QGroupBox* commands = buildCommands();
    QGroupBox* file = buildFile();
    QGroupBox* statistics = buildStatistics();
    QGroupBox* searchGroup = buildSearch();
    QGroupBox* marksGroup = buildMarks();
    QGroupBox* findingsGroup = buildFindings();

    pathField_ = Field(this, 2205);
    dateField_ = Field(this, 2206);
    pathField_->hide();
    dateField_->hide();

    auto* exitButton = Button(this, 1);
    connect(exitButton, &QPushButton::clicked, this, [this] { exit(); });

    groups_ = {basic, status, commands, file, statistics, searchGroup};

    auto* side = new QVBoxLayout;
    side->addWidget(status);
    side->addWidget(commands);
    side->addWidget(file);
    side->addWidget(statistics);
    side->addWidget(basic);
    side->addStretch();
    side->addWidget(exitButton);
    auto* centre = new QVBoxLayout;
    centre->addLayout(titles);
    centre->addWidget(table_, 1);
    centre->addWidget(findingsGroup);
    centre->addLayout(loadRow);
    auto* fields = new QHBoxLayout;
    fields->addWidget(dateField_);
    fields->addWidget(pathField_, 1);
    centre->addLayout(fields);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(searchGroup, 1);
    bottom->addWidget(marksGroup);
    centre->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(centre, 1);
    layout->addLayout(side);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { copySelection(); });
}

void CMonitor::fitColumns() {
    // Each column as wide as its longest text and its heading; the meaning column takes the rest.
    const auto chars = [this](int n) {
        return table_->fontMetrics().horizontalAdvance(QString(n + 2, QLatin1Char('0')));
    };
    int columns = 0;
    const auto fit = [&](int column, int n) {
        table_->setColumnWidth(column,
                               std::max(chars(n), table_->horizontalHeader()->sectionSizeHint(column)));
        columns += table_->columnWidth(column);
    };
    fit(0, LongestLineChars(variant_));
    fit(1, LongestLineChars(variant_));
    fit(2, 9);  // "33546 ms"
    fit(3, 1);  // a mark number
    fit(4, 12); // "mmm:ss,mmm"
    if (!table_->isColumnHidden(MonitorTableModel::kMeaningColumn)) {
        columns += chars(meaningChars_);
    }
    // The window opens (and a recording's meanings widen it, up to the screen) with every column
    // in sight: no horizontal scroll bar hides the meaning behind the times.
    table_->setWidthHint(columns + table_->verticalScrollBar()->sizeHint().width() +
                         2 * table_->frameWidth());
    const int missing = table_->sizeHint().width() - table_->width();
    if (isVisible() && missing > 0 && screen() != nullptr) {
        const int room = screen()->availableGeometry().width() - frameGeometry().width();
        resize(width() + std::min(missing, std::max(room, 0)), height());
    }
}

void CMonitor::applyTexts() {
    setWindowTitle(QStringLiteral("   ") + text(129));
    model_->setHeadings(
        {text(130), text(131), text(132), text(133), text(134),
         context_.state.Settings.Language == 1 ? QStringLiteral("Bedeutung") : QStringLiteral("Meaning")});
    fitColumns();
    const std::pair<int, int> texts[] = {{1616, 135}, {1433, 136}, {1434, 137}, {1601, 138}, {1590, 139},
                                         {1523, 140}, {1524, 141}, {1522, 142}, {1620, 143}, {1619, 144},
                                         {1604, 145}, {1606, 146}, {1703, 147}, {1696, 149}, {1699, 149},
                                         {1701, 150}, {1702, 151}, {1698, 152}, {1704, 153}, {1, 4},
                                         {2119, 195}, {2116, 480}, {2122, 231}};
    for (const auto& [id, n] : texts) {
        const QString t = text(n);
        if (auto* group = app::ui::FindByCtrlId<QGroupBox>(this, id)) {
            group->setTitle(t);
        } else if (auto* button = app::ui::FindByCtrlId<QAbstractButton>(this, id)) {
            button->setText(t);
        } else if (auto* label = app::ui::FindByCtrlId<QLabel>(this, id)) {
            label->setText(t);
        }
    }
    memoryGroup_->setTitle(context_.state.Settings.Language == 1 ? QString::fromUtf8("Speichergröße")
                                                                 : QStringLiteral("Memory size"));
}

void CMonitor::applyOptions() {
    const int options = context_.state.Settings.Monrestart;
    const bool restart = options == 1 || options > 2 || options < 0;
    const bool large = options >= 2 || options < 0;
    const QSignalBlocker blockRestart(restart_);
    restart_->setChecked(restart);
    (large ? large_ : small_)->setChecked(true);
}

} // namespace tolvan::monitor::ui
