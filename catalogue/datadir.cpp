/*
 * Resolves /proc/self/exe, drops the file name and appends the relative data directory.
 */
#include "datadir.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#ifndef VEXLOR_DATA_FROM_BIN
#define VEXLOR_DATA_FROM_BIN "../share/vexlor"   // the data directory seen from bin/
#endif

int QueryInstalledDataDir(char *buf, size_t size)
{
    char exe[4096];
    // readlink writes no NUL, so one byte stays free for it.
    ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (len <= 0)
        return 1;
    exe[len] = '\0';
    char *slash = strrchr(exe, '/');
    if (!slash)
        return 1;
    *slash = '\0';
    int n = snprintf(buf, size, "%s/%s", exe, VEXLOR_DATA_FROM_BIN);
    // When n equals size, the NUL already cost a character.
    return n < 0 || (size_t)n >= size ? 1 : 0;
}
