#include "service/ui/settings/settings_file_dialog.h"

#include <QFileDialog>

namespace tolvan::service::ui {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

QString AskSettingsFile(QWidget* parent, bool save) {
    if (save) {
        return QFileDialog::getSaveFileName(parent, {}, QStringLiteral("Setting.BIN.BIN"),
                                            QStringLiteral("Binary Data (*.BIN);;Alle Dateien (*)"));
    }
    return QFileDialog::getOpenFileName(parent, {}, QStringLiteral("."),
                                        QStringLiteral("Binäre Programmdatei (*.bin *.BIN);;All Files (*)"));
}

} // namespace tolvan::service::ui
