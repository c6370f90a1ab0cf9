#pragma once

#include "monitor/monitor_variant.h"

#include <vector>

#include <QPixmap>
#include <QString>

namespace tolvan::monitor::ui {

enum class Light { Idle, Receiving, Fault };

// A status light: grey, green or red.
[[nodiscard]] QPixmap LightPicture(Light light);
// The title pictures of a variant (the bus's name plate and the monitor's emblem).
[[nodiscard]] std::vector<QPixmap> TitlePictures(MonitorVariant variant);
// The memory-size hint beside the 50 KB / 100 KB choice, in English or German.
[[nodiscard]] QPixmap MemoryHintPicture(bool german);

} // namespace tolvan::monitor::ui
