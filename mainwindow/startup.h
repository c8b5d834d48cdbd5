#ifndef STARTUP_H
#define STARTUP_H

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Fills the device records and the configuration with their defaults: the
// first step of the start-up, and a clean state for tests.
void dataInit();

// The start-up sequence of the program.
class StartUp
{
public:
    // The whole start-up, from the crash handler to the event loop; the
    // program's main is this alone.
    static int run(int argc, char **argv);
    // What the start-up does with files before the application exists: the
    // defaults, the settings and device files, the recording files, the
    // window's icon and title.
    static void prepareFiles();
    // Says in one box what the start found wrong with the files: a settings
    // or device file it could not use, a recording it cannot make (a folder another
    // instance records in, one that cannot be written or locked), an icon
    // file it does not show, a title file it does not use. The window keeps
    // the recording's line while the problem lasts.
    static void tellFileProblems(QWidget *parent);
    // The window title: the title file's text without its line breaks (the
    // text itself is stripped in place) followed by the version, or the
    // product title when the file was empty.
    static QString windowTitle(QString *upperTitle);
    // 80 % of the available desktop, each side truncated.
    static QSize windowSize(const QRect &available);
    // Offers the USB-serial driver installer when the PC has no serial port
    // and the installer has not been started on it before.
    static void offerDriverInstaller(QWidget *parent);
};

#endif
