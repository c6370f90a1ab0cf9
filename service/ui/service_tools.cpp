#include "service/ui/service_tools.h"

#include "app/changer_model_dispatch.h"
#include "app/text_tables.h"
#include "app/tool_commands.h"
#include "app/ui/program_context.h"
#include "kit/ui/message_box.h"
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/ui/diagnostics/c_diagnose_k5000.h"
#include "service/ui/diagnostics/c_diagnostic.h"
#include "service/ui/diagnostics/c_diagnostic_r2.h"
#include "service/ui/end_test/c_automatik_test.h"
#include "service/ui/production/c_fertigung.h"
#include "service/ui/settings/c_property_sheet_r2_settings.h"
#include "service/ui/settings/c_send_data.h"
#include "service/ui/settings/c_setting_k5000.h"
#include "service/ui/settings/c_settings.h"
#include "service/ui/settings/settings_file_dialog.h"

#include <memory>

namespace tolvan::service::ui {
namespace {

std::unique_ptr<DiagnosticDialog> MakeDiagnostics(app::ModelChoice choice, app::ui::ProgramContext& context,
                                                  QWidget* parent) {
    switch (choice) {
    case app::ModelChoice::KapTo:
        return std::make_unique<CDiagnostic>(context, parent);
    case app::ModelChoice::K5000:
        return std::make_unique<CDiagnose_K5000>(context, parent);
    case app::ModelChoice::R2:
        return std::make_unique<CDiagnostic_R2>(context, parent);
    default:
        return nullptr;
    }
}

void OpenDiagnostics(app::ui::ProgramContext& context, QWidget* parent, int result) {
    const app::ModelChoice choice = app::ChooseDiagnostics(result, context.bus.changer.ChangerModel);
    const auto text = [&context](int n) { return Q(app::MainText(context.state, n)); };
    switch (choice) {
    case app::ModelChoice::TimeoutMessage:
        app::ui::ShowMessage(parent, Q(std::string(app::kCommunicationTimeout)), QStringLiteral("Message"),
                             QMessageBox::Critical);
        return;
    case app::ModelChoice::NoK5000Message:
        app::ui::ShowMessage(parent, text(117), text(74), QMessageBox::Information);
        return;
    case app::ModelChoice::UnknownModel:
        app::ui::ShowMessage(parent, text(116), text(74), QMessageBox::Information);
        return;
    default:
        break;
    }
    if (auto dialog = MakeDiagnostics(choice, context, parent)) {
        dialog->exec();
    }
}

void OpenSettings(app::ui::ProgramContext& context, QWidget* parent, int result, const std::string& legend) {
    const auto text = [&context](int n) { return Q(app::MainText(context.state, n)); };
    switch (app::ChooseSettings(result, context.bus.changer.ChangerModel)) {
    case app::ModelChoice::TimeoutMessage:
        app::ui::ShowMessage(parent, text(118), text(74), QMessageBox::Critical);
        return;
    case app::ModelChoice::NoK5000Message:
        app::ui::ShowMessage(parent, text(119), text(74), QMessageBox::Information);
        return;
    case app::ModelChoice::UnknownModel:
        app::ui::ShowMessage(parent, text(116), text(74), QMessageBox::Information);
        return;
    case app::ModelChoice::KapTo: {
        CSettings dialog(context, legend, parent);
        dialog.exec();
        return;
    }
    case app::ModelChoice::K5000: {
        CSetting_K5000 dialog(context, parent);
        dialog.exec();
        return;
    }
    case app::ModelChoice::R2: {
        CPropertySheetR2Settings sheet(context, parent);
        sheet.exec();
        return;
    }
    default:
        return;
    }
}

// The settings session, then SETUP once more for the coin legend of the changer's country.
int SettingsSession(mdb::Bus& bus, int argument, std::string& legend) {
    const int result = mdb::OpenSettingsSession(bus, argument);
    legend.clear();
    if (result == 0 && mdb::ChangerSetup(bus) == 0) {
        legend = app::CoinLegend(bus.changer.ChangerCountry);
    }
    return result;
}

// Two records that tell apart which one the changer got last.
ProductionRecords DemoProductionRecords() {
    ProductionRecords records;
    for (std::size_t i = 0; i < records.goodsOut.size(); ++i) {
        records.goodsOut[i] = static_cast<int>(i);
        records.customer[i] = static_cast<int>(0x80 + i);
    }
    records.goodsOutLoaded = true;
    records.customerLoaded = true;
    return records;
}

// The window over a run made to its verdict before it opens (the demo's hopper-fed V30).
std::unique_ptr<QWidget> FinishedEndTest(app::ui::ProgramContext& context, ProductionRecords& production) {
    if (!production.goodsOutLoaded || !production.customerLoaded) {
        production = DemoProductionRecords();
    }
    auto test = std::make_shared<EndTest>(production);
    test->start();
    (void)RunEndTest(context.bus, *test, [](const EndTestLine& /*line*/) {});
    return std::make_unique<CAutomatikTest>(
        context, production,
        [&context, &production](QWidget* owner) { OpenFertigung(context, production, owner); }, nullptr,
        test);
}

// The diagnostics, the changer settings and the end test, and production's settings for the desk.
void RegisterServiceTools(app::ui::ToolRegistry& tools, app::ui::ProgramContext& context,
                          const std::shared_ptr<ProductionDesk>& production) {
    production->openSettings = [&context, records = &production->records](QWidget* parent,
                                                                          int changerModelCode) {
        OpenFertigung(context, *records, parent, changerModelCode);
    };
    tools.add(app::Tool::Diagnostics,
              {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int result) {
                   OpenDiagnostics(context, parent, result);
               },
               [](mdb::Bus& bus, int argument) { return mdb::OpenDiagnosticSession(bus, argument); }});
    auto legend = std::make_shared<std::string>();
    tools.add(app::Tool::ChangerSettings,
              {[&context, legend](QWidget* parent, const app::ToolRequest& /*request*/, int result) {
                   OpenSettings(context, parent, result, *legend);
               },
               [legend](mdb::Bus& bus, int argument) { return SettingsSession(bus, argument, *legend); }});
    // The run opens its own changer session; "E&instell." opens the production settings.
    tools.add(app::Tool::EndTest,
              {[&context, production](QWidget* parent, const app::ToolRequest& /*request*/, int /*result*/) {
                   ProductionRecords& records = production->records;
                   CAutomatikTest dialog(
                       context, records,
                       [&context, &records](QWidget* owner) { OpenFertigung(context, records, owner); },
                       parent);
                   dialog.exec();
               },
               {}});
}

// A settings window for --screenshot, over a settings session; nullptr for any other name.
std::unique_ptr<QWidget> SettingsScreenshot(const std::string& name, app::ui::ProgramContext& context) {
    // CSettings, or CSettings0..CSettings8 for one of its pages.
    if (name.starts_with("CSettings") && name.size() <= 10) {
        mdb::SetTesterReadMode(context.bus, 0);
        std::string legend;
        (void)SettingsSession(context.bus, 1, legend);
        auto dialog = std::make_unique<CSettings>(context, legend, nullptr);
        dialog->showPage(name.size() == 10 ? name[9] - '0' : 0);
        dialog->setProperty("screenshotDelay", 4000);
        return dialog;
    }
    // CSetting_K5000 (CSetting_K50000..8 for a page), CPropertySheetR2Settings (..0..3).
    if (name.starts_with("CSetting_K5000") && name.size() <= 15) {
        mdb::SetTesterReadMode(context.bus, 0);
        (void)mdb::OpenSettingsSession(context.bus, 1);
        auto dialog = std::make_unique<CSetting_K5000>(context, nullptr);
        dialog->showPage(name.size() == 15 ? name[14] - '0' : 0);
        dialog->setProperty("screenshotDelay", 4000);
        return dialog;
    }
    if (name.starts_with("CPropertySheetR2Settings") && name.size() <= 25) {
        mdb::SetTesterReadMode(context.bus, 0);
        (void)mdb::OpenSettingsSession(context.bus, 1);
        auto sheet = std::make_unique<CPropertySheetR2Settings>(context, nullptr);
        sheet->showPage(name.size() == 25 ? name[24] - '0' : 0);
        sheet->setProperty("screenshotDelay", 3000);
        return sheet;
    }
    return nullptr;
}

// A service window for --screenshot by its class name; nullptr for a name not of this package.
std::unique_ptr<QWidget> ServiceScreenshot(const std::string& name, app::ui::ProgramContext& context,
                                           ProductionDesk& production) {
    if (auto settings = SettingsScreenshot(name, context)) {
        return settings;
    }
    if (name == "CAutomatikTest") {
        return FinishedEndTest(context, production.records);
    }
    if (name == "CFertigung") {
        mdb::SetTesterReadMode(context.bus, 0);
        (void)mdb::OpenSettingsSession(context.bus, 1);
        auto dialog = std::make_unique<CFertigung>(context, production.records, 5, nullptr);
        dialog->receive();
        dialog->setProperty("screenshotDelay", 2000);
        return dialog;
    }
    if (name == "CSendData") {
        mdb::SetTesterReadMode(context.bus, 0);
        (void)mdb::OpenSettingsSession(context.bus, 1);
        return std::make_unique<CSendData>(context, V20V30Settings(), nullptr);
    }
    app::ModelChoice choice = app::ModelChoice::None;
    if (name == "CDiagnostic") {
        choice = app::ModelChoice::KapTo;
    } else if (name == "CDiagnose_K5000") {
        choice = app::ModelChoice::K5000;
    } else if (name == "CDiagnostic_R2") {
        choice = app::ModelChoice::R2;
    } else {
        return nullptr;
    }
    mdb::SetTesterReadMode(context.bus, 0);
    (void)mdb::OpenDiagnosticSession(context.bus, 1);
    return MakeDiagnostics(choice, context, nullptr);
}

} // namespace

app::ui::ToolPackage ServiceTools(const std::shared_ptr<ProductionDesk>& production) {
    app::ui::ToolPackage package;
    package.registerTools = [production](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
        RegisterServiceTools(tools, context, production);
    };
    package.screenshotWindow = [production](const std::string& name, app::ui::ProgramContext& context,
                                            bool /*demo*/) -> std::unique_ptr<QWidget> {
        return ServiceScreenshot(name, context, *production);
    };
    package.screenshotClasses = {"CDiagnostic",
                                 "CDiagnose_K5000",
                                 "CDiagnostic_R2",
                                 "CSettings",
                                 "CSettings0..8",
                                 "CSetting_K5000",
                                 "CSetting_K50000..8",
                                 "CPropertySheetR2Settings",
                                 "CPropertySheetR2Settings0..3",
                                 "CSendData",
                                 "CFertigung",
                                 "CAutomatikTest"};
    return package;
}

} // namespace tolvan::service::ui
