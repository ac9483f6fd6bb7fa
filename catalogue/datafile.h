// The data file's layout, shared by its reader, its checker and its writer: little-endian
// records stored back to back, each text as an s16 length (counting its NUL) followed by
// its bytes.
#pragma once

#include "catalogue.h"

#include <cstddef>

enum
{
    CAT_HEADER_LEN      = 34,       // the header text and its NUL
    CAT_CATALOGUE_SIZE  = 20,
    CAT_TYPE_SIZE       = 40,
    CAT_DERIVATION_SIZE = 12,
    CAT_TERM_SIZE       = 12,
    CAT_UNIT_SIZE       = 32,
    CAT_AUX_SIZE        = 12,
    CAT_PREFIX_SIZE     = 16,
    CAT_MAX_STRING_LEN  = 32767,    // L is an s16
};

// Checks the counts and every index of the catalogue, and with checkTexts that every text
// exists and fits a stored length and that every unit's aux records are there (the reader
// has already made sure of these, unit by unit). 0 when all hold: a catalogue that passes
// may be indexed directly by every reader.
int CheckCatalogueRecords(const Catalogue *cat, bool checkTexts);

// Finds the data file in dir: the exact name when something of that name exists, else the
// one regular file whose name equals it ignoring case (a catalogue copied from a case-blind
// medium as VEXLOR.DTA). Several case variants without the exact name are ambiguous: 1.
// path receives dir/name (the exact name when nothing was found).
int FindCatalogueFile(const char *dir, char *path, size_t size);
