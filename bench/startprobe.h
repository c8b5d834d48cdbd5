#ifndef STARTPROBE_H
#define STARTPROBE_H

// Linked into a program whose start-up a benchmark measures: when its first
// top-level window is shown on screen, prints "shown <resident KiB>
// <threads>" on stdout and ends the process at once. The benchmark times
// the line from the moment it started the program.
void installStartProbe();

#endif
