// Which quantity type a conversion is read in: every type that reads both unit texts,
// ranked by how well it reads them, and the types paired for a conversion by the
// reciprocal.
#pragma once

#include <string>
#include <vector>

#include "unittext.h"

struct UnitReading                  // one type's reading of a conversion's unit texts
{
    int16_t                 type;
    std::vector<UnitChoice> choices;    // one per text, in their order
    int                     rank;       // the worst of the texts' ranks (READ_...)
};

// Every type that reads all the texts (code page 437), best first: the better rank, then a
// type that prefers one of the texts, then the lower type index. onlyType >= 0 keeps that
// type alone.
std::vector<UnitReading> FindUnitReadings(const Catalogue *cat, const UnitNames *names,
                                          const std::vector<std::string> &texts, int16_t onlyType);

// The type whose display name or symbol is text, compared case-blind; -1 when none.
int16_t FindTypeByName(const Catalogue *cat, const char *text);

// True when the names file pairs the two types for a conversion by the reciprocal.
bool IsReciprocalPair(const UnitNames *names, int16_t a, int16_t b);

// The type's shown display name (its symbol when it has none), in code page 437.
std::string TypeDisplayName(const Catalogue *cat, int16_t type);
