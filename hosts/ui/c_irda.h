#pragma once

#include "app/ui/program_context.h"
#include "hosts/irda_test.h"
#include "kit/ui/ticking_dialog.h"

#include <map>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvan::hosts::ui {

// The IrDA transfer test window: Start runs the test once on the bus thread; the pictures, the
// status and the date sent show its result, and the idle picture returns 3 s later. The port opens
// with the window at 2400 baud and closes with it.
class Cirda : public app::ui::TickingDialog<IrdaTestView> {
public:
    Cirda(app::ui::ProgramContext& context, QWidget* parent);
    ~Cirda() override;
    Cirda(const Cirda&) = delete;
    Cirda& operator=(const Cirda&) = delete;

protected:
    void closeOnBus(mdb::Bus& bus) override;

private:
    void render(const IrdaTestView& view);

    IrdaTest test_;
    QLineEdit* status_ = nullptr;
    QLineEdit* date_ = nullptr;
    QPushButton* start_ = nullptr;
    std::map<int, QLabel*> pictures_;
    int opened_ = -1; // PortOpen's result, written on the bus thread before it is read
};

} // namespace tolvan::hosts::ui
