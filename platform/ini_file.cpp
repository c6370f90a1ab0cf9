#include "platform/ini_file.h"

#include "platform/text_encoding.h"

#include <algorithm>

namespace tolvan::platform {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

std::string_view stripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// "[name]" gives name; anything else is not a section header.
bool sectionName(std::string_view line, std::string_view& name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') {
        return false;
    }
    const auto close = line.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    name = trim(line.substr(1, close - 1));
    return true;
}

} // namespace

IniFile IniFile::FromBytes(std::string_view bytes) {
    IniFile f;
    if (bytes.substr(0, kBom.size()) == kBom) {
        f.bom_ = true;
        bytes.remove_prefix(kBom.size());
    }
    f.cp1252_ = !IsValidUtf8(bytes);
    const std::string text = f.cp1252_ ? Cp1252ToUtf8(bytes) : std::string(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        const auto brk = text.find_first_of("\r\n", start);
        if (brk == std::string::npos) {
            f.lines_.push_back({text.substr(start), ""});
            break;
        }
        const std::size_t eolLen =
            (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n') ? 2 : 1;
        f.lines_.push_back({text.substr(start, brk - start), text.substr(brk, eolLen)});
        start = brk + eolLen;
    }
    f.reindex();
    return f;
}

IniFile::Loaded IniFile::Load(const std::filesystem::path& path) {
    FileBytes raw = ReadFileBytes(path, kMaxFileBytes);
    if (raw.status != ReadStatus::Ok) {
        return {raw.status, {}};
    }
    return {ReadStatus::Ok, FromBytes(raw.bytes)};
}

void IniFile::reindex() {
    index_.clear();
    sectionLines_.clear();
    std::map<std::string, Entry>* current = nullptr;
    bool currentIsFirst = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = trim(lines_[i].text);
        std::string_view name;
        if (sectionName(line, name)) {
            const std::string key = lower(name);
            currentIsFirst = sectionLines_.emplace(key, i).second;
            current = &index_[key];
            continue;
        }
        if (current == nullptr || !currentIsFirst || line.empty() || line.front() == ';') {
            continue;
        }
        const auto eq = line.find('=');
        const std::string_view keyText = trim(line.substr(0, eq));
        if (keyText.empty()) {
            continue;
        }
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : trim(line.substr(eq + 1));
        current->emplace(lower(keyText), Entry{i, std::string(value)});
    }
}

bool IniFile::removeSection(std::string_view section) {
    const std::string wanted = lower(section);
    std::vector<Line> kept;
    bool inside = false;
    bool removed = false;
    for (Line& l : lines_) {
        std::string_view name;
        if (sectionName(l.text, name)) {
            inside = lower(name) == wanted;
            removed = removed || inside;
        }
        if (!inside) {
            kept.push_back(std::move(l));
        }
    }
    lines_ = std::move(kept);
    reindex();
    return removed;
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::pair<std::size_t, std::string>> byLine;
    for (const auto& [key, line] : sectionLines_) {
        std::string_view name;
        if (sectionName(lines_[line].text, name)) {
            byLine.emplace_back(line, std::string(name));
        }
    }
    std::sort(byLine.begin(), byLine.end());
    std::vector<std::string> names;
    names.reserve(byLine.size());
    for (auto& [line, name] : byLine) {
        names.push_back(std::move(name));
    }
    return names;
}

ProfileRead IniFile::read(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t bufferSize) const {
    if (bufferSize == 0) {
        return {};
    }
    std::string_view value = trim(defaultValue);
    const auto sec = index_.find(lower(section));
    if (sec != index_.end()) {
        const auto entry = sec->second.find(lower(key));
        if (entry != sec->second.end()) {
            value = stripQuotes(entry->second.value);
        }
    }
    const std::string_view cut = CutToChars(value, bufferSize - 1);
    return {std::string(cut), CountChars(cut)};
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    const auto sec = index_.find(lower(section));
    return sec != index_.end() && sec->second.count(lower(key)) != 0;
}

bool IniFile::hasSection(std::string_view section) const {
    return sectionLines_.count(lower(section)) != 0;
}

std::string IniFile::defaultEol() const {
    for (const Line& l : lines_) {
        if (!l.eol.empty()) {
            return l.eol;
        }
    }
    return "\n";
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    std::string clean;
    for (const char c : value) {
        if (c != '\r' && c != '\n') {
            clean.push_back(c);
        }
    }
    const std::string secKey = lower(section);
    const auto sec = index_.find(secKey);
    if (sec != index_.end()) {
        const auto entry = sec->second.find(lower(key));
        if (entry != sec->second.end()) {
            Line& line = lines_[entry->second.line];
            const auto eq = line.text.find('=');
            std::string head = eq == std::string::npos ? line.text : line.text.substr(0, eq);
            while (!head.empty() && isBlank(head.back())) {
                head.pop_back();
            }
            line.text = head + "=" + clean;
            reindex();
            return;
        }
        // After the last non-blank line of the section.
        std::size_t insertAt = sectionLines_.at(secKey) + 1;
        for (std::size_t i = insertAt; i < lines_.size(); ++i) {
            std::string_view name;
            if (sectionName(lines_[i].text, name)) {
                break;
            }
            if (!trim(lines_[i].text).empty()) {
                insertAt = i + 1;
            }
        }
        const std::string eol = defaultEol();
        if (insertAt == lines_.size() && !lines_.empty() && lines_.back().eol.empty()) {
            lines_.back().eol = eol;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                      Line{std::string(key) + "=" + clean, eol});
        reindex();
        return;
    }
    const std::string eol = defaultEol();
    if (!lines_.empty()) {
        if (lines_.back().eol.empty()) {
            lines_.back().eol = eol;
        }
        if (!trim(lines_.back().text).empty()) {
            lines_.push_back({"", eol});
        }
    }
    std::string header(section);
    header.insert(header.begin(), '[');
    header.push_back(']');
    lines_.push_back({header, eol});
    lines_.push_back({std::string(key) + "=" + clean, eol});
    reindex();
}

std::string IniFile::bytes() const {
    std::string text;
    for (const Line& l : lines_) {
        text += l.text;
        text += l.eol;
    }
    std::string out = bom_ ? std::string(kBom) : std::string{};
    out += cp1252_ ? Utf8ToCp1252(text) : text;
    return out;
}

WriteStatus IniFile::save(const std::filesystem::path& path) const {
    return WriteFileAtomically(path, bytes());
}

} // namespace tolvan::platform
