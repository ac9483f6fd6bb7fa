// Between reading the catalogue source and checking it: the source as its lines said it,
// before it becomes catalogue records. source_read.cpp fills these records from the lines;
// source_check.cpp resolves their names and indices, builds the catalogue and checks it.
#pragma once

#include "catsource.h"

#include <map>
#include <string>
#include <vector>

struct SrcRef                       // a unit reference as written
{
    int         line;
    bool        given;              // false: not written, -1/-1
    bool        byText;             // true: text names the unit; false: prefix/unit given
    std::string text;
    int16_t     prefix, unit;
};

struct SrcTypeRef                   // a quantity type as written: by symbol or "@index"
{
    int         line;
    bool        byText;
    std::string text;
    int16_t     index;
};

struct SrcTerm
{
    int        line;
    SrcTypeRef type;
    int16_t    exponent;
    SrcRef     source, target;
};

struct SrcDerivation
{
    int                  line;
    std::vector<SrcTerm> terms;
    uint8_t              reserved[4];
};

struct SrcUnit
{
    int                        line;
    std::string                name, symbol;
    double                     aFactor, bFactor;
    uint8_t                    noPrefix;
    std::vector<UnitAuxRecord> aux;
};

struct SrcType
{
    int                        line;
    std::string                symbol;
    std::vector<std::string>   names;
    int                        currentNameLine;    // 0 while no name is marked current
    int16_t                    currentName;
    std::vector<SrcDerivation> derivations;
    std::vector<SrcUnit>       units;
    int                        sourceLine, targetLine, rootLine;   // 0 while not written
    int16_t                    sourceDerivation, targetDerivation;
    SrcRef                     sourceRoot, targetRoot;
    int                        dimLine;            // 0 while no dimension is declared
    std::map<std::string, int> dim;                // base dimension -> exponent, no zeros
};

struct SrcNameDecl                 // an alias, spelling, prefer or reciprocal statement
{
    int         line;
    int         type;               // the type it was written in (alias, prefer); -1 outside
    std::string first, second;      // alias TEXT UNIT, spelling CANONICAL VARIANT,
                                    // prefer TEXT, reciprocal TYPE TYPE
};

struct SrcPrefix
{
    int         line;
    std::string name, symbol;
    double      factor;
};

struct SrcReader
{
    const char            *fileName;
    CatMessages           *msgs;
    int                    line;            // the line being read
    std::vector<SrcType>   types;
    std::vector<SrcPrefix> prefixes;
    uint8_t                reserved[4];
    int                    reservedLine;
    SrcTypeRef             current;
    int                    currentLine;     // 0 while not written
    bool                   anyDim;
    std::vector<SrcNameDecl> aliases, spellings, prefers, reciprocals;
};

struct SrcToken
{
    std::string text;               // code page 437 bytes
    bool        quoted;             // written in double quotes: always plain text
};

// source_read.cpp
// Adds "file:line: what is wrong" to the messages, cut between characters when long.
void SrError(SrcReader *r, int line, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// A code page 437 text shown in a message, as UTF-8.
std::string SrShow(const std::string &cp437);
// Reads every line of the text into r's records, reporting each fault found.
void SrReadLines(SrcReader *r, const char *text, size_t len);

// source_names.cpp
// Reads an alias, spelling, prefer or reciprocal statement; false when tok is none of them.
bool SrNameStatement(SrcReader *r, const std::vector<SrcToken> &tok);
// Checks those statements against the built catalogue, and fills names when it is given.
void SrCheckNames(SrcReader *r, const Catalogue *cat, CatNames *names);

// source_names.cpp
// Reads an alias, spelling, prefer or reciprocal statement; false when tok is none of them.
bool SrNameStatement(SrcReader *r, const std::vector<SrcToken> &tok);
// Checks those statements against the built catalogue, and fills names when it is given.
void SrCheckNames(SrcReader *r, const Catalogue *cat, CatNames *names);

// source_check.cpp
// Builds cat (empty on entry) from the records that r's lines gave, resolves the references
// and checks the catalogue, reporting each fault found. cat may hold records afterwards even
// when a fault was reported; the caller releases them then.
void SrBuildCatalogue(SrcReader *r, Catalogue *cat);
