#pragma once

#include "app/ui/program_context.h"
#include "simulators/value_wheels.h"

#include <array>
#include <string>

#include <QDialog>
#include <QTimer>

class QLineEdit;

namespace tolvan::simulators::ui {

// The editor of three values as six digit wheels each, with their arrows and the value text
// beside them; the wheels settle every 500 ms. CPreise and CToken say what is edited and where
// OK stores it.
class ValueWheelsDialog : public QDialog {
public:
    // The timer's step at once (tests).
    void settleNow();

protected:
    ValueWheelsDialog(app::ui::ProgramContext& context, const std::array<std::string, 3>& values,
                      QWidget* parent);
    // OK: the three value texts into the settings; the dialog then saves them.
    virtual void store(const std::array<std::string, 3>& texts) = 0;
    // Captions: the window (text entry), the group (text entry) and the row labels.
    void setTexts(int caption, int group, const std::array<QString, 3>& rows);

    app::ui::ProgramContext& context_;

private:
    void build();
    void ok();
    void showRow(std::size_t row);

    std::array<ValueWheels, 3> wheels_;
    std::array<std::array<QLineEdit*, ValueWheels::kDigits>, 3> digitFields_{};
    std::array<QLineEdit*, 3> valueFields_{};
    std::array<QWidget*, 3> rowLabels_{};
    QWidget* group_ = nullptr;
    QTimer timer_;
};

} // namespace tolvan::simulators::ui
