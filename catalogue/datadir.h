// Where an installed copy of the program keeps its data files (Vexlor.Dta, VEXLOR.HLP):
// a folder found relative to the running executable, so that an installed tree can be moved
// to any prefix and still run.
#pragma once

#include <cstddef>

// Writes into buf the data directory of the running executable, <its folder>/../share/vexlor
// (the relative part comes from the build's install layout), without a trailing slash.
// Returns 0, or 1 when the executable's path is unknown or the result does not fit in size.
int QueryInstalledDataDir(char *buf, size_t size);
