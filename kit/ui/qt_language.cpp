/*
 * Swaps Qt's German translator in or out, keeping at most one installed.
 */
#include "kit/ui/qt_language.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tolvan::app::ui {

void FollowProgramLanguage(bool german) {
    static std::unique_ptr<QTranslator> installed;
    // Removing the old one first keeps repeated calls from stacking translators.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (!german) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    // Qt doesn't own an installed translator, so the static keeps it alive; a failed load leaves
    // English.
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get())) {
        installed = std::move(translator);
    }
}

} // namespace tolvan::app::ui
