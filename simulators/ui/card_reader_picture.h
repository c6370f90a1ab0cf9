#pragma once

#include <QPixmap>
#include <QSize>

namespace tolvan::simulators::ui {

// The cashless simulator's reader and card, in the same flat style as the changer's pictures.
[[nodiscard]] QPixmap CardReaderPicture(QSize size);
[[nodiscard]] QPixmap CardPicture(QSize size);

} // namespace tolvan::simulators::ui
