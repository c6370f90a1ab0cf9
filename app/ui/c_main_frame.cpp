#include "app/ui/c_main_frame.h"

#include "app/command_ids.h"
#include "app/device_change.h"
#include "app/language_switch.h"
#include "app/menu_state.h"
#include "app/settings_commands.h"
#include "app/settings_notice.h"
#include "app/text_tables.h"
#include "app/ui/c_about_dlg.h"
#include "app/ui/c_child_view.h"
#include "app/ui/c_com_search.h"
#include "app/vmc_settings_of.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "kit/ui/qt_language.h"
#include "platform/debug_output.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStatusBar>

namespace tolvan::app::ui {
namespace {

constexpr int kErrorCaption = 81;
constexpr int kInfoCaption = 74;
// Without a window manager showMaximized() keeps the window's own size, and an unsized window
// shrinks to its view's hint.
constexpr QSize kDefaultSize{800, 560};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CMainFrame::CMainFrame(ProgramContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), worker_(context.bus) {
    previousWorker_ = worker_.makeCurrent();
    setWindowTitle(QStringLiteral("Tolvan"));
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    view_ = new CChildView(this);
    view_->onKey = [this](char key) {
        // A key whose tool is not built is refused: the timer would stop for a dialog that never
        // opens, and the launcher would wait for a focus change that never comes.
        if (const int code = LauncherCode(key, context_.state.ProgramMode, built()); code != 0) {
            context_.state.PendingDialog = code;
        }
    };
    view_->onRightClick = [this] {
        if (const QAction* changer = action(cmd::kChangerSimulator);
            changer != nullptr && changer->isEnabled()) {
            runCommand(cmd::kChangerSimulator);
        }
    };
    setCentralWidget(view_);
    resize(kDefaultSize);
    buildMenus();
    buildStatusBar();
    updateMenuStates();
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    watchDevices();
}

CMainFrame::~CMainFrame() {
    BusWorker::restoreCurrent(previousWorker_);
}

void CMainFrame::buildMenus() {
    for (const MenuNode& top : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString());
        translatable_.emplace_back(&top, menu->menuAction());
        popups_.push_back(menu);
        addMenuNodes(menu, top.children);
    }
    translateMenus();
}

void CMainFrame::addMenuNodes(QMenu* menu, const std::vector<MenuNode>& nodes) {
    connect(menu, &QMenu::aboutToShow, this, [this] { updateMenuStates(); });
    connect(menu, &QMenu::aboutToHide, this, [this] { showIdleText(); });
    for (const MenuNode& node : nodes) {
        if (node.separator()) {
            menu->addSeparator();
        } else if (!node.children.empty()) {
            QMenu* sub = menu->addMenu(QString());
            translatable_.emplace_back(&node, sub->menuAction());
            addMenuNodes(sub, node.children);
        } else {
            QAction* item = menu->addAction(QString());
            SetCtrlId(item, node.id);
            translatable_.emplace_back(&node, item);
            actions_[node.id] = item;
            const int id = node.id;
            connect(item, &QAction::triggered, this, [this, id] {
                runCommand(id);
                updateMenuStates(); // Qt flips a checkable entry itself; the state decides
            });
            connect(item, &QAction::hovered, this, [this, id] { showHint(id); });
        }
    }
}

void CMainFrame::translateMenus() {
    const int language = context_.state.Settings.Language;
    for (const auto& [node, item] : translatable_) {
        item->setText(Text(std::string(MenuText(*node, language))));
    }
    if (comxRenamed_) {
        renameComx();
    }
}

void CMainFrame::buildStatusBar() {
    messagePane_ = new QLabel(statusBar());
    SetCtrlId(messagePane_, 103);
    statusBar()->addWidget(messagePane_, 1);
    const auto pane = [this](const QString& text, int id, bool lit) {
        auto* label = new QLabel(text, statusBar());
        SetCtrlId(label, id);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setEnabled(lit); // keyboard lock states are not read: the indicators stay unlit
        statusBar()->addPermanentWidget(label);
    };
    pane(QStringLiteral("Tolvan"), 61204, true);
    pane(QStringLiteral("CAP"), 59137, false);
    pane(QStringLiteral("NUM"), 59138, false);
    pane(QStringLiteral("SCRL"), 59139, false);
    // A problem with the settings file is told once, in place of the idle text, with its path.
    const std::string notice = SettingsNotice(context_.state.SettingsFileCheck);
    messagePane_->setText(Text(notice.empty() ? MainText(context_.state, kIdleText) : notice));
}

QAction* CMainFrame::action(int commandId) const {
    const auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* CMainFrame::popup(int position) const {
    return position >= 0 && static_cast<std::size_t>(position) < popups_.size()
               ? popups_[static_cast<std::size_t>(position)]
               : nullptr;
}

QString CMainFrame::messagePane() const {
    return messagePane_->text();
}

void CMainFrame::updateMenuStates() {
    const auto wired = [this](int id) { return CommandOpensBuiltTool(id, built()); };
    for (const auto& [id, item] : actions_) {
        if (id == cmd::kStatusBar) {
            item->setCheckable(true);
            item->setChecked(!statusBar()->isHidden());
            continue;
        }
        const MenuItemState state = EvaluateMenuItem(context_.state, id, wired);
        item->setEnabled(state.enabled);
        item->setCheckable(state.checkable);
        item->setChecked(state.checked);
    }
}

void CMainFrame::showHint(int commandId) {
    if (const int text = HintTextForCommand(commandId); text != 0) {
        messagePane_->setText(Text(MainText(context_.state, text)));
    }
}

void CMainFrame::showIdleText() {
    if (messagePane_->text().size() > 6 || languageSwitched_) {
        messagePane_->setText(Text(MainText(context_.state, kIdleText)));
        languageSwitched_ = false;
    }
}

void CMainFrame::showMainText(int text, int caption, bool error) {
    ShowMessage(this, Text(MainText(context_.state, text)), Text(MainText(context_.state, caption)),
                error ? QMessageBox::Critical : QMessageBox::Information);
}

void CMainFrame::reportSave(SaveResult saved) {
    if (saved != SaveResult::Saved) {
        ShowMessage(nullptr, Text(MainText(context_.state, kSaveFailedText)),
                    Text(MainText(context_.state, kErrorCaptionText)), QMessageBox::Critical);
    }
}

void CMainFrame::runCommand(int commandId) {
    switch (commandId) {
    case cmd::kExit:
        close();
        return;
    case cmd::kEnglish:
        switchLanguage(0);
        return;
    case cmd::kGerman:
        switchLanguage(1);
        return;
    case cmd::kStatusBar:
        statusBar()->setHidden(!statusBar()->isHidden());
        updateMenuStates();
        return;
    case cmd::kSearchDevice:
        openSearch();
        return;
    case cmd::kAbout:
        openAbout();
        return;
    default:
        break;
    }
    if (const auto saved = ApplySettingsCommand(context_.state, commandId)) {
        reportSave(*saved);
        updateMenuStates();
        return;
    }
    if (const auto request = ToolForCommand(commandId)) {
        openTool(*request);
    }
}

void CMainFrame::switchLanguage(int language) {
    const bool german = context_.state.Settings.Language > 0;
    if ((language > 0) == german) {
        return; // that language is checked already
    }
    languageSwitched_ = true;
    const SaveResult saved = SwitchLanguage(context_.state, language);
    FollowProgramLanguage(context_.state.Settings.Language > 0);
    translateMenus();
    updateMenuStates();
    reportSave(saved);
    showIdleText();
}

void CMainFrame::renameComx() {
    comxRenamed_ = true;
    if (QAction* comx = action(cmd::kComx)) {
        comx->setText(Text(ComxMenuText(context_.state.ComxNumber)));
    }
}

void CMainFrame::tick() {
    const TickActions actions = ticker_.tick(context_.state);
    if (actions.stopTimer) {
        timer_.stop();
    }
    if (actions.pendingCode != 0) {
        if (const auto request = ToolForPendingCode(actions.pendingCode)) {
            openTool(*request);
        }
    }
    if (actions.messageText != 0) {
        showMainText(actions.messageText, kErrorCaption, true);
    }
    if (actions.renameComx) {
        renameComx();
    }
    if (actions.openMdbMonitor) {
        openTool(ToolRequest{Tool::Monitor, 0, false, false, false});
    }
}

void CMainFrame::openTool(const ToolRequest& request) {
    const ToolEntry* entry = tools_.find(request.tool);
    if (entry == nullptr) {
        return; // the tool's dialog is not part of the program yet
    }
    if (request.adapterCommand) {
        openAdapterTool(request, *entry);
        return;
    }
    const ToolOpening opening = PrepareToolOpening(context_.state, request);
    if (opening.messageText != 0) {
        showMainText(opening.messageText, opening.error ? kErrorCaption : kInfoCaption, opening.error);
    }
    if (opening.saveSettings) {
        reportSave(SaveSettings(context_.state));
    }
    if (opening.open) {
        entry->open(this, request, 0);
    }
}

ToolBuilt CMainFrame::built() const {
    return [this](Tool tool) { return tools_.find(tool) != nullptr; };
}

void CMainFrame::openAdapterTool(const ToolRequest& request, const ToolEntry& entry) {
    const ConfigurationCheck check = CheckConfiguration(context_.state, request.legacySettings);
    if (!check.proceed) {
        if (check.messageText != 0) {
            showMainText(check.messageText, kErrorCaption, true);
        }
        return;
    }
    auto outcome = std::make_shared<SessionOutcome>();
    setEnabled(false); // one tool at a time, also while its session starts
    worker_.post(
        [outcome, session = entry.session, settings = VmcSettingsOf(context_.state.Settings)](mdb::Bus& bus) {
            bus.settings = settings;
            *outcome = RunAdapterSession(bus, session);
        },
        [this, outcome, request, open = entry.open] {
            setEnabled(true);
            if (outcome->messageText != 0) {
                showMainText(outcome->messageText, kErrorCaption, true);
            }
            if (outcome->openDialog) {
                open(this, request, outcome->result);
            }
        });
}

void CMainFrame::openSearch() {
    CComSearch search(context_, this); // it opens idle: its own status field says when it searches
    search.exec();
    showIdleText();
    if (search.searchResult() != 0 && context_.state.InterfaceSelection == Interface::Comx) {
        renameComx();
    }
    updateMenuStates();
}

void CMainFrame::openAbout() {
    CAboutDlg about(context_, this);
    about.exec();
}

void CMainFrame::watchDevices() {
    std::string error;
    watcher_ = platform::OpenHidDeviceWatcher(error);
    if (!watcher_) {
        platform::DebugOutput("device watcher: " + error + "\n");
        return;
    }
    notifier_ = new QSocketNotifier(watcher_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        for (const platform::DeviceEvent& event : watcher_->readEvents()) {
            BusWorker* worker = BusWorker::Current() != nullptr ? BusWorker::Current() : &worker_;
            worker->post([event](mdb::Bus& bus) { HandleDeviceChange(bus.link, event); });
        }
    });
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !timer_.isActive()) {
        timer_.start();
    }
    return QMainWindow::event(event);
}

} // namespace tolvan::app::ui
