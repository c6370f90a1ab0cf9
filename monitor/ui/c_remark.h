#pragma once

#include <string>

#include <QDialog>

class QPlainTextEdit;

namespace tolvan::app {
struct AppState;
}

namespace tolvan::monitor::ui {

// The remarks editor: E&xit keeps the text, cancelling leaves the remarks as they were.
class CRemark : public QDialog {
public:
    CRemark(const app::AppState& state, const std::string& remarks, QWidget* parent);

    // The edited remarks with CR LF line ends.
    [[nodiscard]] std::string remarks() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* edit_ = nullptr;
};

} // namespace tolvan::monitor::ui
