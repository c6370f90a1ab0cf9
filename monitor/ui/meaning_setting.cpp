#include "monitor/ui/meaning_setting.h"

#include <QSettings>
#include <QString>

namespace tolvan::monitor::ui {
namespace {

constexpr const char* kKey = "Monitor/MeaningHidden";

QString StorePath(const std::filesystem::path& baseDirectory) {
    return QString::fromStdString((baseDirectory / "Tolvan.ini").string());
}

} // namespace

bool MeaningHidden(const std::filesystem::path& baseDirectory) {
    const QSettings store(StorePath(baseDirectory), QSettings::IniFormat);
    return store.value(QLatin1String(kKey), false).toBool();
}

void SetMeaningHidden(const std::filesystem::path& baseDirectory, bool hidden) {
    QSettings store(StorePath(baseDirectory), QSettings::IniFormat);
    store.setValue(QLatin1String(kKey), hidden);
}

} // namespace tolvan::monitor::ui
