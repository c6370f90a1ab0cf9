/*
 * Runs an end test from a window and shows how it goes. The test object is shared with the bus
 * jobs: start, stop and each tick reach it through a job holding its own copy of the pointer, so
 * the object outlives the window if a job is still pending. Results come back as an EndTestView,
 * which render() spreads over the list, progress bar, pictures and totals. render() also drives
 * the cycle: step 0 stops the ticks and frees Start and the settings, while another step keeps the
 * ticks coming until the window closes.
 */
#include "service/ui/end_test/c_automatik_test.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "mdb/sessions.h"
#include "service/ui/end_test/end_test_pictures.h"

#include <memory>
#include <string>
#include <utility>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvan::service::ui {
namespace {

constexpr int kStartId = 1652;
constexpr int kSettingsId = 1650;
constexpr int kStopId = 1651;
constexpr int kListId = 1600;
constexpr int kProgressId = 1601;
constexpr int kTotalsIds = 1700;
constexpr int kPassedPicture = 2101;
constexpr int kFailedPicture = 2102;
constexpr int kRunningPicture = 2103;
constexpr int kPictureSize = 72;
constexpr int kMoneyDecimals = 2;

// Fixed notation with two decimals, so 1.5 reads "1.50"; QString::number ignores the locale and
// writes a point.
QString Money(double value) {
    return QString::number(value, 'f', kMoneyDecimals);
}

QLineEdit* Field(int id, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(80);
    app::ui::SetCtrlId(field, id);
    return field;
}

// Each picture is drawn once and starts hidden; render() later shows the one that matches the
// view.
QLabel* Picture(EndTestPicture picture, int id, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(EndTestPicturePixmap(picture, kPictureSize));
    label->setFixedSize(kPictureSize, kPictureSize);
    label->hide();
    app::ui::SetCtrlId(label, id);
    return label;
}

} // namespace

// The base is constructed before test_, so its callbacks capture this and read test_ when they are
// called. They must not be called before the member exists.
CAutomatikTest::CAutomatikTest(app::ui::ProgramContext& context, const ProductionRecords& production,
                               OpenSettings openSettings, QWidget* parent, std::shared_ptr<EndTest> finished)
    : TickingDialog(
          context.bus, parent, [this] { return test_->view(); }, [this](EndTestView& v) { render(v); },
          [this] { return Step([test = test_](mdb::Bus& bus) { test->tick(bus); }); }),
      openSettings_(std::move(openSettings)),
      test_(finished ? std::move(finished) : std::make_shared<EndTest>(production)) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("V20 MDB - Automatischer End -Test"));
    build();
    // No bus job has run yet: the test's state is the GUI thread's to read.
    EndTestView first = test_->view();
    // Sets the buttons and pictures from the start, and fills the window with the results when a
    // finished run was handed in.
    render(first);
}

CAutomatikTest::~CAutomatikTest() {
    // Called here while the members still exist: the callbacks given to the base read test_ and
    // write to the widgets.
    stopBus();
}

