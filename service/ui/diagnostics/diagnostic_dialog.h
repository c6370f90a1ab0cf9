#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/ticking_dialog.h"
#include "service/diagnostics/changer_diagnostics.h"

#include <memory>
#include <string>
#include <vector>

#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace tolvan::service::ui {

// The read-only diagnostics window of a maker's changer: the presenter polls on the bus thread
// once a second, the window shows its lamps and fields. Closing sends 94 00 (the Tester's display
// is cleared) before the port closes. Labels and headings carry the maker's control ids where it
// gave them (diagnostic_labels.h and the window's own headings); our own: Exit 1; lamp j of row i
// 3000 + 32 i + j (a coin channel's number over its lamp); state i 2500 + i; measurement i 2700 + i.
// What a tick of the diagnostics publishes for the window.
struct DiagnosticPublished {
    DiagnosticView view;
    std::vector<DiagnosticMessage> messages;
    int timerMs = 1000;
};

class DiagnosticDialog : public app::ui::TickingDialog<DiagnosticPublished> {
public:
    using Published = DiagnosticPublished;

    DiagnosticDialog(app::ui::ProgramContext& context, DiagnosticFamily family, QWidget* parent);
    ~DiagnosticDialog() override;
    DiagnosticDialog(const DiagnosticDialog&) = delete;
    DiagnosticDialog& operator=(const DiagnosticDialog&) = delete;

protected:
    void closeOnBus(mdb::Bus& bus) override;

private:
    void build(const DiagnosticView& shape);
    QGroupBox* buildLamps(const DiagnosticView& shape);
    QGroupBox* buildStates(const DiagnosticView& shape);
    QGroupBox* buildMeasurements(const DiagnosticView& shape);
    // The text beside a field, its label with the control id it has, the heading it opens.
    [[nodiscard]] QString labelText(const std::string& name) const;
    QLabel* label(const std::string& name, QWidget* parent) const;
    QLabel* heading(const std::string& name, QWidget* parent) const;
    void render(Published& published);

    app::ui::ProgramContext& context_;
    DiagnosticFamily family_;
    bool customer_; // the customer operating mode
    std::shared_ptr<ChangerDiagnostics> presenter_;
    std::vector<std::vector<QRadioButton*>> lamps_;
    std::vector<std::vector<QFrame*>> frames_;
    std::vector<QLabel*> states_;
    std::vector<QCheckBox*> checks_;    // the K5000's information check boxes, else null
    std::vector<QLabel*> measurements_; // a number, or the sensor quality bar in its place
};

} // namespace tolvan::service::ui
