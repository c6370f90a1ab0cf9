#include "setup/folder_removal.h"

#include <utility>
#include <vector>

namespace tolvan::setup {

namespace fs = std::filesystem;

bool RemoveTree(const fs::path& folder, const RetryingRemove& removeFolder) {
    bool complete = true;
    std::vector<std::pair<fs::path, bool>> pending{{folder, false}}; // folder, its entries handled
    while (!pending.empty()) {
        if (pending.back().second) {
            complete = removeFolder(pending.back().first) && complete;
            pending.pop_back();
            continue;
        }
        pending.back().second = true;
        const fs::path current = pending.back().first;
        std::error_code ec;
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeEc;
            if (it->symlink_status(typeEc).type() == fs::file_type::directory) {
                pending.emplace_back(it->path(), false);
            } else {
                std::error_code removeEc;
                complete = fs::remove(it->path(), removeEc) && complete;
            }
        }
        complete = complete && !ec;
    }
    return complete;
}

} // namespace tolvan::setup
