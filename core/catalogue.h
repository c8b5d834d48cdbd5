#ifndef CATALOGUE_H
#define CATALOGUE_H

#include <QString>

class QTranslator;

// Resource path of the built-in translation catalogue of a language
// (0 simplified Chinese, 1 traditional Chinese, 2 English); an empty text
// for any other value, so loading it fails and the source texts stay.
QString cataloguePath(int language);

// Loads Qt's own catalogue of a language (the texts of its standard buttons
// and dialogs) from Qt's translations folder into `translator`. False for
// English, whose texts Qt has already, and when the catalogue is not installed.
bool loadQtCatalogue(QTranslator &translator, int language);

#endif
