#include "core/catalogue.h"

#include <QtGlobal>

// Outside any namespace, as the resource initialiser requires.
static void registerCatalogues()
{
    Q_INIT_RESOURCE(catalogues);
}

QString cataloguePath(int language)
{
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
