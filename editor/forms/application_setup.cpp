/*
 * Prepares the application before its first window: font substitutes first, then the editor style,
 * then Qt's Simplified Chinese translations, whose outcome alone is returned.
 */
#include "application_setup.h"

#include "editor_style.h"
#include "form_view.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvale {

bool installQtTranslations(QApplication& app) {
    // Parented to the application, which then owns it; a failed load deletes it at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool setUpApplication(QApplication& app) {
    FormView::installFontSubstitutes();
    QApplication::setStyle(new EditorStyle);
    return installQtTranslations(app);
}

} // namespace quorvale
