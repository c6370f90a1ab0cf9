/*
 * Carries a settings transfer through to its end behind a small window. Each tick lets the
 * SettingsTransfer do its work with the bus; render() then draws the view that came of it and asks
 * for the next tick, so the chain lasts only while a view brings a timer value above zero. A
 * Closed view accepts the dialog without a click, a Failed one swaps the waiting text for the
 * table, the result and the OK button.
 */
#include "service/ui/settings/c_send_data.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "service/ui/settings/settings_file_dialog.h"

#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvan::service::ui {
namespace {

constexpr int kTextFailedTable = 547; // "Table %1 was not written (%2)."
constexpr int kTextMixedTables = 548; // the changer may hold old and new tables

} // namespace

// The base class gets its callbacks before transfer_ exists, so the first tick is asked for in the
// body, once the widgets render() touches are made. The step holds its own shared pointer and
// keeps the transfer alive while it runs.
CSendData::CSendData(app::ui::ProgramContext& context, const SettingsFamily& family, QWidget* parent)
    : TickingDialog(
          context.bus, parent, [this] { return transfer_->view(); },
          [this](SettingsTransfer::View& v) { render(v); },
          [this] { return Step([transfer = transfer_](mdb::Bus& bus) { transfer->tick(bus); }); }),
      context_(context), transfer_(std::make_shared<SettingsTransfer>(family)) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + Q(app::MainText(context.state, 169)));
    auto* layout = new QVBoxLayout(this);
    wait_ = new QLabel(Q(app::MainText(context.state, 170)), this);
    complete_ = new QLabel(Q(app::MainText(context.state, 171)), this);
    error_ = new QLabel(Q(app::MainText(context.state, 172)), this);
    detail_ = new QLabel(this);
    detail_->setWordWrap(true);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 60);
    progress_->setValue(10);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    app::ui::SetCtrlId(wait_, 1434);
    app::ui::SetCtrlId(complete_, 1435);
    app::ui::SetCtrlId(error_, 1436);
    app::ui::SetCtrlId(detail_, 1437);
    app::ui::SetCtrlId(progress_, 1438);
    app::ui::SetCtrlId(ok_, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{wait_, complete_, error_, detail_, progress_}) {
        layout->addWidget(w);
    }
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    complete_->hide();
    error_->hide();
    detail_->hide();
    ok_->hide();
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    tickAfter(0);
    setMinimumWidth(360);
}

CSendData::~CSendData() {
    // Belongs in this body: the members the callbacks reach are destroyed before the base class
    // destructor runs.
    stopBus();
}

void CSendData::render(SettingsTransfer::View& v) {
    shown_ = v;
    progress_->setValue(v.progress);
    wait_->setVisible(v.pleaseWait);
    complete_->setVisible(v.complete);
    if (v.state == SettingsTransfer::State::Failed) {
        wait_->hide();
        complete_->hide();
        error_->setVisible(v.error);
        ok_->setVisible(v.okButton);
        detail_->setText(
            Q(app::MainText(context_.state, kTextFailedTable)).arg(v.failedTable).arg(v.failedResult) +
            QLatin1Char(' ') + Q(app::MainText(context_.state, kTextMixedTables)));
        detail_->setVisible(v.error);
    }
    // Returns before the timer check, so an accepted window asks for no further tick.
    if (v.state == SettingsTransfer::State::Closed) {
        accept();
        return;
    }
    if (v.timerMs > 0) {
        tickAfter(v.timerMs);
    }
}

} // namespace tolvan::service::ui
