#ifndef TOOLONBUS_H
#define TOOLONBUS_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class BmsSimulator;
class Window_Main;

// The main window as a user starts it against the simulator: settings from
// scratch (no scan on opening; write-all's cell count, which pauses a run
// 5 s, is a word like the others), logged in with the full rights.
std::unique_ptr<Window_Main> makeTool(int language);
// The connection bar's port opened to `port` at `baud`; false when it did not open.
bool openPort(Window_Main *window, const QString &port, int baud = 115200);
// The protection and configuration pages read from the selected unit;
// false when a read did not land.
bool readParameterPages(Window_Main *window);
// The register writes among the frames the simulator received from frame
// `*seen` on; `*seen` moves past the last of them.
QList<QByteArray> writesSince(const BmsSimulator &sim, int *seen);

#endif
