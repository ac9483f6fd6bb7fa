// Unit texts as a command line spells them ("km/h", "kg∙m/s2", "N·m", "m/s^2", "degC",
// "miles", "kilometre", "kg m/s^2"), read against the catalogue: as one of a quantity type's
// Root units, or as the terms of one of its derivations. Texts are code page 437, as inside
// the catalogue; UnitTextFromUtf8 makes them from what was typed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"

// How one side of a conversion is expressed.
struct UnitChoice
{
    int16_t              derivation = -1;        // negative: a Root unit
    UnitRef              root = {-1, -1};        // the Root unit when derivation is negative
    std::vector<UnitRef> terms;                  // each term's unit, in the derivation's order
};

struct UnitAlias                                 // a name the names file gives a unit
{
    int16_t     type;                            // the quantity type it belongs to
    std::string text;                            // what a user types (code page 437)
    UnitRef     unit;                            // the unit it stands for
};

// The declarations of the names file beside the catalogue (NAMES_FILE_NAME), resolved
// against one loaded catalogue; declarations it cannot resolve are left out.
struct UnitNames
{
    std::vector<std::pair<std::string, std::string>> spellings;   // canonical, variant
    std::vector<UnitAlias>                           aliases;
    std::vector<std::pair<int16_t, std::string>>     prefers;     // type, text it reads first
    std::vector<std::pair<int16_t, int16_t>>         reciprocals; // types converted by 1/x
    std::vector<std::vector<std::string>>            canonical;   // each type's unit symbols
                                                                  // in the form compared
};

// How well a text was read, best first: a type whose reading ranks better is chosen over
// one whose reading ranks worse ("ha" is the hectare, not hecto-years).
enum
{
    READ_EXACT = 0,         // a symbol or an alias as it stands
    READ_NAME = 1,          // a unit's name, with or without its qualifier in brackets
    READ_PREFIXED = 2,      // a prefix and a symbol, or a prefix's and a unit's names
    READ_LOOSE = 3,         // case-blind, or a plural
};

// Reads a names file for cat. 0 when it was read; 1 when it is missing or cannot be read
// (names then holds no declarations: symbols and the units' names are still read).
int LoadUnitNames(const Catalogue *cat, const char *path, UnitNames *names);

// The typed UTF-8 text in code page 437: the characters that have a plain form in it
// (℃, ℉, ³, the Kelvin sign, the minus sign) by that form, then the names file's spellings.
std::string UnitTextFromUtf8(const char *utf8, const UnitNames *names);

// Reads text as a Root unit of type: a symbol, alias or name, exactly, with a prefix,
// case-blind or as a plural; also with the common ASCII spellings (deg for °, ohm for Ω, a
// leading u for micro, cu and sq for cubic and square) and with joiners (* . · ∙ blank) and
// exponents (^2, ², 2) compared whatever their spelling. The unit with its prefix, or
// {-1, -1}; *rank (when given) says how it was read.
UnitRef MatchRootUnit(const Catalogue *cat, int16_t type, const char *text,
                      const UnitNames *names = nullptr, int *rank = nullptr);

// Reads text as a unit of type: a Root unit, else the terms of the first derivation whose
// terms it names one for one (each factor's unit of the term's type, with the term's
// exponent; factors after a '/' are in the denominator). False when neither; *rank (when
// given) is the worst rank of its parts.
bool MatchUnitText(const Catalogue *cat, int16_t type, const char *text, UnitChoice *choice,
                   const UnitNames *names = nullptr, int *rank = nullptr);

// A reason why text can be no unit at all ("a '^' stands before no exponent"), or null.
const char *UnitTextFault(const char *text);

// Makes choice the source (side 0) or the target (side 1) selection of type.
void SelectUnitChoice(Catalogue *cat, int16_t type, int side, const UnitChoice &choice);
