#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvan::platform {

FileBytes ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {std::filesystem::exists(path, ec) ? ReadStatus::Failed : ReadStatus::Missing, {}};
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return {ReadStatus::Failed, {}};
    }
    if (size > maxBytes) {
        return {ReadStatus::TooLarge, {}};
    }
    auto prefix = ReadFilePrefix(path, maxBytes + 1);
    if (!prefix) {
        return {ReadStatus::Failed, {}};
    }
    if (prefix->size() > maxBytes) {
        return {ReadStatus::TooLarge, {}};
    }
    return {ReadStatus::Ok, std::move(*prefix)};
}

std::optional<std::string> ReadFilePrefix(const std::filesystem::path& path, std::size_t maxBytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char chunk[65536];
    while (out.size() < maxBytes) {
        const std::size_t want = std::min(sizeof chunk, maxBytes - out.size());
        const std::size_t got = std::fread(chunk, 1, want, f);
        out.append(chunk, got);
        if (got < want) {
            break;
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        return std::nullopt;
    }
    return out;
}

WriteStatus WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Root may write anything; the file's own bits still say whether it is meant to change.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0) {
            return WriteStatus::ReadOnly;
        }
        mode = st.st_mode & 07777;
    }
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path{"."};
    std::string name = path.filename().string();
    name.insert(name.begin(), '.');
    name.append(".XXXXXX");
    std::string tmpl = (dir / name).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        return errno == EACCES || errno == EROFS ? WriteStatus::ReadOnly : WriteStatus::Failed;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        if (ok) {
            done += static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return WriteStatus::Failed;
    }
    return WriteStatus::Ok;
}

} // namespace tolvan::platform
