#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvan::app {

// One entry of the main menu: a command (id above 0), a popup (children) or a separator.
struct MenuNode {
    int id = 0;
    std::string_view english;
    std::string_view german;
    std::vector<MenuNode> children;
    [[nodiscard]] bool separator() const { return id == 0 && children.empty(); }
};

// The main menu in its order: File, MDB, BDV/SimplexV, CCTalk, K7, JVI/VCCS, DEX/UCS, Settings,
// Interface, Language, View, Help. The menus are built into the program in both languages.
[[nodiscard]] const std::vector<MenuNode>& MainMenu();

// The entry's text in the language (0 English, above 0 German).
[[nodiscard]] std::string_view MenuText(const MenuNode& node, int language);

// The command entry with this id, or null.
[[nodiscard]] const MenuNode* FindMenuCommand(int id);

// "COM&" + the number: the fourth Interface entry once a further COM port is known.
[[nodiscard]] std::string ComxMenuText(int comxNumber);

} // namespace tolvan::app
