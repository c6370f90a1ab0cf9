#include "cli/device_state_json.h"

#include "cli/device_session.h"

namespace tolvan::cli {

using platform::JsonObject;

void AddChangerState(JsonObject& o, const mdb::ChangerState& c) {
    const auto used = static_cast<std::size_t>(std::clamp(c.UsedCoinCount, 0, mdb::kTubes));
    o.add("ChangerLevel", c.ChangerLevel)
        .add("ChangerCountry", c.ChangerCountry)
        .add("ChangerScaling", c.ChangerScaling)
        .add("ChangerDecimals", c.ChangerDecimals)
        .addRaw("CoinValue", JsonList(c.CoinValue, c.CoinValue.size()))
        .add("UsedCoinCount", c.UsedCoinCount)
        .addRaw("UsedCoinType", JsonList(c.UsedCoinType, used))
        .addRaw("TubeCount", JsonList(c.TubeCount, used))
        .addRaw("TubeFull", JsonList(c.TubeFull, used))
        .addRaw("TubeCounter", JsonList(c.TubeCounter, used))
        .add("CashboxTypeCount", c.CashboxTypeCount)
        .addRaw("CashboxType", JsonList(c.CashboxType, static_cast<std::size_t>(c.CashboxTypeCount)))
        .add("VmcCredit", c.VmcCredit)
        .add("EventCoinType", c.EventCoinType)
        .add("PollEventCount", c.PollEventCount)
        .addRaw("PollEvents",
                JsonList(std::span{c.PollEvents}.subspan(1), static_cast<std::size_t>(c.PollEventCount)))
        .add("HexAnswer", c.HexAnswer)
        .add("ChangerManufacturer", c.ChangerManufacturer)
        .add("ChangerSerial", c.ChangerSerial)
        .add("ChangerModel", c.ChangerModel)
        .add("ChangerSoftware", c.ChangerSoftware);
}

void AddBillValidatorState(JsonObject& o, const mdb::BillValidatorState& bv, const mdb::ChangerState& c) {
    const auto n = static_cast<std::size_t>(bv.CashboxTypeCount);
    o.add("BvScaling", bv.BvScaling)
        .add("BvDecimals", bv.BvDecimals)
        .add("BvStackerCapacity", bv.BvStackerCapacity)
        .add("BvCountryText", bv.BvCountryText)
        .add("CashboxTypeCount", bv.CashboxTypeCount)
        .addRaw("CashboxType", JsonList(bv.CashboxType, n))
        .addRaw("BillValue", JsonList(bv.BillValue, n))
        .add("BvStackerStatus", bv.BvStackerStatus)
        .add("UncreditedBills", bv.UncreditedBills)
        .add("VmcCredit", c.VmcCredit)
        .add("EventCoinType", c.EventCoinType)
        .addRaw("PollEvents",
                JsonList(std::span{c.PollEvents}.subspan(1), static_cast<std::size_t>(c.PollEventCount)))
        .add("ChangerManufacturer", bv.BvManufacturer)
        .add("ChangerModel", bv.BvModel)
        .add("ChangerSoftware", bv.BvSoftware);
}

void AddK7State(JsonObject& o, const mdb::K7State& k7, const mdb::ChangerState& c) {
    o.add("ChangerLevel", c.ChangerLevel)
        .add("ChangerCountry", c.ChangerCountry)
        .add("HexAnswer", c.HexAnswer)
        .add("K7SetupByte", k7.K7SetupByte)
        .addRaw("K7CoinCredit", JsonList(k7.K7CoinCredit, k7.K7CoinCredit.size()))
        .add("K7Features", k7.K7Features)
        .add("ChangerModel", c.ChangerModel)
        .add("ChangerSoftware", c.ChangerSoftware);
}

void AddCashlessState(JsonObject& o, const mdb::CashlessReader& r) {
    o.add("readerState", r.readerState)
        .add("readerLevel", r.readerLevel)
        .add("scaleFactor", r.scaleFactor)
        .add("decimalPlaces", r.decimalPlaces)
        .add("maxResponseTime", r.maxResponseTime)
        .addRaw("pollData", JsonList(r.pollData, static_cast<std::size_t>(r.pollCount)))
        .add("sessionFunds", r.sessionFunds)
        .add("revalueTotal", r.revalueTotal);
}

} // namespace tolvan::cli
