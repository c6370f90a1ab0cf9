#include "monitor/ui/file_name_prompt.h"

#include <QFileDialog>

namespace tolvan::monitor::ui {
namespace {

FileNameHook& Hook() {
    static FileNameHook hook;
    return hook;
}

} // namespace

QString AskFileName(QWidget* parent, FilePurpose purpose) {
    if (Hook()) {
        return Hook()(purpose);
    }
    // Both spellings in the filters: monitor files travel between systems that ignore case.
    switch (purpose) {
    case FilePurpose::SaveMonitor:
        return QFileDialog::getSaveFileName(parent, QString(), QStringLiteral("Monitor.BIN"),
                                            QStringLiteral("Binary Data (*.BIN *.bin);;Alle Dateien (*)"));
    case FilePurpose::LoadMonitor:
        return QFileDialog::getOpenFileName(
            parent, QString(), QStringLiteral("."),
            QString::fromUtf8("Binäre Programmdatei (*.bin *.BIN);;All Files (*)"));
    case FilePurpose::ExportPdf:
        return QFileDialog::getSaveFileName(parent, QString(), QStringLiteral("Monitor.pdf"),
                                            QStringLiteral("PDF (*.pdf *.PDF)"));
    }
    return {};
}

void SetFileNameHook(FileNameHook hook) {
    Hook() = std::move(hook);
}

} // namespace tolvan::monitor::ui
