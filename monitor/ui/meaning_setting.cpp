#include "monitor/ui/meaning_setting.h"

#include <QSettings>
#include <QString>

namespace tolvan::monitor::ui {
namespace {

const QString kKey = QStringLiteral("Monitor/MeaningHidden");

QString StorePath(const std::filesystem::path& baseDirectory) {
    return QString::fromStdString((baseDirectory / "Tolvan.ini").string());
}

} // namespace

bool MeaningHidden(const std::filesystem::path& baseDirectory) {
    const QSettings store(StorePath(baseDirectory), QSettings::IniFormat);
    return store.value(kKey, false).toBool();
}

void SetMeaningHidden(const std::filesystem::path& baseDirectory, bool hidden) {
    QSettings store(StorePath(baseDirectory), QSettings::IniFormat);
    store.setValue(kKey, hidden);
}

} // namespace tolvan::monitor::ui
