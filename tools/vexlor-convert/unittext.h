// Unit texts as a command line spells them ("km/h", "kg∙m/s2", "N·m", "m/s^2", "degC"),
// read against the catalogue: as one of a quantity type's Root units, or as the terms of
// one of its derivations. Texts are code page 437, as inside the catalogue.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue.h"

// How one side of a conversion is expressed.
struct UnitChoice
{
    int16_t              derivation = -1;        // negative: a Root unit
    UnitRef              root = {-1, -1};        // the Root unit when derivation is negative
    std::vector<UnitRef> terms;                  // each term's unit, in the derivation's order
};

// Reads text as a Root unit of type: first exactly as the unit picker reads a row
// (ParseUnitText), then with the common ASCII spellings (deg for °, ohm for Ω, a leading u
// for micro) and with joiners (* . · ∙) and exponents (^2, ², 2) compared whatever their
// spelling. The unit with its prefix, or {-1, -1}.
UnitRef MatchRootUnit(const Catalogue *cat, int16_t type, const char *text);

// Reads text as a unit of type: a Root unit, else the terms of the first derivation whose
// terms it names one for one (each factor's unit of the term's type, with the term's
// exponent; factors after a '/' are in the denominator). False when neither.
bool MatchUnitText(const Catalogue *cat, int16_t type, const char *text, UnitChoice *choice);

// Makes choice the source (side 0) or the target (side 1) selection of type.
void SelectUnitChoice(Catalogue *cat, int16_t type, int side, const UnitChoice &choice);
