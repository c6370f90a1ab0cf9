#include "setup/ui/c_setup_dlg.h"

#include "kit/ui/ctrl_id.h"
#include "setup/ui/c_setup_about.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tolvan::setup::ui {
namespace {

QString colourName(const Rgb& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.red, 2, 16, QLatin1Char('0'))
        .arg(c.green, 2, 16, QLatin1Char('0'))
        .arg(c.blue, 2, 16, QLatin1Char('0'));
}

template <typename T>
T* control(T* widget, int id) {
    app::ui::SetCtrlId(widget, id);
    return widget;
}

} // namespace

CSetupDlg::CSetupDlg(SetupPlaces places, int systemLanguage, platform::RegistryStore& registry,
                     platform::Clock& clock, QWidget* parent)
    : QDialog(parent), places_(std::move(places)), script_(SetupScript::Load(places_.source / "setup.ini")),
      start_(StartSetup(script_, places_, systemLanguage)), registry_(registry), clock_(clock),
      versionLine_(ReadVersionLine(places_.source / "version.txt")) {
    setWindowTitle(QStringLiteral("Setup"));
    QLabel* logo = makeLogo();
    makeControls();
    layOut(logo);
    applyScriptColours();
    for (const std::string& line : start_.lines) {
        addLine(QString::fromStdString(line));
    }
    connectControls();
    addAboutToMenu();
    applyLanguage();
}

