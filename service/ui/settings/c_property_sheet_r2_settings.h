#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/bus_dialog.h"
#include "kit/ui/presenter_host.h"
#include "service/settings/r2_settings.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tolvan::service::ui {

// The r2 settings sheet: device data, tube data, coins and misc settings in this order; tables 50
// and 51 read on opening, a page stored as it is left, both written back on OK or Apply after a
// change. A failed write is shown and the sheet stays open and changed. The reading shows its
// progress and can be stopped between the two tables (Cancel 2120); the sheet then cannot write.
class CPropertySheetR2Settings final : public app::ui::BusDialog {
public:
    struct Published {
        R2SettingsForm form;
        bool opened = false; // both tables read, or the reading stopped
        int tablesDone = 0;
        bool readComplete = false;
        bool changed = false;
        std::optional<R2Settings::Confirm> confirmed;
    };

    CPropertySheetR2Settings(app::ui::ProgramContext& context, QWidget* parent);
    ~CPropertySheetR2Settings() override;
    CPropertySheetR2Settings(const CPropertySheetR2Settings&) = delete;
    CPropertySheetR2Settings& operator=(const CPropertySheetR2Settings&) = delete;

    void showPage(int page);
    [[nodiscard]] const Published& view() const { return shown_; }

protected:
    void closeOnBus(mdb::Bus& bus) override;

private:
    QWidget* buildDevice();
    QWidget* buildTubes();
    QWidget* buildCoins();
    QWidget* buildMisc();
    void render(Published& p);
    void fill(const R2SettingsForm& f);
    [[nodiscard]] R2SettingsForm form() const;
    void readNext();
    void cancelReading();
    [[nodiscard]] QString text(std::string_view english) const;
    void pageLeft(int page);
    void confirm(bool close);

    app::ui::ProgramContext& context_;
    std::shared_ptr<R2Settings> presenter_;
    app::ui::PresenterHost<Published> host_;
    Published shown_;
    bool german_ = false;
    QTabWidget* tabs_ = nullptr;
    QLabel* readingText_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int current_ = 0;
    QPushButton* apply_ = nullptr;
    std::array<QLineEdit*, 3> device_{};
    std::array<std::array<QLineEdit*, 3>, 6> tubes_{}; // A..F x max number, security stock, float level
    std::array<QCheckBox*, 4> tubeOptions_{};
    std::array<QCheckBox*, 16> inhibit_{};
    std::array<std::array<QRadioButton*, 3>, 16> level_{};
    QLineEdit *currency_ = nullptr, *baseValue_ = nullptr, *wakeUp_ = nullptr;
    QCheckBox* blockCashBox_ = nullptr;
    std::array<QRadioButton*, 3> keys_{}; // enabled, disabled, can be enabled by the machine
};

} // namespace tolvan::service::ui
