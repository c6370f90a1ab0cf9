#pragma once

#include "simulators/card_time_date.h"

#include <array>
#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tolvan::simulators::ui {

// The time and date written into the cashless reader, filled from the local clock: each field has
// an up and a down button that wrap round, the weekdays exclude each other.
class CKarteDatum : public QDialog {
public:
    CKarteDatum(const std::vector<std::string>& texts, bool german, QWidget* parent);

    [[nodiscard]] CardTimeDate timeDate() const;

private:
    QLineEdit* field(int id, int upId, int downId, int first, int last, int value, QLayout& row);

    QLineEdit* hour_ = nullptr;
    QLineEdit* minute_ = nullptr;
    QLineEdit* second_ = nullptr;
    QLineEdit* day_ = nullptr;
    QLineEdit* month_ = nullptr;
    QLineEdit* year_ = nullptr;
    QLineEdit* week_ = nullptr;
    std::array<QCheckBox*, 7> weekdays_{};
    QCheckBox* summer_ = nullptr;
    QCheckBox* holiday_ = nullptr;
};

} // namespace tolvan::simulators::ui