void CAutomatikTest::build() {
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    list_ = new QListWidget(this);
    list_->setMinimumSize(340, 320);
    app::ui::SetCtrlId(list_, kListId);
    left->addWidget(list_, 1);
    progress_ = new QProgressBar(this);
    // QProgressBar ignores a value outside its range, so the view's progress has to be a
    // percentage.
    progress_->setRange(0, 100);
    app::ui::SetCtrlId(progress_, kProgressId);
    left->addWidget(progress_);
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* pictureRow = new QWidget(this);
    // Hidden widgets take no room in a layout; the fixed height keeps the totals below from
    // jumping when no picture is shown.
    pictureRow->setFixedHeight(kPictureSize);
    auto* pictures = new QHBoxLayout(pictureRow);
    pictures->setContentsMargins(0, 0, 0, 0);
    running_ = Picture(EndTestPicture::Running, kRunningPicture, pictureRow);
    passed_ = Picture(EndTestPicture::Passed, kPassedPicture, pictureRow);
    failed_ = Picture(EndTestPicture::Failed, kFailedPicture, pictureRow);
    for (QLabel* picture : {running_, passed_, failed_}) {
        pictures->addWidget(picture);
    }
    right->addWidget(pictureRow, 0, Qt::AlignHCenter);

    auto* totals = new QGroupBox(this);
    auto* form = new QFormLayout(totals);
    incoming_ = Field(kTotalsIds, totals);
    cashbox_ = Field(kTotalsIds + 1, totals);
    tubes_ = Field(kTotalsIds + 2, totals);
    paid_ = Field(kTotalsIds + 3, totals);
    security_ = Field(kTotalsIds + 4, totals);
    rejected_ = Field(kTotalsIds + 5, totals);
    form->addRow(QStringLiteral("Eingehender Kredit :"), incoming_);
    form->addRow(QStringLiteral("Wert in der Kasse :"), cashbox_);
    form->addRow(QStringLiteral("Wert in den Tuben :"), tubes_);
    form->addRow(QStringLiteral("Wert der ausgezahlt wurde :"), paid_);
    form->addRow(QStringLiteral("Sicherheitsbestestand :\n(ausgezahlt)"), security_);
    form->addRow(QStringLiteral("Anzahl abgewiesener Münzen :"), rejected_);
    right->addWidget(totals);
    right->addStretch();

    start_ = new QPushButton(QStringLiteral("Start Automatik Test"), this);
    app::ui::SetCtrlId(start_, kStartId);
    connect(start_, &QPushButton::clicked, this, [this] { start(); });
    settings_ = new QPushButton(QStringLiteral("E&instell."), this);
    app::ui::SetCtrlId(settings_, kSettingsId);
    connect(settings_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a handler the button does nothing.
        if (openSettings_) {
            openSettings_(this);
        }
    });
    stop_ = new QPushButton(QStringLiteral("S&top"), this);
    app::ui::SetCtrlId(stop_, kStopId);
    stop_->setEnabled(false);
    connect(stop_, &QPushButton::clicked, this, [this] { stop(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(settings_);
    buttons->addStretch();
    buttons->addWidget(stop_);
    buttons->addWidget(start_);
    right->addLayout(buttons);
    top->addLayout(right);
}

void CAutomatikTest::start() {
    // The start is merely queued below, so the buttons are locked at once against a second click.
    // The next render() sets them again from the view's step.
    start_->setEnabled(false);
    settings_->setEnabled(false);
    post([test = test_](mdb::Bus& /*bus*/) { test->start(); });
}

// Leaves the buttons alone; they change when render() gets a view with step 0.
void CAutomatikTest::stop() {
    post([test = test_](mdb::Bus& /*bus*/) { test->stop(); });
}

void CAutomatikTest::reject() {
    // Carries the text from the bus job to the completion callback, both of which run after this
    // function has returned. It stays empty when no run was under way.
    auto left = std::make_shared<std::string>();
    post(
        [test = test_, left](mdb::Bus& /*bus*/) {
            if (test->running()) {
                *left = test->changerLeftWith();
                // Comes after the text is fetched, so that the text describes the run as it stood
                // before the stop.
                test->stop();
            }
        },
        [this, left] {
            if (!left->empty()) {
                app::ui::ShowMessage(this,
                                     QStringLiteral("Endtest abgebrochen: ") + QString::fromStdString(*left),
                                     windowTitle(), QMessageBox::Warning);
            }
            // Closing waits for the completion callback, so the window stays until the run has
            // been stopped on the bus.
            BusDialog::reject();
        });
}

void CAutomatikTest::closeOnBus(mdb::Bus& bus) {
    // A run opened the changer session; the Tester leaves the VMC mode and the port closes.
    if (test_->view().picture != EndTestPicture::None) {
        // The picture is tested rather than running(), because a run that has ended keeps its
        // result picture and its session still needs ending.
        mdb::EndSession(bus);
    }
}

void CAutomatikTest::render(EndTestView& v) {
    // The list only grows during a run, newest line on top; a new run starts it again.
    if (static_cast<int>(v.lines.size()) < list_->count()) {
        list_->clear();
    }
    // With 5 lines in the view and 3 in the list, fresh is 2: lines[1] goes to the top first, then
    // lines[0] above it, which keeps the newest line first.
    const int fresh = static_cast<int>(v.lines.size()) - list_->count();
    for (int i = fresh - 1; i >= 0; --i) {
        list_->insertItem(0, QString::fromStdString(v.lines[static_cast<std::size_t>(i)]));
    }
    progress_->setVisible(v.progressVisible);
    progress_->setValue(v.progress);
    running_->setVisible(v.picture == EndTestPicture::Running);
    passed_->setVisible(v.picture == EndTestPicture::Passed);
    failed_->setVisible(v.picture == EndTestPicture::Failed);
    incoming_->setText(Money(v.incomingCredit));
    cashbox_->setText(Money(v.cashboxValue));
    tubes_->setText(Money(v.tubeValue));
    paid_->setText(Money(v.paidValue));
    security_->setText(Money(v.securityPaid));
    rejected_->setText(QString::number(v.coinsRejected));
    const bool idle = v.step == 0;
    start_->setEnabled(idle);
    stop_->setEnabled(!idle);
    settings_->setEnabled(idle);
    if (idle) {
        stopTicks();
    } else if (!closing()) {
        // Not while closing, or a late view would set the ticks going again.
        tickEvery(EndTest::kTickMs);
    }
    // Has to come last: the move empties v, which everything above reads.
    shown_ = std::move(v);
}

} // namespace tolvan::service::ui
