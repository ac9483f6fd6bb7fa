// The catalogue source format: UTF-8 text that describes a whole catalogue, read into the
// catalogue records and written back from them. The format is described in data/README.md.
#pragma once

#include "catalogue.h"
#include "cp437.h"          // the catalogue's texts, code page 437 <-> Unicode

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CatMessages                  // what the reader found wrong, one line per fault
{
    std::vector<std::string> lines; // "file:line: what is wrong", in the order found
};

// cp437.cpp
// Appends the code page 437 form of UTF-8 text. 0 on success; 1 when the text is not valid
// UTF-8 or holds a character with no code page 437 form, *bad then holding that character
// (0xFFFFFFFF for malformed UTF-8).
int Utf8ToCp437(const char *utf8, size_t len, std::string *out, uint32_t *bad);
// Appends one character as UTF-8.
void AppendUtf8(std::string *out, uint32_t cp);
// Shortens UTF-8 text to at most max bytes, cutting only between characters.
void CutUtf8(std::string *text, size_t max);

// expr.cpp
// Evaluates an exact factor expression (numbers, pi, + - * /, ^ with an integer power,
// parentheses) in extended precision and rounds the result once to double. A lone number
// is converted straight to the nearest double. 0 on success; 1 with a reason in err, also
// for nesting deeper than 100 levels and for a value that is not 0 but too small for a
// normal double.
int EvalFactorExpr(const char *text, double *value, char *err, size_t errSize);
// Writes the shortest decimal that reads back to the same double; non-finite and subnormal
// values and NaN payloads are written as their bits, "bits:7ff8000000000000". Returns the
// length.
int FormatFactor(double value, char *buf, size_t size);

// source_read.cpp
// Reads a whole source text into cat (contents undefined on entry). fileName names the
// source in messages. 0 when the source is sound: cat then owns the records. 1 when it is
// not: every fault is in msgs and cat holds the empty catalogue with nothing allocated.
int ReadCatalogueSource(const char *text, size_t len, const char *fileName, Catalogue *cat,
                        CatMessages *msgs);

// The names vexlor-convert reads beside the symbols, from the source's alias, spelling,
// prefer and reciprocal statements; texts in code page 437. The data file holds none of it.
struct CatAlias
{
    std::string type;               // the quantity type's symbol
    std::string text;               // what a user types
    std::string unit;               // the unit it stands for: prefix and symbol, as a picker row
};

struct CatNames
{
    std::vector<std::pair<std::string, std::string>> spellings;     // canonical, variant
    std::vector<CatAlias>                            aliases;
    std::vector<std::pair<std::string, std::string>> prefers;       // type symbol, text
    std::vector<std::pair<std::string, std::string>> reciprocals;   // two type symbols
};

// ReadCatalogueSource that also gives the names the source declares (names may be null).
int ReadCatalogueSourceNames(const char *text, size_t len, const char *fileName, Catalogue *cat, CatNames *names,
                             CatMessages *msgs);

// source_names.cpp
// Writes the names file that vexlor-convert reads beside the data file (UTF-8, one
// declaration a line, fields separated by tabs); sourceName is named in its heading.
void WriteNamesFile(const CatNames &names, const char *sourceName, std::string *out);

// source_write.cpp
// Writes cat as source text, such that reading it back gives the same records.
void WriteCatalogueSource(const Catalogue *cat, std::string *out);
