#pragma once

namespace tolvan::app::ui {

// Registers the program's pictures (:/tolvan/...); the linker would drop them from a static
// library otherwise. Call once before the first window.
void InitResources();

} // namespace tolvan::app::ui
