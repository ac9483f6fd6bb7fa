// Process exit.
#include <cstdio>
#include <cstdlib>

#include "pmdos.h"

// Ends the process (a thread is the process here: there is one) with the result code,
// after the buffered output has been written.
void DosExit(ULONG action, ULONG result)
{
    fflush(stdout);
    fflush(stderr);
    exit((int)result);
}
