#include "monitor/monitor_file.h"

#include "monitor/capture_record.h"

#include <algorithm>

namespace tolvan::monitor {
namespace {

constexpr std::string_view kDataMarker = "Data - Coded:";
constexpr std::size_t kExaminedFrom = 20;
constexpr std::size_t kExaminedTo = 500;

// The remarks without their first five carriage returns (the file forms' own convention); the
// remarks held in memory stay as they are.
std::string storedRemarks(const std::string& remarks) {
    std::string out;
    int removed = 0;
    for (const char c : remarks) {
        if (c == '\r' && removed < 5) {
            ++removed;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// Every line end as CR LF, however many carriage returns came before its line feed: remarks
// loaded from a file written by text-mode output may carry CR CR LF.
std::string crLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t end = i;
        while (end < text.size() && text[end] == '\r') {
            ++end;
        }
        if (end < text.size() && text[end] == '\n') {
            out += "\r\n";
            i = end;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool letterSeparators(std::string_view bytes) {
    return bytes.size() >= 20 && bytes.substr(18, 2) == "nn";
}

// The remarks as the editor holds them, from the examined text before the date line (or before
// "Data - Coded:" when there is none): without the separators the file puts after them, the padding
// of empty remarks read as none, line ends as CR LF. So a load and save cycle keeps them.
std::string loadedRemarks(std::string_view stored, bool letters, bool dateLine) {
    const std::string_view separator = letters ? "nn" : "\r\n";
    const std::string_view dateEnd = letters ? "n" : "\r\n";
    if (!dateLine && stored.ends_with(dateEnd)) {
        stored.remove_suffix(dateEnd.size()); // the end of the empty date line
    }
    if (stored.ends_with(separator)) {
        stored.remove_suffix(separator.size());
    }
    if (stored == "\r\n\r\n\r\n\r\n\r\n" || stored == "nnnnnnnnnn") {
        return {};
    }
    return crLfLines(stored);
}

// Every line takes eight bytes, or all later records would be read misaligned: an incomplete
// record keeps its place with "xx" for each missing byte and is read back as incomplete.
std::string storedLine(const CodedRecord& coded) {
    std::string text = CodedText(coded);
    text.resize(6, 'x');
    return text;
}

} // namespace

std::string MonitorFileBytes(MonitorVariant variant, const MonitorRecording& recording) {
    std::string out(FileHeader(variant));
    out += "\r\n";
    out += recording.remarks.empty() ? std::string("\r\n\r\n\r\n\r\n\r\n") : crLfLines(recording.remarks);
    out += "\r\n";
    out += recording.dateLine;
    out += "\r\n";
    out += kDataMarker;
    out += "\r\n";
    out.reserve(out.size() + recording.coded.size() * 8);
    for (const CodedRecord& line : recording.coded) {
        out += storedLine(line);
        out += "\r\n";
    }
    return out;
}

std::string LongTermFileBytes(MonitorVariant variant, const MonitorRecording& recording) {
    std::string out(FileHeader(variant));
    out += "nn";
    out += recording.remarks.empty() ? std::string("nnnnnnnnnn") : storedRemarks(recording.remarks);
    out += "nn";
    out += recording.dateLine;
    out += "n";
    out += kDataMarker;
    out += "nn";
    out.reserve(out.size() + recording.coded.size() * 8);
    for (const CodedRecord& line : recording.coded) {
        out += storedLine(line);
        out += "nn";
    }
    return out;
}

MonitorFileHead ParseMonitorFileHead(MonitorVariant variant, std::string_view bytes) {
    MonitorFileHead head;
    if (bytes.size() < 17 || bytes.substr(0, 17) != FileHeader(variant).substr(0, 17)) {
        head.result = LoadResult::WrongHeader;
        return head;
    }
    const std::string_view examined = bytes.size() > kExaminedFrom
                                          ? bytes.substr(kExaminedFrom, kExaminedTo - kExaminedFrom)
                                          : std::string_view{};
    const std::size_t data = examined.find(kDataMarker);
    if (data == std::string_view::npos) {
        head.result = LoadResult::NoData;
        return head;
    }
    const std::size_t date = examined.substr(0, data).find("Date :");
    head.recording.remarks = loadedRemarks(examined.substr(0, date == std::string_view::npos ? data : date),
                                           letterSeparators(bytes), date != std::string_view::npos);
    if (date != std::string_view::npos) {
        std::string_view line = examined.substr(date, data - date);
        if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") {
            line.remove_suffix(2);
        } else if (!line.empty() && line.back() == 'n') {
            line.remove_suffix(1);
        }
        head.recording.dateLine = std::string(line);
    }
    // Two separator bytes follow the marker in both forms.
    head.dataStart = kExaminedFrom + data + kDataMarker.size() + 2;
    head.result = LoadResult::Ok;
    return head;
}

std::size_t ParseCodedLines(std::string_view bytes, std::size_t from, std::size_t to,
                            std::vector<CodedRecord>& out) {
    std::size_t damaged = 0;
    to = std::min(to, bytes.size());
    for (std::size_t at = from; at + 8 <= to; at += 8) {
        if (const auto coded = ParseCodedLine(bytes.substr(at, 6))) {
            out.push_back(*coded);
        } else {
            ++damaged;
        }
    }
    return damaged;
}

LoadedRecording ParseMonitorFile(MonitorVariant variant, std::string_view bytes) {
    MonitorFileHead head = ParseMonitorFileHead(variant, bytes);
    LoadedRecording loaded;
    loaded.result = head.result;
    if (head.result != LoadResult::Ok) {
        return loaded;
    }
    loaded.recording = std::move(head.recording);
    loaded.damagedLines = ParseCodedLines(bytes, head.dataStart, bytes.size(), loaded.recording.coded);
    return loaded;
}

} // namespace tolvan::monitor
