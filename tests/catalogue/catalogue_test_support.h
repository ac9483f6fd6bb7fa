// Helpers of the catalogue tests: two catalogue descriptions, their comparison with loaded
// records, and a fixture that runs each test in a fresh temporary directory. Descriptions are
// built and encoded by the shared test catalogue library (catalogue_builder.h,
// catalogue_encoder.h).
#pragma once

#include "catalogue.h"
#include "catalogue_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One type L "Length" with the unit metre m, and the prefix kilo k: 180 bytes when stored.
TCatalogue ExampleCatalogue();
// Length, time and velocity (as length^1 time^-1), aux records, reserved bytes, prefixes.
TCatalogue SampleCatalogue();

// Field-by-field comparison of a loaded catalogue with its description.
void ExpectCatalogueMatches(const Catalogue &cat, const TCatalogue &c);
void ExpectEmptyCatalogue(const Catalogue &cat);

class CatalogueDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    static void WriteFile(const char *name, const Bytes &bytes);
    static Bytes ReadFile(const char *name);
    static bool FileExists(const char *name);
    static std::vector<std::string> DirectoryEntries();   // names in the current directory, sorted

    std::string dir;
    std::string oldCwd;
};
