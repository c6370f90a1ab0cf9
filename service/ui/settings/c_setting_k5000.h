#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/ticking_dialog.h"
#include "service/settings/k5000_settings.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace tolvan::service::ui {

// The K5000 settings (dialog 412): the nine tables read on the bus thread one a step, Cancel (1694)
// in between, the pages chosen in the
// page list 1750 with their fields made at run time, Send writing the six tables itself with the
// progress bar 1691, Save and Load of the "[K5000]" file, Receive.
// What a step of the K5000 settings publishes for the window.
struct K5000SettingsPublished {
    K5000Settings::View view;
    std::vector<K5000Message> messages;
};

class CSetting_K5000 final : public app::ui::TickingDialog<K5000SettingsPublished> {
public:
    using Published = K5000SettingsPublished;
    // Asks for a settings file name (save or load); empty when cancelled. Tests replace it.
    using FileQuestion = std::function<QString(QWidget* parent, bool save)>;

    CSetting_K5000(app::ui::ProgramContext& context, QWidget* parent);
    ~CSetting_K5000() override;
    CSetting_K5000(const CSetting_K5000&) = delete;
    CSetting_K5000& operator=(const CSetting_K5000&) = delete;

    void setFileQuestion(FileQuestion ask) { ask_ = std::move(ask); }
    void showPage(int page);
    [[nodiscard]] const K5000Settings::View& view() const { return shown_; }

protected:
    void closeOnBus(mdb::Bus& bus) override;

private:
    void buildPages();
    void addBasisPage();
    void addPricesPage();
    void addTokensPage();
    void addLimitsPage();
    void addSubsidyPage();
    void addHappyHourPage();
    void addCoinsPage();
    void addChangePage();
    void addTubesPage();
    [[nodiscard]] QString text(int n) const;
    void buildButtons();
    void render(Published& p);
    void fill(const K5000SettingsForm& f);
    [[nodiscard]] K5000SettingsForm form() const;
    void send();
    void save();
    void load();
    void receive();
    void setBusy(bool busy, int text);
    QLineEdit* edit(int id, QWidget* parent);

    app::ui::ProgramContext& context_;
    std::shared_ptr<K5000Settings> presenter_;
    K5000Settings::View shown_;
    FileQuestion ask_;
    QComboBox* pages_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    QPushButton* cancel_ = nullptr; // stops the reading
    std::vector<QPushButton*> buttons_;
    std::array<QLineEdit*, 5> basis_{};
    std::array<QLineEdit*, 15> prices_{};
    std::array<QLineEdit*, 2> tokens_{};
    QLineEdit *limit_ = nullptr, *highestChange_ = nullptr, *subsidy_ = nullptr, *from_ = nullptr,
              *to_ = nullptr, *discount_ = nullptr;
    QCheckBox* subsidyOn_ = nullptr;
    QComboBox* combination_ = nullptr;
    std::array<QCheckBox*, 16> inhibit_{};
    QSlider* slider_ = nullptr;
    QLabel* sliderValue_ = nullptr;
    QSpinBox* picture_ = nullptr;
    std::array<std::array<QLineEdit*, 4>, 4> tubes_{}; // L, ML, MR, R x coin type, max, security, float
};

} // namespace tolvan::service::ui
