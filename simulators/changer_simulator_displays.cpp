// What the changer simulator shows: credit, tubes, identification, cash box, model, sensors.
#include "mdb/changer_commands.h"
#include "service/tables/changer_table_exchange.h"
#include "simulators/changer_simulator.h"

#include <algorithm>
#include <string_view>

namespace tolvan::simulators {
namespace {

constexpr double kZeroCredit = 1e-10;
constexpr double kTokenValue = 10000;
constexpr int kSixColumnModel = 6;
constexpr int kSensorReadTries = 10;

struct ModelRow {
    std::string_view contains;
    std::string_view andContains;
    int code;
};

constexpr std::array<ModelRow, 6> kModels{{
    {"KAP-TO", "", 5},
    {"H-71", "K5000", 4},
    {"H-71", "", 3},
    {"H33mft", "", 2},
    {"H-38", "", 1},
    {"R2", "", kSixColumnModel},
}};

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

void ChangerSimulator::ShowCredit(mdb::Bus& bus) {
    if (bus.changer.VmcCredit < kZeroCredit) {
        bus.changer.VmcCredit = 0;
    }
    view_.credit = FormatCredit(bus.changer.VmcCredit);
}

void ChangerSimulator::ShowTubes(const mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    const int used = std::clamp(c.UsedCoinCount, 0, mdb::kTubes);
    view_.usedCoinTypes.clear();
    for (std::size_t i = 0; i < view_.tubes.size(); ++i) {
        TubeColumnView& column = view_.tubes[i];
        if (static_cast<int>(i) >= used) {
            column = {};
            continue;
        }
        const int type = c.UsedCoinType[i];
        view_.usedCoinTypes.push_back(type);
        column.value = FormatCredit(c.CoinValue[static_cast<std::size_t>(type & 0x0F)]);
        column.counter = std::to_string(c.TubeCounter[i]);
        column.number = std::to_string(c.TubeCount[i]);
        column.coin = std::to_string(type);
        column.full = c.TubeFull[i] == 1;
    }
}

void ChangerSimulator::ShowChangerData(mdb::Bus& bus, bool keepCredit) {
    const mdb::ChangerState& c = bus.changer;
    view_.manufacturer = c.ChangerManufacturer;
    view_.serial = c.ChangerSerial;
    view_.model = c.ChangerModel;
    view_.software = c.ChangerSoftware;
    view_.prices = {bus.settings.Price1, bus.settings.Price2, bus.settings.Price3};
    std::string country = std::to_string(c.ChangerCountry);
    if (country.size() < 4) {
        country.insert(0, 4 - country.size(), '0');
    }
    view_.country = country;
    view_.level = std::to_string(c.ChangerLevel);
    view_.scaling = std::to_string(c.ChangerScaling);
    view_.decimals = std::to_string(c.ChangerDecimals);
    ShowCashbox(bus);
    if (!keepCredit) {
        bus.changer.VmcCredit = 0;
        view_.credit = "0.00";
    }
}

void ChangerSimulator::ShowCashbox(const mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    const int count = std::clamp(c.CashboxTypeCount, 0, mdb::kCoinTypes);
    view_.cashboxSecondRow = count > 8;
    int tokens = 0;
    for (std::size_t i = 0; i < view_.cashbox.size(); ++i) {
        CashboxEntryView& entry = view_.cashbox[i];
        if (static_cast<int>(i) >= count) {
            entry = {};
            continue;
        }
        entry.coin = std::to_string(c.CashboxType[i]);
        if (c.CashboxValue[i] > kTokenValue) {
            constexpr std::string_view kLetters = "ABCDEF";
            entry.value = std::string("TK ") + (tokens < static_cast<int>(kLetters.size())
                                                    ? kLetters[static_cast<std::size_t>(tokens)]
                                                    : 'X');
            ++tokens;
        } else {
            entry.value = FormatCredit(c.CashboxValue[i]);
        }
    }
}

void ChangerSimulator::RecogniseModel(mdb::Bus& bus) {
    const std::string& model = bus.changer.ChangerModel;
    const int country = bus.changer.ChangerCountry;
    changerModelCode_ = 0;
    for (const ModelRow& row : kModels) {
        if (Contains(model, row.contains) && (row.andContains.empty() || Contains(model, row.andContains))) {
            changerModelCode_ = row.code;
            break;
        }
    }
    std::vector<int> shown;
    sensorEquipped_ = 0;
    switch (changerModelCode_) {
    case 5:
        shown = {2182};
        if (country == 1840) {
            sensorEquipped_ = 1;
            shown.insert(shown.end(), {1161, 1163});
        } else if (country == 1124 || country == 1484) {
            sensorEquipped_ = 2;
            if (country == 1124) {
                shown.push_back(1162);
            }
            shown.push_back(1163);
        } else {
            sensorEquipped_ = 3;
            shown.insert(shown.end(), {1159, 1160});
        }
        break;
    case 4:
        shown = {2182, 1749};
        break;
    case 3:
        shown = {2182, 1201};
        break;
    case 2:
        shown = {1758};
        break;
    case 1:
        shown = {2104};
        break;
    case kSixColumnModel:
        shown = {2321, 2322};
        sensorEquipped_ = country == 1840 ? 1 : (country == 1124 ? 2 : 3);
        if (country == 1840) {
            shown.push_back(1161);
        } else if (country == 1978) {
            shown.push_back(1160);
        } else if (country == 1124) {
            shown.push_back(1162);
        }
        break;
    default:
        shown = {2182};
        break;
    }
    for (const int p : kModelPictures) {
        pictures_.show(p, std::find(shown.begin(), shown.end(), p) != shown.end());
    }
    view_.changerModelCode = changerModelCode_;
    view_.sensorEquipped = sensorEquipped_ != 0;
    if (sensorEquipped_ != 0) {
        ReadTubeSensors(bus, changerModelCode_ == kSixColumnModel);
    } else {
        view_.sensors = {};
    }
}

void ChangerSimulator::ReadTubeSensors(mdb::Bus& bus, bool sixColumns) {
    const int variant = sixColumns ? service::kVariantR2 : service::kVariantV20V30;
    int r = 0;
    // Coin events the changer reports during the exchange come back as 1..99; bounded so that a
    // changer busy with coins cannot hold the simulator here.
    for (int i = 0; i < kSensorReadTries; ++i) {
        r = service::ReadChangerTable(bus, 0, variant, nullptr);
        if (r < 1 || r > 99) {
            break;
        }
        if (r <= mdb::kPollCoinRejected) {
            // Every coin of that poll answer, each with its own coin type.
            const mdb::ChangerState& c = bus.changer;
            logCoinEvent(bus, r, c.PollEventTypes[0]);
            const auto count =
                std::min<std::size_t>(static_cast<std::size_t>(c.PollEventCount) + 1, c.PollEvents.size());
            for (std::size_t e = 1; e < count; ++e) {
                logCoinEvent(bus, c.PollEvents[e], c.PollEventTypes[e]);
            }
        }
    }
    if (r != 0) {
        return;
    }
    showSensorFlags(bus, sixColumns);
}

void ChangerSimulator::showSensorFlags(const mdb::Bus& bus, bool sixColumns) {
    const auto& record = bus.store.Status.record; // D1..D30 at 0..29
    const auto d = [&record](int n) {
        return static_cast<unsigned>(record[static_cast<std::size_t>(n - 1)]);
    };
    SensorView sensors;
    sensors.visible = true;
    sensors.sixColumns = sixColumns;
    bool firstError = false;
    bool secondError = false;
    if (sixColumns) {
        // Tubes A..F sit at bits 0, 4, 1, 2, 5, 3 of every per-tube byte.
        constexpr std::array<unsigned, 6> kBit{0, 4, 1, 2, 5, 3};
        for (std::size_t row = 0; row < 4; ++row) {
            const unsigned flags = d(6 + static_cast<int>(row));
            for (std::size_t col = 0; col < 6; ++col) {
                sensors.lit[row][col] = ((flags >> kBit[col]) & 1U) != 0;
            }
        }
        firstError = (d(16) | d(17) | d(18) | d(19)) != 0;
        secondError = d(5) != 0;
    } else {
        // Tubes L, ML, MR, R at bits 7..4 (full, 75 %) and 3..0 (empty, 50 %).
        for (std::size_t col = 0; col < 4; ++col) {
            const unsigned high = 7U - static_cast<unsigned>(col);
            const unsigned low = 3U - static_cast<unsigned>(col);
            sensors.lit[0][col + 1] = ((d(5) >> high) & 1U) != 0;
            sensors.lit[1][col + 1] = ((d(6) >> high) & 1U) != 0;
            sensors.lit[2][col + 1] = ((d(6) >> low) & 1U) != 0;
            sensors.lit[3][col + 1] = ((d(5) >> low) & 1U) != 0;
        }
        firstError = (d(7) | d(8)) != 0;
        secondError = d(4) != 0;
    }
    if (firstError && secondError) {
        sensors.diagnostics = texts_(364);
    } else if (firstError) {
        sensors.diagnostics = texts_(365);
    } else if (secondError) {
        sensors.diagnostics = texts_(366);
    } else {
        sensors.diagnostics = "OK";
    }
    view_.sensors = sensors;
}

} // namespace tolvan::simulators
