#include "app/ui/c_com_search.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "kit/ui/sx_button.h"
#include "mdb/sessions.h"

#include <memory>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace tolvan::app::ui {

CComSearch::CComSearch(ProgramContext& context, QWidget* parent)
    : BusDialog(context.bus, parent), context_(context), presenter_(context.state) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    label_ = new QLabel(this);
    SetCtrlId(label_, 1651);
    status_ = new QLineEdit(this);
    status_->setReadOnly(true);
    status_->setMinimumWidth(260);
    SetCtrlId(status_, 1653);
    start_ = new CSXButton(this);
    start_->setText(QStringLiteral("Start"));
    start_->setBitmap(QImage(QStringLiteral(":/tolvan/start.png")));
    SetCtrlId(start_, 1652);
    cancel_ = new QPushButton(
        QString::fromUtf8(context.state.Settings.Language > 0 ? "&Abbrechen" : "&Cancel"), this);
    SetCtrlId(cancel_, 1654);
    cancel_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kSearchSteps);
    SetCtrlId(progress_, 1655);
    progress_->hide();
    ok_ = new QPushButton(this);
    SetCtrlId(ok_, 1);
    const int lineIds[3] = {1731, 1732, 1733};
    auto* layout = new QGridLayout(this);
    layout->addWidget(label_, 0, 0);
    layout->addWidget(status_, 0, 1);
    layout->addWidget(start_, 0, 2);
    layout->addWidget(progress_, 1, 1);
    layout->addWidget(cancel_, 1, 2);
    for (int i = 0; i < 3; ++i) {
        lines_[i] = new QLabel(this);
        SetCtrlId(lines_[i], lineIds[i]);
        layout->addWidget(lines_[i], 2 + i, 0, 1, 3);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    layout->addLayout(buttons, 5, 0, 1, 3);
    connect(start_, &QPushButton::clicked, this, [this] { startSearch(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelSearch(); });
    connect(ok_, &QPushButton::clicked, this, [this] { takeOver(); });
    render(presenter_.view());
}

CComSearch::~CComSearch() = default;

void CComSearch::render(const ComSearchView& view) {
    setWindowTitle(QString::fromStdString(view.caption));
    label_->setText(QString::fromStdString(view.label));
    status_->setText(QString::fromStdString(view.status));
    ok_->setText(QString::fromStdString(view.okText));
    lines_[0]->setText(QString::fromStdString(view.line1));
    lines_[1]->setText(QString::fromStdString(view.line2));
    lines_[2]->setText(QString::fromStdString(view.line3));
    progress_->setVisible(view.searching);
    progress_->setValue(view.progress);
    progress_->setFormat(QString::fromStdString(view.progressText));
    cancel_->setEnabled(view.searching);
}

void CComSearch::setBusy(bool busy) {
    start_->setEnabled(!busy);
    ok_->setEnabled(!busy);
}

void CComSearch::startSearch() {
    setBusy(true);
    status_->setText(QString::fromStdString(SearchingStatus(context_.state.Settings.Language)));
    cancel_->setEnabled(true);
    runOnBus([this](mdb::Bus& /*bus*/) { presenter_.start(); }, [this] { nextPort(); });
}

// One port a job: a Cancel posted meanwhile runs before the next port is tried.
void CComSearch::nextPort() {
    if (closing()) {
        return;
    }
    auto published = std::make_shared<ComSearchView>();
    auto more = std::make_shared<bool>(false);
    runOnBus(
        [this, published, more](mdb::Bus& bus) {
            *more = presenter_.step(bus.link);
            *published = presenter_.view();
        },
        [this, published, more] {
            render(*published);
            if (*more) {
                nextPort();
            } else {
                setBusy(false);
            }
        });
}

void CComSearch::cancelSearch() {
    cancel_->setEnabled(false);
    runOnBus([this](mdb::Bus& /*bus*/) { presenter_.cancel(); });
}

void CComSearch::takeOver() {
    setBusy(true);
    auto chosen = std::make_shared<SearchTakeOver>();
    runOnBus([this, chosen](mdb::Bus& /*bus*/) { *chosen = presenter_.takeOver(); },
             [this, chosen] {
                 if (ApplySearchTakeOver(context_.state, *chosen) != SaveResult::Saved) {
                     ShowMessage(nullptr, QString::fromStdString(MainText(context_.state, kSaveFailedText)),
                                 QString::fromStdString(MainText(context_.state, kErrorCaptionText)),
                                 QMessageBox::Critical);
                 }
                 closeAfterBus(QDialog::Accepted);
             });
}

void CComSearch::closeOnBus(mdb::Bus& bus) {
    searchResult_ = presenter_.closingResult();
    mdb::ClosePort(bus);
}

} // namespace tolvan::app::ui
