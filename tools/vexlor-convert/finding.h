// Finding units from the command line: the units whose name or symbol holds a word, the
// quantity types, the near names an unknown unit suggests, and the words the bash
// completion offers.
#pragma once

#include <cstdio>
#include <string>

#include "unittext.h"

// Lists the units whose symbol or name holds word (case-blind), one aligned line each:
// symbol, name, quantity type. 0 when it listed some; 1 when none holds it.
int SearchUnits(const Catalogue *cat, const char *word, FILE *out);

// Lists the quantity types, one a line: the symbol, then the display names.
void ListTypes(const Catalogue *cat, FILE *out);

// The message for an unknown unit typed (UTF-8): "unknown unit "milse"; did you mean
// "mile", "mil" or "mill"?", with up to three near symbols, names or aliases.
std::string UnknownUnitMessage(const Catalogue *cat, const UnitNames *names, const char *typed);

// The words of one kind, one a line, for the completion: "types" (every display name) or
// "units" (every unit symbol and alias). False for another kind.
bool ListCompletions(const Catalogue *cat, const UnitNames *names, const char *kind, FILE *out);
