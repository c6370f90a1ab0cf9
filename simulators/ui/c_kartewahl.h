#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QComboBox;

namespace tolvan::simulators::ui {

// Which of the cashless reader's commands to send: mode 0 vend, 1 reader, 2 expansion, 3 revalue,
// 4 the price of a negative vend.
class CKartewahl : public QDialog {
public:
    CKartewahl(int mode, const std::vector<std::string>& texts, QWidget* parent);
    void accept() override;

    // The chosen line + 1; 0 when nothing was chosen or the dialog was cancelled.
    [[nodiscard]] int choice() const { return choice_; }

private:
    QComboBox* commands_ = nullptr;
    int choice_ = 0;
};

} // namespace tolvan::simulators::ui
