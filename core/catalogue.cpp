/*
 * Maps a language number to its built-in or Qt catalogue by indexing a fixed table after a range
 * check.
 */
#include "core/catalogue.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <QtGlobal>

// Outside any namespace, as the resource initialiser requires.
static void registerCatalogues()
{
    Q_INIT_RESOURCE(catalogues);
}

QString cataloguePath(int language)
{
    // The comma expression gives the static its value, so the resources are registered once,
    // before the first path is handed out.
    static const bool registered = (registerCatalogues(), true);
    Q_UNUSED(registered);
    static const char *const paths[] = {
        "://chinese_zh_CN.qm",
        "://chinese_ftzh_CN.qm",
        "://english_eg.qm",
    };
    if (language < 0 || language >= int(sizeof(paths) / sizeof(paths[0])))
        return QString();
    return QString::fromLatin1(paths[language]);
}

bool loadQtCatalogue(QTranslator &translator, int language)
{
    static const char *const names[] = {"qt_zh_CN", "qt_zh_TW"};
    if (language < 0 || language >= int(sizeof(names) / sizeof(names[0])))
        return false;
    return translator.load(QString::fromLatin1(names[language]), QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}
