#ifndef OTHERTERMINAL_H
#define OTHERTERMINAL_H

#include <QByteArray>
#include <QString>
#include <termios.h>

// A pseudo-terminal another program holds, as a shell in a terminal window
// does: both its sides open, the terminal's in line mode as it starts.
class OtherTerminal
{
public:
    OtherTerminal();
    ~OtherTerminal();
    OtherTerminal(const OtherTerminal &) = delete;
    OtherTerminal &operator=(const OtherTerminal &) = delete;

    bool isOpen() const { return m_terminal >= 0; }
    // Its path in /dev/pts, which its number gives.
    QString path() const { return m_path; }
    // The program ends: both sides close, and the number is free again.
    void close();

    termios settings() const;
    // The same line settings (modes, rates, control characters).
    bool keeps(const termios &settings) const;
    // What was written into the terminal (the window would show it).
    QByteArray written() const;
    // How often anyone else opened the terminal since it was made.
    int openedByOthers() const;
    // `line` typed into the window, as the program reads it from its terminal.
    QByteArray typedAndRead(const QByteArray &line);

private:
    int m_window = -1;    // the master side
    int m_terminal = -1;  // the side the program reads and writes
    int m_openings = -1;  // an inotify watch of its openings
    QString m_path;
};

#endif
