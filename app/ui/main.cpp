#include "app/ui/c_quibus_app.h"

int main(int argc, char** argv) {
    return tolvan::app::ui::CQuibusApp().run(argc, argv);
}
