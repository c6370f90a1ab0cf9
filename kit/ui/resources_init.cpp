#include "kit/ui/resources_init.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitTolvanResources() {
    Q_INIT_RESOURCE(tolvan);
}

namespace tolvan::app::ui {

void InitResources() {
    InitTolvanResources();
}

} // namespace tolvan::app::ui
