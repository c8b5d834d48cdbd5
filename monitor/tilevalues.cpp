#include "monitor/tilevalues.h"

#include <QCoreApplication>
#include <QLabel>

#include "protocol/bms_records.h"

// Outside any namespace, as the resource initialiser requires.
static void registerImages()
{
    Q_INIT_RESOURCE(images);
}

namespace {

struct CapacityStep {
    int fromSoc;
    const char *path;
};

// Highest step first: the first one the state of charge reaches is shown.
const CapacityStep capacitySteps[] = {
    {90, "://Image/cap_100.png"},
    {70, "://Image/cap_80.png"},
    {50, "://Image/cap_60.png"},
    {30, "://Image/cap_40.png"},
    {10, "://Image/cap_20.png"},
    {0, "://Image/cap_0.png"},
};
constexpr int capacityStepCount = int(sizeof(capacitySteps) / sizeof(capacitySteps[0]));

int stepOf(int soc)
{
    for (int i = 0; i < capacityStepCount - 1; ++i) {
        if (soc >= capacitySteps[i].fromSoc)
            return i;
    }
    return capacityStepCount - 1;
}

QPixmap *pictures = nullptr;

// Pixmaps must go before the GUI application does.
void dropPictures()
{
    delete[] pictures;
    pictures = nullptr;
}

// Decodes the six pictures once, at the first tile that shows one, and keeps
// them until the application ends: a side panel never opened costs none.
void loadCapacityPictures()
{
    if (pictures)
        return;
    registerImages();
    pictures = new QPixmap[capacityStepCount];
    for (int i = 0; i < capacityStepCount; ++i)
        pictures[i].load(QString::fromLatin1(capacitySteps[i].path));
    qAddPostRoutine(dropPictures);
}

} // namespace

void registerTileImages()
{
    registerImages();
}

QString capacityPicturePath(int soc)
{
    return QString::fromLatin1(capacitySteps[stepOf(soc)].path);
}

const QPixmap &capacityPicture(int soc)
{
    loadCapacityPictures();
    return pictures[stepOf(soc)];
}

void showPackValues(QLabel *packVol, QLabel *current, QLabel *soc, QLabel *picture, uint16_t packVolRaw,
                    const uint16_t packCurRaw[2], uint16_t socPercent)
{
    packVol->setText(QString::number(packVolRaw * 0.01, 'f', 2));
    current->setText(QString::number(parallelCurrentAmps(packCurRaw), 'f', 2));
    soc->setText(QString::number(socPercent) + "%");
    picture->setPixmap(capacityPicture(socPercent));
}
