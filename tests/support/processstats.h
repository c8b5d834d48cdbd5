#ifndef PROCESSSTATS_H
#define PROCESSSTATS_H

class QString;

// Figures of running processes for the benchmarks.

// A number field ("VmRSS:", "Pss:") of a file ("status", "smaps_rollup") below
// /proc/<process> ("self" or a process id); -1 when unreadable.
long procField(const QString &process, const char *file, const char *field);
// A number field of /proc/self/status ("VmRSS:", "Threads:"); -1 when unreadable.
long statusField(const char *field);
// Resident set in KiB, from /proc/self/status; -1 when unreadable.
long residentKiB();
// The part of it mapped from files (libraries, fonts), in KiB.
long residentFileKiB();
// Bytes the heap has handed out and not had back, in KiB (all arenas).
long heapInUseKiB();
// CPU time of all threads of the process, in seconds.
double cpuSeconds();
// CPU time of the live threads of another process ("self" or a process id),
// in seconds, to the nanosecond the scheduler counts.
double taskCpuSeconds(const QString &process);
// Times any thread of the process ("self" or a process id) went to sleep and
// was woken again since it started (voluntary context switches, all threads).
long wakeUps(const QString &process);
long wakeUps();
// The machine's load: the number of runnable threads averaged over the last minute.
double loadAverage();

#endif