// The script's logo beside the text, from logo.bmp or logo.png in the source folder.
QLabel* CSetupDlg::makeLogo() {
    auto* logo = control(new QLabel(this), 1006);
    QPixmap picture;
    for (const char* name : {"logo.bmp", "logo.png"}) {
        if (picture.isNull()) {
            picture.load(QString::fromStdString((places_.source / name).string()));
        }
    }
    if (!picture.isNull()) {
        logo->setPixmap(picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return logo;
}

void CSetupDlg::makeControls() {
    info_ = control(new QLabel(this), 1000);
    info_->setWordWrap(true);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    languageLabel_ = control(new QLabel(tr("Language:"), this), 1001);
    languages_ = control(new QComboBox(this), 1002);
    for (const ScriptLanguage& lang : start_.languages) {
        languages_->addItem(QString::fromStdString(lang.name));
    }
    languages_->setCurrentIndex(start_.selected ? static_cast<int>(*start_.selected) : -1);
    directoryLabel_ = control(new QLabel(tr("Directory:"), this), 1007);
    directory_ = control(new QLineEdit(this), 1003);
    browse_ = control(new QPushButton(QStringLiteral("..."), this), 1004);
    const bool optDir = script_.value("INSTALL", "OPTDIR") == "1";
    // The destination changes only through the browse button: the installed uninstaller finds it
    // again as DIR below the chosen folder.
    directory_->setReadOnly(true);
    directory_->setEnabled(optDir);
    browse_->setEnabled(optDir);
    if (start_.destination) {
        directory_->setText(QString::fromStdString(start_.destination->string()));
    }
    messages_ = control(new QListWidget(this), 1005);
    messages_->setTextElideMode(Qt::ElideRight);
    messages_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    progress_ = control(new QProgressBar(this), 1008);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->hide();
    abort_ = control(new QPushButton(tr("&Abort"), this), 2);
    startButton_ = control(new QPushButton(tr("&Start"), this), 1);
    startButton_->setDefault(true);
    startButton_->setEnabled(start_.destination.has_value());
}

void CSetupDlg::layOut(QLabel* logo) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(logo, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(info_, 0, 1, 1, 3);
    grid->addWidget(languageLabel_, 1, 1);
    grid->addWidget(languages_, 1, 2, 1, 2);
    grid->addWidget(directoryLabel_, 2, 0);
    grid->addWidget(directory_, 2, 1, 1, 2);
    grid->addWidget(browse_, 2, 3);
    grid->addWidget(messages_, 3, 0, 1, 4);
    grid->addWidget(progress_, 4, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton_);
    buttons->addWidget(abort_);
    grid->addLayout(buttons, 5, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    resize(560, 420);
}

void CSetupDlg::applyScriptColours() {
    // Few colours cannot show the script's: black on grey then.
    const bool fewColours = screen() != nullptr && screen()->depth() <= 8;
    const QString text = fewColours ? QStringLiteral("#000000") : colourName(script_.textColour());
    const QString back = fewColours ? QStringLiteral("#c0c0c0") : colourName(script_.backgroundColour());
    setStyleSheet(QStringLiteral("QListWidget, QPushButton { color: %1; background: %2; }"
                                 "QPushButton:disabled { color: palette(mid); }")
                      .arg(text, back));
}

void CSetupDlg::connectControls() {
    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, [this] { progress_->setValue((progress_->value() + 1) % 100); });
    connect(languages_, &QComboBox::currentIndexChanged, this, [this](int) { applyLanguage(); });
    connect(startButton_, &QPushButton::clicked, this, &CSetupDlg::start);
    connect(this, &CSetupDlg::lineAdded, this, &CSetupDlg::addLine, Qt::QueuedConnection);
    connect(
        this, &CSetupDlg::runEnded, this, [this](int, const QString& closeText) { endRun(closeText); },
        Qt::QueuedConnection);
    connect(abort_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, &CSetupDlg::browse);
    chooseFolder_ = [](QWidget* owner, const QString& current) {
        return QFileDialog::getExistingDirectory(owner, QString(), current);
    };
}

void CSetupDlg::addAboutToMenu() {
    // The window's menu (its context menu here): a separator and the About box.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    auto* about = new QAction(QStringLiteral("Inf&o \u00fcber ..."), this);
    app::ui::SetCtrlId(about, 101);
    connect(about, &QAction::triggered, this, &CSetupDlg::showAbout);
    addAction(about);
}

CSetupDlg::~CSetupDlg() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void CSetupDlg::reject() {
    if (!worker_.joinable()) {
        QDialog::reject();
    }
}

void CSetupDlg::selectLanguage(int index) {
    languages_->setCurrentIndex(index);
}

void CSetupDlg::applyLanguage() {
    const int index = languages_->currentIndex();
    if (index < 0) {
        return; // no language: the window keeps its own texts
    }
    const LanguageTexts t =
        script_.texts(start_.languages[static_cast<std::size_t>(index)].name, versionLine_);
    const auto set = [](const std::optional<std::string>& value, auto apply) {
        if (value) {
            apply(QString::fromStdString(*value));
        }
    };
    set(t.title, [this](const QString& s) { setWindowTitle(s); });
    set(t.info, [this](const QString& s) { info_->setText(s); });
    set(t.languageLabel, [this](const QString& s) { languageLabel_->setText(s); });
    set(t.directoryLabel, [this](const QString& s) { directoryLabel_->setText(s); });
    set(t.cancel, [this](const QString& s) { abort_->setText(s); });
    set(t.start, [this](const QString& s) { startButton_->setText(s); });
}

void CSetupDlg::browse() {
    if (worker_.joinable() || finished_) {
        return;
    }
    const QString chosen = chooseFolder_(this, QString::fromStdString(places_.prefix.string()));
    if (chosen.isEmpty()) {
        return;
    }
    std::string error;
    const std::filesystem::path prefix = chosen.toStdString();
    const auto destination = DestinationBelow(script_, prefix, error);
    if (!destination) {
        addLine(QString::fromStdString(error));
        return;
    }
    places_.prefix = prefix;
    start_.destination = destination;
    directory_->setText(QString::fromStdString(destination->string()));
    startButton_->setEnabled(true);
}

void CSetupDlg::showAbout() {
    auto* about = new CSetupAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void CSetupDlg::addLine(const QString& line) {
    messages_->addItem(line);
    messages_->scrollToBottom();
}

void CSetupDlg::start() {
    if (!start_.destination || worker_.joinable()) {
        return;
    }
    startButton_->setEnabled(false);
    abort_->setEnabled(false);
    browse_->setEnabled(false);
    languages_->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    tick_->start();
    const int index = languages_->currentIndex();
    const auto language =
        index >= 0 ? std::optional<std::string>(start_.languages[static_cast<std::size_t>(index)].name)
                   : std::nullopt;
    worker_ = std::thread([this, language] {
        const SetupOutcome outcome =
            RunSetup(script_, places_, *start_.destination, language, registry_, clock_,
                     [this](const std::string& line) { Q_EMIT lineAdded(QString::fromStdString(line)); });
        Q_EMIT runEnded(outcome.error, QString::fromStdString(outcome.closeText));
    });
}

void CSetupDlg::endRun(const QString& closeText) {
    if (worker_.joinable()) {
        worker_.join();
    }
    tick_->stop();
    progress_->hide();
    abort_->setText(closeText);
    abort_->setEnabled(true);
    finished_ = true;
}

} // namespace tolvan::setup::ui
