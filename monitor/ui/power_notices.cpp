#include "monitor/ui/power_notices.h"

#include <QDBusConnection>

namespace tolvan::monitor::ui {
namespace {

// UPower's WarningLevel: 3 low, 4 critical, 5 action.
constexpr unsigned kWarningLow = 3;

} // namespace

PowerNotices::PowerNotices(std::function<void(int event)> notice, QObject* parent)
    : QObject(parent), notice_(std::move(notice)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return;
    }
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
    bus.connect(QStringLiteral("org.freedesktop.UPower"),
                QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                SLOT(upowerChanged(QString, QVariantMap, QStringList)));
}

void PowerNotices::prepareForSleep(bool starting) {
    if (starting) {
        notice_(kSuspend);
    }
}

void PowerNotices::upowerChanged(const QString& /*interfaceName*/, const QVariantMap& changed,
                                 const QStringList& /*invalidated*/) {
    const auto level = changed.find(QStringLiteral("WarningLevel"));
    if (level == changed.end()) {
        return;
    }
    const bool low = level->toUInt() >= kWarningLow;
    if (low && !batteryLow_) {
        notice_(kBatteryLow); // once per fall below the warning level
    }
    batteryLow_ = low;
}

} // namespace tolvan::monitor::ui
