#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tolvan::monitor::ui {

// The system's power notices as the monitor knows them: 0 when a suspend is about to happen
// (logind's PrepareForSleep), 9 when the battery runs low (UPower's display device reaching the
// warning level "low" or worse). Without a system bus, or without those services, it stays silent.
class PowerNotices : public QObject {
    Q_OBJECT

public:
    explicit PowerNotices(std::function<void(int event)> notice, QObject* parent = nullptr);

    static constexpr int kSuspend = 0;
    static constexpr int kBatteryLow = 9;

private Q_SLOTS:
    void prepareForSleep(bool starting);
    void upowerChanged(const QString& interfaceName, const QVariantMap& changed,
                       const QStringList& invalidated);

private:
    std::function<void(int)> notice_;
    bool batteryLow_ = false;
};

} // namespace tolvan::monitor::ui
