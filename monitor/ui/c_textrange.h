#pragma once

#include <QDialog>

class QRadioButton;

namespace tolvan::app {
struct AppState;
}

namespace tolvan::monitor::ui {

// The print range: all rows (0) or the selected ones (1).
class CTextrange : public QDialog {
public:
    CTextrange(const app::AppState& state, int range, QWidget* parent);

    [[nodiscard]] int range() const;

private:
    QRadioButton* all_ = nullptr;
    QRadioButton* selected_ = nullptr;
};

} // namespace tolvan::monitor::ui
