// What vexlor-convert is asked: its options, a conversion as written, and how its unit
// texts read in the catalogue. The command line (cli.cpp) fills them, result.cpp converts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format.h"
#include "unittext.h"

// The command line's options.
struct ConvertOptions
{
    const char               *dir = nullptr;        // --dir; null: the locator's places
    int                       digits = FORMAT_DEFAULT_DIGITS;
    bool                      window = false;       // --window: the window's Target text
    const char               *typeName = nullptr;   // --type: the type to read units in
    const char               *search = nullptr;     // --search: the word to look for
    const char               *complete = nullptr;   // --complete: the words to list
    bool                      list = false;         // --list: the quantity types
    std::vector<const char *> positional;           // the conversion's words; none: stdin
    // Set once the catalogue is loaded:
    const UnitNames          *names = nullptr;      // the names file beside it; null: none
    int16_t                   onlyType = -1;        // the --type; -1: every type
};

// What one conversion text asks: the terms of its sum and the parts of its target.
struct ConvertRequest
{
    std::string              text;      // the conversion as written, for messages
    std::vector<long double> values;    // each term's value, its sign included
    std::vector<std::string> sources;   // each term's unit text, UTF-8
    std::vector<std::string> targets;   // the target's parts; empty: every unit of the type
};

// How the unit texts of a request read: the types, and each text's units.
struct ConvertReading
{
    int16_t                     type = -1;          // the type of every source unit
    int16_t                     targetType = -1;    // type, or the type reached by the reciprocal
    std::vector<UnitChoice>     sources;            // one per term
    std::vector<UnitChoice>     targets;            // one per target part
    std::vector<ConvertReading> others;             // the other types that read the texts as well
    std::string                 note;               // a note on how they were read; "" for none
};
