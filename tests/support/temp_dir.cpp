/*
 * Makes a uniquely named temporary folder, reads and writes files in it, and deletes it on
 * destruction.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tolvan::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvan-test-XXXXXX").string();
    // mkdtemp fills in the Xs within tmpl, which then holds the real name.
    if (::mkdtemp(tmpl.data()) == nullptr) {
        std::abort();
    }
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Without owner rights on the folder, remove_all could not empty it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::string TempDir::read(std::string_view relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream s;
    // A missing or empty file adds no characters, so both give an empty string.
    s << in.rdbuf();
    return s.str();
}

} // namespace tolvan::test
