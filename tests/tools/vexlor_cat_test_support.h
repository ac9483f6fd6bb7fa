// Helpers of the catalogue tool's tests: reading sources from memory, data files to bytes,
// and the comparison of data files that ignores the fields without meaning.
#pragma once

#include "catsource.h"
#include "le_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads source text named "catalogue.txt"; 0 on success, msgs holding the faults otherwise.
int ReadSource(const std::string &text, Catalogue *cat, CatMessages *msgs);
// All messages joined by newlines, for failure output and substring checks.
std::string Joined(const CatMessages &msgs);
// The text with the first occurrence of from replaced by to; a failed expectation when from
// is not in it.
std::string Replace(std::string text, const std::string &from, const std::string &to);

std::string TempPath(const char *name);     // a fresh path in the system temporary directory
Bytes ReadBytes(const std::string &path);
std::string ReadText(const std::string &path);

// Stores cat (kept) to a temporary file and returns the file's bytes.
Bytes StoreToBytes(Catalogue *cat);
// The data file with its reference and padding fields set to zero; empty when the bytes do
// not hold a whole data file.
Bytes MaskedDataFile(const Bytes &file);

// Each test reads the shipped catalogue source afresh and releases it afterwards.
class ShippedCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    const QuantityType *Type(const char *symbol) const;     // nullptr when not found
    // The unit whose exact symbol is given (no prefix), or nullptr.
    const Unit *UnitOf(const char *type, const char *symbol) const;

    Catalogue cat;
    CatMessages msgs;
    bool loaded = false;
};
