#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/ticking_dialog.h"
#include "service/settings/v20_settings.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace tolvan::service::ui {

// The V20/V30 settings (dialog 315): nine pages chosen in the page list 1689, the tables read on
// the bus thread one table a step with the progress bar 1691 and Cancel (1694) in between, Send
// through CSendData, Save and Load of the settings file, Receive.
// What a step of the V20/V30 settings publishes for the window.
struct V20SettingsPublished {
    V20Settings::View view;
    std::vector<SettingsMessage> messages;
};

class CSettings final : public app::ui::TickingDialog<V20SettingsPublished> {
public:
    using Published = V20SettingsPublished;
    // Asks for a settings file name (save or load); empty when cancelled. Tests replace it.
    using FileQuestion = std::function<QString(QWidget* parent, bool save)>;

    CSettings(app::ui::ProgramContext& context, std::string coinLegend, QWidget* parent);
    ~CSettings() override;
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    void setFileQuestion(FileQuestion ask) { ask_ = std::move(ask); }
    // Runs the transfer dialog modally; tests replace it to drive it themselves.
    void setTransferRunner(std::function<void(CSettings&)> run) { runTransfer_ = std::move(run); }
    void showPage(int page);
    [[nodiscard]] const V20Settings::View& view() const { return shown_; }
    [[nodiscard]] app::ui::ProgramContext& context() { return context_; }

protected:
    void closeOnBus(mdb::Bus& bus) override;

private:
    void buildPages();
    void addTopRow(QVBoxLayout* layout);
    void addBasisPage();
    void addSpecialDataPage();
    void addCassettePage();
    void addSortingPage();
    void addTubeDataPage();
    void addSpecialSettingsPage();
    void addKeyboardPage();
    void addInhibitPage();
    void addHopperPage();
    void addButtonRow(QVBoxLayout* layout);
    [[nodiscard]] QString text(int n) const;
    [[nodiscard]] QLabel* label(int n, int id, QWidget* parent) const;
    QCheckBox* check(QWidget* parent, int id, int caption, QLayout* into) const;
    void render(Published& p);
    void fill(const V20SettingsForm& f);
    [[nodiscard]] V20SettingsForm form() const;
    void send();
    void save();
    void load();
    void receive();
    void cancelReading();
    void setBusy(bool busy);
    QLineEdit* edit(int id, QWidget* parent, int maxLength = 0);

    app::ui::ProgramContext& context_;
    std::shared_ptr<V20Settings> presenter_;
    V20Settings::View shown_;
    FileQuestion ask_;
    std::function<void(CSettings&)> runTransfer_;
    QTimer* sendLater_ = nullptr; // the transfer window opens after the check's answer is handled
    QComboBox* pages_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* loading_ = nullptr;
    QPushButton* cancel_ = nullptr; // stops the reading
    std::vector<QPushButton*> buttons_;
    // Fields, as V20SettingsForm names them.
    std::array<QLineEdit*, 5> basis_{};
    QLineEdit *telephone_ = nullptr, *currency_ = nullptr, *basisValue_ = nullptr, *cassette_ = nullptr;
    QComboBox* decimalPoint_ = nullptr;
    std::array<QLineEdit*, 4> tubeHex_{}, tubeValue_{}, maxNumber_{}, security_{}, floatLevel_{};
    std::array<QLineEdit*, 16> counters_{};
    std::array<std::array<QLineEdit*, 4>, 16> sorting_{};
    QLineEdit *sensitivity_ = nullptr, *wakeUp_ = nullptr;
    QCheckBox *paySecurity_ = nullptr, *transmitSecurity_ = nullptr, *noCorrection_ = nullptr,
              *fillFloat_ = nullptr, *blockCashbox_ = nullptr, *permanentReturn_ = nullptr,
              *reroute_ = nullptr, *hidden_ = nullptr, *hopperOn_ = nullptr;
    std::array<QRadioButton*, 3> keyboard_{};
    std::array<QRadioButton*, 20> inhibit_{};
    std::array<QLineEdit*, 5> hopper_{};
    QLabel* legend_ = nullptr;
};

} // namespace tolvan::service::ui
