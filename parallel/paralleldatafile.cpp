#include "paralleldatafile.h"

void buildPollFile()
{
    // Filled in with the parallel-data recording.
}
