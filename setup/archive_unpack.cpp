#include "setup/archive_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace tolvan::setup {
namespace {

struct ReaderClose {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterClose {
    void operator()(archive* a) const { archive_write_free(a); }
};

bool confined(const char* name) {
    if (name == nullptr || *name == '\0') {
        return true;
    }
    const std::filesystem::path p(name);
    if (p.is_absolute()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// Copies the entry's data blocks from the reader to the disk writer.
int copyData(archive* in, archive* out) {
    const void* buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(in, &buffer, &size, &offset);
        if (r == ARCHIVE_EOF) {
            return ARCHIVE_OK;
        }
        if (r < ARCHIVE_WARN) {
            return r;
        }
        if (archive_write_data_block(out, buffer, size, offset) < ARCHIVE_WARN) {
            return ARCHIVE_FATAL;
        }
    }
}

std::string why(archive* a) {
    const char* text = archive_error_string(a);
    return text != nullptr ? text : "unreadable";
}

} // namespace

bool IsUnpackableArchive(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return file.extension() == ".zip" || name.find(".tar.") != std::string::npos ||
           file.extension() == ".tar";
}

bool UnpackArchive(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
                   std::string& error) {
    const std::unique_ptr<archive, ReaderClose> in(archive_read_new());
    const std::unique_ptr<archive, WriterClose> out(archive_write_disk_new());
    archive_read_support_format_tar(in.get());
    archive_read_support_format_zip(in.get());
    archive_read_support_filter_all(in.get());
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                  ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    archive_write_disk_set_standard_lookup(out.get());
    if (archive_read_open_filename(in.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        error = why(in.get());
        return false;
    }
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF) {
            break;
        }
        if (r < ARCHIVE_WARN) {
            error = why(in.get());
            return false;
        }
        const char* name = archive_entry_pathname(entry);
        const char* hardlink = archive_entry_hardlink(entry);
        if (!confined(name) || (hardlink != nullptr && !confined(hardlink))) {
            error = std::string(name != nullptr ? name : "") + ": outside the folder";
            return false;
        }
        archive_entry_set_pathname(entry, (folder / name).c_str());
        if (hardlink != nullptr) {
            archive_entry_set_hardlink(entry, (folder / hardlink).c_str());
        }
        if (archive_write_header(out.get(), entry) < ARCHIVE_WARN ||
            (archive_entry_size(entry) > 0 && copyData(in.get(), out.get()) != ARCHIVE_OK) ||
            archive_write_finish_entry(out.get()) < ARCHIVE_WARN) {
            error = why(out.get());
            return false;
        }
    }
    return true;
}

} // namespace tolvan::setup
