#include "app/ui/c_about_dlg.h"

#include "app/about_box.h"
#include "kit/ui/ctrl_id.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvan::app::ui {
namespace {
constexpr int kStaticText = -1; // static texts have no id of their own
} // namespace

CAboutDlg::CAboutDlg(ProgramContext& context, QWidget* parent)
    : BusDialog(context.bus, parent), portName_(context.state.Settings.Comport) {
    const AboutView view = MakeAboutView(context.state, context.version);
    setWindowTitle(QString::fromStdString(view.caption));
    const QIcon icon(QStringLiteral(":/tolvan/tolvan.png"));
    setWindowIcon(icon);

    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(48, 48));
    SetCtrlId(picture, kStaticText);
    auto* product = new QLabel(QString::fromStdString(view.productLine), this);
    SetCtrlId(product, 1727);
    auto* version = new QLabel(QString::fromStdString(view.versionLine), this);
    SetCtrlId(version, 1649);
    QFont versionFont(QStringLiteral("Times New Roman"));
    versionFont.setPixelSize(22);
    versionFont.setWeight(QFont::DemiBold);
    versionFont.setItalic(true);
    version->setFont(versionFont);
    QPalette red = version->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::red);
    version->setPalette(red);
    version->setAttribute(Qt::WA_TranslucentBackground);
    auto* maker = new QLabel(QStringLiteral("Service and test tool for the payment peripherals of vending "
                                            "machines\nCopyright \u00A9 the Tolvan developers"),
                             this);
    SetCtrlId(maker, kStaticText);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetCtrlId(ok, 1);
    ok->setPalette(red);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });

    auto* text = new QVBoxLayout;
    text->addWidget(product);
    text->addWidget(version);
    text->addWidget(maker);
    auto* layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0, Qt::AlignTop);
    layout->addLayout(text, 0, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setHorizontalSpacing(16);
}

void CAboutDlg::showEvent(QShowEvent* event) {
    BusDialog::showEvent(event);
    if (!greeted_) {
        greeted_ = true;
        const std::string port = portName_;
        runOnBus([port](mdb::Bus& bus) { AboutBoxOpened(bus.link, port); });
    }
}

void CAboutDlg::accept() {
    closeAfterBus(QDialog::Accepted);
}

void CAboutDlg::closeOnBus(mdb::Bus& bus) {
    AboutBoxClosed(bus.link);
}

} // namespace tolvan::app::ui
