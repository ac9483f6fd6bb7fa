// Texts of vexlor-convert: the catalogue's texts are code page 437, the command line's and
// the output's UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The code page 437 form of a UTF-8 text; a character without one becomes '?'.
std::string Cp437Text(const std::string &utf8);
// The UTF-8 form of a code page 437 text; "" for null.
std::string Utf8Text(const char *cp437);
// The columns a UTF-8 text takes on a terminal: its characters.
size_t TextColumns(const std::string &utf8);
// words[from] to words[to - 1], with glue between each two.
std::string JoinTexts(const std::vector<std::string> &words, size_t from, size_t to, const char *glue);
