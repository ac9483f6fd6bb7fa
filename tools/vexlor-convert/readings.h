// Which quantity type a conversion is read in: every type that reads both unit texts,
// ranked by how well it reads them, and the types paired for a conversion by the
// reciprocal.
#pragma once

#include <string>
#include <vector>

#include "unittext.h"

struct UnitReading                  // one type's reading of a conversion's two texts
{
    int16_t    type;
    UnitChoice source, target;      // target unused when there is no target text
    int        rank;                // the worse of the two texts' ranks (READ_...)
};

// Every type that reads from (and to, when not null), best first: the better rank, then a
// type that prefers one of the texts, then the lower type index. onlyType >= 0 keeps that
// type alone.
std::vector<UnitReading> FindUnitReadings(const Catalogue *cat, const UnitNames *names, const char *from,
                                          const char *to, int16_t onlyType);

// The type whose display name or symbol is text, compared case-blind; -1 when none.
int16_t FindTypeByName(const Catalogue *cat, const char *text);

// True when the names file pairs the two types for a conversion by the reciprocal.
bool IsReciprocalPair(const UnitNames *names, int16_t a, int16_t b);

// The type's shown display name (its symbol when it has none), in code page 437.
std::string TypeDisplayName(const Catalogue *cat, int16_t type);

// The units of a conversion typed as separate words (1 kg m/s^2 N, 20 degrees Celsius
// degrees Fahrenheit): the first split of the words into a source and a target text that
// one type reads, or that a reciprocal pair reads; else all the words as one source text
// when they read so (to then empty: no target); else the first word and the rest. One word
// is the source alone. False for none or more than MAX_UNIT_WORDS words.
const size_t MAX_UNIT_WORDS = 12;
bool SplitUnitWords(const Catalogue *cat, const UnitNames *names, const char *const *words, size_t count,
                    std::string *from, std::string *to);
