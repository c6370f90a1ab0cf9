#pragma once

#include "service/end_test/end_test.h"

#include <QPixmap>

namespace tolvan::service::ui {

// The end test's result pictures, drawn at the size asked for: a gold clock while it runs, a
// green tick when the changer passed, a red cross when it failed.
[[nodiscard]] QPixmap EndTestPicturePixmap(EndTestPicture picture, int size);

} // namespace tolvan::service::ui
