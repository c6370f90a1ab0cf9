#pragma once

#include <QDialog>

namespace tolvan::setup::ui {

// The About box of the setup window's system menu: the program and its version, and what it does.
class CSetupAbout : public QDialog {
public:
    explicit CSetupAbout(QWidget* parent = nullptr);
};

} // namespace tolvan::setup::ui
