#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/ticking_dialog.h"
#include "service/settings/settings_transfer.h"

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tolvan::service::ui {

// The transfer of the settings tables (dialog 334): one table a tick on the bus thread, the
// progress, and either its end by itself or the error with the table that failed and an OK
// button. The port stays open for the settings dialog that called it.
class CSendData final : public app::ui::TickingDialog<SettingsTransfer::View> {
public:
    CSendData(app::ui::ProgramContext& context, const SettingsFamily& family, QWidget* parent);
    ~CSendData() override;
    CSendData(const CSendData&) = delete;
    CSendData& operator=(const CSendData&) = delete;

    [[nodiscard]] const SettingsTransfer::View& view() const { return shown_; }

private:
    void render(SettingsTransfer::View& view);

    app::ui::ProgramContext& context_;
    std::shared_ptr<SettingsTransfer> transfer_;
    SettingsTransfer::View shown_;
    QLabel* wait_ = nullptr;
    QLabel* complete_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* detail_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tolvan::service::ui
