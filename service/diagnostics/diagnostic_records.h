#pragma once

#include "service/diagnostics/diagnostic_view.h"

#include <functional>
#include <span>
#include <string>

namespace tolvan::service {

// MainText entry n (empty when missing).
using TextLookup = std::function<std::string(int)>;

// The maker's status and measurement records decoded into the view's lamps and fields. record is
// D1..D30 of the answer block (byte Dn at index n-1); bytes the changer did not send are 0.
void ShowStatusRecord(DiagnosticView& view, std::span<const int> record, bool frames, const TextLookup& text);
void ShowMeasurementRecord(DiagnosticView& view, std::span<const int> measured);

// The bitmap of a sensor quality reading: 397 long green, 395 short green, 398 short red, 396
// long red. Sensor 3 has its own bounds.
[[nodiscard]] int SensorBar(int value, bool sensor3);
// System voltage in 0.2 V steps: V20/V30 and K5000 from value x 20 ("24.6 V", small values as
// digits alone), the r2 as "%.1f V".
[[nodiscard]] std::string SystemVoltageText(int value, DiagnosticFamily family);

} // namespace tolvan::service
