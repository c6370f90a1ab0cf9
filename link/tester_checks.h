#pragma once

#include "link/link_context.h"

namespace tolvan::link {

inline constexpr int kTesterMissing = 2001;
inline constexpr int kTesterNotAlive = 5000;

// 85 0A in the current read mode: 0 when the connection is open and exactly "." or "X" came
// back, else 2001.
int TesterCheck(LinkContext& context);
// TesterCheck at the start of a session. When no good answer comes, the Tester may still be
// streaming a recording that ended without its monitor off (a killed recorder): 01 91 is sent
// once and the check repeated up to three times. 0 or 2001.
int TesterCheckAtSessionStart(LinkContext& context);
// The same check answering 5000 instead of 2001.
int TesterCheckAlive(LinkContext& context);
// The check in raw mode (any answer starting with "." or "X" passes), then pair mode: 0 or 5000.
int TesterCheckRaw(LinkContext& context);
// 90 01: a 2-byte answer d1 d2 sets TesterAcksMdb when version d1.d2 is above 2.6; true then.
bool TesterReadVersion(LinkContext& context);

} // namespace tolvan::link
