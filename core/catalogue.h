#ifndef CATALOGUE_H
#define CATALOGUE_H

#include <QString>

// Resource path of the built-in translation catalogue of a language
// (0 simplified Chinese, 1 traditional Chinese, 2 English); an empty text
// for any other value, so loading it fails and the source texts stay.
QString cataloguePath(int language);

#endif
