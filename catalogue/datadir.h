// Where the catalogue is found: the current folder first, then the folder an installed copy
// of the program keeps its data files in (Vexlor.Dta, VEXLOR.HLP), found relative to the
// running executable so that an installed tree can be moved to any prefix and still run.
// One locator serves the window, vexlor-convert and vexlor-drive, so that they agree on
// which file they read and on why none could be read.
#pragma once

#include <climits>
#include <cstddef>

#include "catalogue.h"

// Writes into buf the data directory of the running executable, <its folder>/../share/vexlor
// (the relative part comes from the build's install layout), without a trailing slash.
// Returns 0, or 1 when the executable's path is unknown or the result does not fit in size.
int QueryInstalledDataDir(char *buf, size_t size);

// Whether a loaded catalogue can be shown by the window: it holds a quantity type, and its
// current type has a display name. CATALOGUE_LOADED when it can, else CATALOGUE_NO_TYPES or
// CATALOGUE_NO_TYPE_NAME.
CatalogueFault CheckCatalogueShows(const Catalogue *cat);

// One place the catalogue was looked for in.
struct CataloguePlace
{
    char           folder[PATH_MAX]; // the folder; "" when it is not known
    CatalogueFault fault;            // why it did not serve; CATALOGUE_LOADED when it did
    int            error;            // the system's reason (errno) for CATALOGUE_UNREADABLE;
                                     // 0 when none is known
};

// The places looked in, in order.
struct CatalogueSearch
{
    CataloguePlace places[2];        // [0] the current or the given folder, [1] the data folder
    int            count;            // places looked in: 1 or 2
};

// Loads the catalogue into cat (contents undefined on entry): from folder alone when one
// is given; otherwise from the current folder, and only when that holds no data file at
// all, from the installed data folder. A file that is there but cannot be used (unreadable,
// damaged, not a catalogue, one the window cannot show) and a folder that cannot be read
// are faults of their place, never passed over. search receives each place and its fault.
// 0 with cat loaded and showable; 1 with cat released and empty.
int LocateCatalogue(Catalogue *cat, const char *folder, CatalogueSearch *search);

// Why a place failed, for a message: "damaged", "cannot be read (Permission denied)".
// Writes at most size bytes, NUL included.
void DescribeCatalogueFault(const CataloguePlace *place, char *text, size_t size);

// The text of a fault alone: "not found", "damaged", "holds no quantity type".
const char *CatalogueFaultText(CatalogueFault fault);
