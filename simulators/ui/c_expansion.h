#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tolvan::simulators::ui {

// Which expansion command to send. The changer simulator offers the diagnostic status, the bill
// validator simulator does not; the maker's five commands come with a recognised maker model.
class CExpansion : public QDialog {
public:
    void accept() override;
    CExpansion(bool offerDiagnostics, int changerModelCode, const std::string& price1,
               const std::vector<std::string>& texts, QWidget* parent);

    // The chosen line + 1; 0 when cancelled.
    [[nodiscard]] int dialogResult() const { return result_; }
    [[nodiscard]] const std::string& expansionValue() const { return value_; }

private:
    void showValue();

    QComboBox* commands_ = nullptr;
    QLabel* valueLabel_ = nullptr;
    QLineEdit* valueEdit_ = nullptr;
    int result_ = 0;
    std::string value_;
};

} // namespace tolvan::simulators::ui
