#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/bus_dialog.h"

#include <string>

namespace tolvan::app::ui {

// The About box: product and version lines; it greets the Tester with command 90 when it opens and
// again when it closes.
class CAboutDlg : public BusDialog {
public:
    CAboutDlg(ProgramContext& context, QWidget* parent);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeOnBus(mdb::Bus& bus) override;

private:
    std::string portName_;
    bool greeted_ = false;
};

} // namespace tolvan::app::ui
