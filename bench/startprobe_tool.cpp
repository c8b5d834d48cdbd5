// The tool's own start-up, ended by the start probe once its main window is
// on screen. Run by bench_startup.
#include <QCoreApplication>

#include "bench/startprobe.h"
#include "mainwindow/startup.h"

Q_COREAPP_STARTUP_FUNCTION(installStartProbe)

int main(int argc, char **argv)
{
    return StartUp::run(argc, argv);
}
