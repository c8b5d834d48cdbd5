#ifndef TILEVALUES_H
#define TILEVALUES_H

#include <QPixmap>
#include <QString>
#include <cstdint>

class QLabel;

// What the summary tile and the pack tiles of the side panel show alike.

// Resource path of the battery picture for a state of charge in percent.
QString capacityPicturePath(int soc);

// Makes the image resources known to the tile forms; call before building a form.
void registerTileImages();

// The picture for a state of charge in percent. The six are decoded once, at
// the first call, and kept until the application ends, so the once-a-second
// refresh of seventeen tiles never decodes a PNG.
const QPixmap &capacityPicture(int soc);

// Pack voltage (0.01 V), signed current (0.01 A, high word first), state of
// charge (%) as text and as picture.
void showPackValues(QLabel *packVol, QLabel *current, QLabel *soc, QLabel *picture, uint16_t packVolRaw,
                    const uint16_t packCurRaw[2], uint16_t socPercent);

#endif
