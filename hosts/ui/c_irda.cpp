#include "hosts/ui/c_irda.h"

#include "hosts/ui/host_artwork.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "kit/ui/sx_button.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvan::hosts::ui {
namespace {

// The display timer is checked this often; the presenter counts the 3 s on the bus clock.
constexpr int kTickMs = 100;
constexpr QSize kPictureSize{120, 80};

} // namespace

Cirda::Cirda(app::ui::ProgramContext& context, QWidget* parent)
    : TickingDialog(
          context.bus, parent, [this] { return test_.view(); }, [this](IrdaTestView& view) { render(view); },
          [this] { return Step([this](mdb::Bus& bus) { test_.tick(bus); }); }) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("Irda Test"));
    setAutoFillBackground(true);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);

    const bool german = context.state.Settings.Language > 0;
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(german ? QString::fromUtf8("IrDA-Übertragungstest: Uhrzeit und Preisliste")
                                       : QStringLiteral("IrDA transfer test: clock and price list"),
                                this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(
        german ? QString::fromUtf8("Für IrDA-Module an einer seriellen Schnittstelle (2400 Baud, DDCMP)")
               : QStringLiteral("For IrDA modules on a serial port (2400 baud, DDCMP)"),
        group));
    auto* pictures = new QHBoxLayout;
    for (const int id : {kIrdaPictureSuccess, kIrdaPictureFailure, kIrdaPictureIdle}) {
        auto* picture = new QLabel(group);
        picture->setPixmap(IrdaPicture(id, kPictureSize));
        picture->setFixedSize(kPictureSize);
        app::ui::SetCtrlId(picture, id);
        pictures->addWidget(picture);
        pictures_[id] = picture;
    }
    pictures->addStretch();
    groupLayout->addLayout(pictures);

    auto* startButton = new app::ui::CSXButton(group);
    startButton->setText(QStringLiteral("&Start"));
    start_ = startButton;
    app::ui::SetCtrlId(start_, 2098);
    status_ = new QLineEdit(group);
    status_->setReadOnly(true);
    app::ui::SetCtrlId(status_, 2099);
    auto* row = new QHBoxLayout;
    row->addWidget(start_);
    row->addWidget(status_, 1);
    groupLayout->addLayout(row);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Eingestelltes Datum :"), group));
    date_ = new QLineEdit(group);
    date_->setReadOnly(true);
    app::ui::SetCtrlId(date_, 2100);
    dateRow->addWidget(date_, 1);
    groupLayout->addLayout(dateRow);
    layout->addWidget(group);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    app::ui::SetCtrlId(ok, 1);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { reject(); });

    render(test_.view());
    connect(start_, &QPushButton::clicked, this, [this] {
        start_->setEnabled(false);
        post([this](mdb::Bus& bus) { test_.run(bus); }, [this] { start_->setEnabled(true); });
    });
    const std::string comport = context.state.Settings.Comport;
    runOnBus([this, comport](mdb::Bus& bus) { opened_ = test_.open(bus, comport); },
             [this] {
                 if (opened_ != 0) {
                     app::ui::ShowMessage(this, QString::fromLatin1(kIrdaOpenError), QStringLiteral("Error"),
                                          QMessageBox::Critical);
                     done(QDialog::Rejected);
                 }
             });
    tickEvery(kTickMs);
}

Cirda::~Cirda() {
    stopBus();
}

void Cirda::closeOnBus(mdb::Bus& bus) {
    IrdaTest::close(bus);
}

void Cirda::render(const IrdaTestView& view) {
    pictures_[kIrdaPictureSuccess]->setVisible(view.successShown);
    pictures_[kIrdaPictureFailure]->setVisible(view.failureShown);
    pictures_[kIrdaPictureIdle]->setVisible(view.idleShown);
    status_->setText(QString::fromStdString(view.status));
    date_->setText(QString::fromStdString(view.dateText));
}

} // namespace tolvan::hosts::ui
