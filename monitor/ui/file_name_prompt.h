#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace tolvan::monitor::ui {

enum class FilePurpose { SaveMonitor, LoadMonitor, ExportPdf };

// The file dialogs of the monitor; tests answer them through the hook. An empty result means
// the user cancelled.
using FileNameHook = std::function<QString(FilePurpose purpose)>;

[[nodiscard]] QString AskFileName(QWidget* parent, FilePurpose purpose);
// An empty hook restores the real dialogs.
void SetFileNameHook(FileNameHook hook);

} // namespace tolvan::monitor::ui
