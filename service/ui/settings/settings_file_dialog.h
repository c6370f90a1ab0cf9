#pragma once

#include <string>

#include <QString>

class QWidget;

namespace tolvan::service::ui {

// The settings windows hand the presenters' std::string texts to Qt and back.
[[nodiscard]] QString Q(const std::string& text);
[[nodiscard]] std::string S(const QString& text);

// Asks for the settings file to save to (save) or to open; empty when the user cancelled.
[[nodiscard]] QString AskSettingsFile(QWidget* parent, bool save);

} // namespace tolvan::service::ui
