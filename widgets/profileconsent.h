#ifndef PROFILECONSENT_H
#define PROFILECONSENT_H

#include <QCoreApplication>
#include <QString>

#include "core/deviceprofile.h"

class QWidget;

// The question before something goes out that needs values of the device
// profile the file could not give: it names each value and the default that
// would go out in its place. Yes lets those defaults go out from then on
// (DeviceProfile::settle); Cancel sends nothing.
class ProfileConsent
{
    Q_DECLARE_TR_FUNCTIONS(ProfileConsent)

public:
    // True when what needs `values` may go out: at once when each is the
    // file's or already let go, otherwise once the user says yes in a box
    // over `page` titled `title`.
    static bool granted(QWidget *page, const QString &title, const DeviceProfile::Values &values);
};

#endif
