#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QTimer>

class QProgressBar;

namespace tolvan::simulators::ui {

// The K7 validator changing over to its other coin block: the switch went out once (switchResult
// is the new block, or 100 when the validator refused it); the bar runs for the seven seconds
// the validator needs, then the dialog ends with the result. A refused switch ends at the first
// step. No user input.
class CBlockumschalten : public QDialog {
public:
    CBlockumschalten(int switchResult, const std::vector<std::string>& texts, QWidget* parent);

    // The new block (0 or 1), or 100.
    [[nodiscard]] int result() const { return result_; }
    // One 500 ms step; the timer calls it, tests may too.
    void step();

private:
    QProgressBar* progress_ = nullptr;
    QTimer timer_;
    int result_ = 0;
};

} // namespace tolvan::simulators::ui
