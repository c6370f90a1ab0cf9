#include "service/settings/settings_file_kinds.h"

#include "service/settings/k5000_settings_file.h"
#include "service/settings/r2_settings_file.h"

#include <array>
#include <charconv>

namespace tolvan::service {
namespace {

// The numbers behind "key=" of the lines after the first; the file was checked before.
std::vector<int> valuesAfterEquals(std::string_view text) {
    std::vector<int> out;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t eq = line.find('=');
        if (first || eq == std::string_view::npos) {
            first = false;
            continue;
        }
        int v = 0;
        std::from_chars(line.data() + eq + 1, line.data() + line.size(), v);
        out.push_back(v);
    }
    return out;
}

const std::array<const char*, 4> kK5000Tubes{"L", "ML", "MR", "R"};

std::vector<std::string> k5000Names() {
    struct Group {
        int table;
        std::vector<const char*> fields;
    };
    const std::vector<Group> groups{
        {25, {"coin combination", "inhibits 9-16", "inhibits 1-8", "change slider", "display picture"}},
        {37, {"token 1 high", "token 1 low", "token 2 high", "token 2 low"}},
        {36, {"subsidy high", "subsidy low", "subsidy on"}},
        {43,
         {"acceptance limit high", "acceptance limit low", "highest change high", "highest change low",
          "happy hour from hour", "happy hour from minute", "happy hour to hour", "happy hour to minute",
          "happy-hour discount"}},
    };
    std::vector<std::string> out;
    const auto add = [&out](int table, std::size_t byte, const std::string& field) {
        out.push_back("tabelle" + std::to_string(out.size() + 1) + " (table " + std::to_string(table) +
                      " byte " + std::to_string(byte) + ", " + field + ")");
    };
    for (const Group& g : groups) {
        for (std::size_t i = 0; i < g.fields.size(); ++i) {
            add(g.table, i, g.fields[i]);
        }
    }
    const std::array<const char*, 4> tubeFields{"coin type", "maximum number", "security stock",
                                                "float level"};
    for (std::size_t t = 0; t < kK5000Tubes.size(); ++t) {
        for (std::size_t i = 0; i < tubeFields.size(); ++i) {
            add(40, 5 * t + i, std::string(tubeFields[i]) + " " + kK5000Tubes[t]);
        }
    }
    return out;
}

std::string r2Field(int table, std::size_t byte) {
    static const std::array<const char*, 6> kTubes{"A", "C", "D", "F", "B", "E"};
    if (table == 50) {
        if (byte >= 13 && byte <= 30) {
            const std::size_t column = (byte - 13) / 6;
            const char* what = column == 0   ? "security stock "
                               : column == 1 ? "maximum number "
                                             : "float level ";
            return what + std::string(kTubes[(byte - 13) % 6]);
        }
        switch (byte) {
        case 2:
            return "tube options, currency code";
        case 3:
            return "currency code";
        case 4:
        case 5:
            return "base value";
        case 42:
            return "wake-up time";
        default:
            return "reserved";
        }
    }
    if (byte >= 12 && byte <= 19) {
        const std::size_t ch = 2 * (byte - 12) + 1;
        return "security level " + std::to_string(ch) + ", " + std::to_string(ch + 1);
    }
    switch (byte) {
    case 0:
        return "options";
    case 8:
        return "single inhibit 9-16";
    case 9:
        return "single inhibit 1-8";
    default:
        return "reserved";
    }
}

std::vector<std::string> r2Names() {
    std::vector<std::string> out;
    for (const auto& [table, bytes] : {std::pair{50, kR2RecordAWritten}, std::pair{51, kR2RecordBWritten}}) {
        for (std::size_t i = 0; i < bytes; ++i) {
            out.push_back("table " + std::to_string(table) + " byte " + std::to_string(i) + " (" +
                          r2Field(table, i) + ")");
        }
    }
    return out;
}

} // namespace

std::string KindName(SettingsKind kind) {
    switch (kind) {
    case SettingsKind::K5000:
        return "K5000";
    case SettingsKind::R2:
        return "r2";
    case SettingsKind::V20V30:
        break;
    }
    return V20V30Settings().name;
}

NamedSettings ParseNamedSettings(std::string_view text) {
    NamedSettings out;
    mdb::ChangerDataStore scratch;
    if (const int k = ReadK5000SettingsFile(text, scratch, &out.line); k != kSettingsFileForeign) {
        out.kind = SettingsKind::K5000;
        out.result = k;
        out.names = k5000Names();
        if (k == 0) {
            out.values = valuesAfterEquals(text);
            out.values.resize(out.names.size());
        }
        return out;
    }
    R2Record a{};
    R2Record b{};
    if (const int r = ReadR2SettingsFile(text, a, b, &out.line); r != kSettingsFileForeign) {
        out.kind = SettingsKind::R2;
        out.result = r;
        out.names = r2Names();
        if (r == 0) {
            out.values = valuesAfterEquals(text);
            out.values.resize(out.names.size());
        }
        return out;
    }
    const SettingsFamily& v20 = V20V30Settings();
    SettingsFileValues v = ParseSettingsFile(v20, text);
    out.result = v.result;
    out.line = v.line;
    out.values = std::move(v.values);
    for (const TableByte& at : v20.fileBytes) {
        out.names.push_back(ByteName(at));
    }
    return out;
}

std::vector<ByteDifference> CompareNamedSettings(const NamedSettings& before, const NamedSettings& after) {
    std::vector<ByteDifference> out;
    for (std::size_t i = 0; i < before.names.size() && i < before.values.size() && i < after.values.size();
         ++i) {
        if (before.values[i] != after.values[i]) {
            out.push_back({before.names[i], before.values[i], after.values[i]});
        }
    }
    return out;
}

} // namespace tolvan::service
