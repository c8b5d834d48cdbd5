#ifndef PARALLELDATAFILE_H
#define PARALLELDATAFILE_H

// Starts a new parallel-data recording file when parallel recording is on.
void buildPollFile();

#endif
