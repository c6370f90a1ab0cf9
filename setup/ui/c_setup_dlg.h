#pragma once

#include "platform/clock.h"
#include "platform/registry_store.h"
#include "setup/setup_run.h"
#include "setup/setup_script.h"

#include <functional>
#include <optional>
#include <thread>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tolvan::setup::ui {

// The setup window (dialog 102): the script's texts in the chosen language, the destination, the
// messages of the run. The run itself is the engine's, on a thread of its own.
class CSetupDlg : public QDialog {
    Q_OBJECT
public:
    CSetupDlg(SetupPlaces places, int systemLanguage, platform::RegistryStore& registry,
              platform::Clock& clock, QWidget* parent = nullptr);
    ~CSetupDlg() override;
    CSetupDlg(const CSetupDlg&) = delete;
    CSetupDlg& operator=(const CSetupDlg&) = delete;

    void selectLanguage(int index);
    void start();
    // Asks for the programs folder the destination goes below; empty when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& current)>;
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    [[nodiscard]] bool runFinished() const { return finished_; }
    // A running installation cannot be stopped: closing waits for its end.
    void reject() override;

Q_SIGNALS:
    // From the run's thread, delivered queued on the window's.
    void lineAdded(const QString& line);
    void runEnded(int error, const QString& closeText);

private:
    QLabel* makeLogo();
    void makeControls();
    void layOut(QLabel* logo);
    void applyScriptColours();
    void connectControls();
    void addAboutToMenu();
    void applyLanguage();
    void addLine(const QString& line);
    void endRun(const QString& closeText);
    void browse();
    void showAbout();

    SetupPlaces places_;
    SetupScript script_;
    SetupStart start_;
    platform::RegistryStore& registry_;
    platform::Clock& clock_;
    std::string versionLine_;
    std::thread worker_;
    bool finished_ = false;
    FolderChooser chooseFolder_;

    QLabel* info_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QComboBox* languages_ = nullptr;
    QLabel* directoryLabel_ = nullptr;
    QLineEdit* directory_ = nullptr;
    QPushButton* browse_ = nullptr;
    QListWidget* messages_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* abort_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QTimer* tick_ = nullptr;
};

} // namespace tolvan::setup::ui
