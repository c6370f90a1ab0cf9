#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QLineEdit;

namespace tolvan::simulators::ui {

// The amount of a vend (mode 0) or revalue (modes 1 and 2) request, typed in currency units.
class CKarteeinstellung : public QDialog {
public:
    CKarteeinstellung(int mode, const std::vector<std::string>& texts, QWidget* parent);

    // The typed amount in currency units ("1.25" whatever the locale); the presenter converts it
    // with the reader's scale factor and decimal places.
    [[nodiscard]] double amount() const;

private:
    QLineEdit* amount_ = nullptr;
};

} // namespace tolvan::simulators::ui
