#pragma once

#include <QPixmap>
#include <QSize>

namespace tolvan::hosts::ui {

// The IrDA test's pictures in the program's flat style: 2101 a transfer that worked (a green
// tick), 2102 one that failed (a red cross), 2103 the idle module with its infrared window.
[[nodiscard]] QPixmap IrdaPicture(int id, QSize size);

} // namespace tolvan::hosts::ui
