#include "app/app_state.h"

namespace tolvan::app {

const char* InterfaceName(Interface selection) {
    switch (selection) {
    case Interface::Com1:
        return "COM1";
    case Interface::Com2:
        return "COM2";
    case Interface::Com3:
        return "COM3";
    case Interface::Comx:
        return "COMx";
    case Interface::Usb:
        return "USB";
    case Interface::None:
        break;
    }
    return "";
}

} // namespace tolvan::app
