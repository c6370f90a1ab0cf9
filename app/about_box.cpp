#include "app/about_box.h"

#include "app/text_tables.h"
#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>
#include <cctype>

namespace tolvan::app {
namespace {

constexpr platform::Milliseconds kAboutPause{100};

void SendAboutNotice(link::LinkContext& context) {
    std::array<std::uint8_t, 10> answer{};
    (void)link::TesterTransfer(context, link::frames::AboutNotice(), answer);
}

} // namespace

std::string VersionLine(std::string_view version) {
    std::string numbers;
    int count = 0;
    std::size_t i = 0;
    while (count < 3 && i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])) != 0) {
        if (count > 0) {
            numbers += '.';
        }
        while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])) != 0) {
            numbers += version[i++];
        }
        ++count;
        if (i < version.size() && version[i] == '.') {
            ++i;
        }
    }
    return "Beta " + numbers;
}

AboutView MakeAboutView(const AppState& state, std::string_view version) {
    return AboutView{MainText(state, 380), MainText(state, 381), VersionLine(version)};
}

void AboutBoxOpened(link::LinkContext& context, const std::string& portName) {
    if (link::PortOpen(context, portName, link::kDefaultBaudRate) != 0) {
        return;
    }
    context.clock->sleep(kAboutPause);
    SendAboutNotice(context);
}

void AboutBoxClosed(link::LinkContext& context) {
    if (!context.link.connection) {
        return;
    }
    context.clock->sleep(kAboutPause);
    SendAboutNotice(context);
    link::PortClose(context);
}

} // namespace tolvan::app
