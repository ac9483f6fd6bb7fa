// Helpers of the catalogue tests: a plain description of a data file, encoded by the tests'
// own encoder (independent of the library's writer), and a fixture that runs each test in a
// fresh temporary directory.
#pragma once

#include "catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct TUnit
{
    std::string name, symbol;
    double a = 1.0, b = 0.0;
    uint8_t noPrefix = 0;
    std::vector<std::array<uint8_t, 12>> aux;
    std::optional<int16_t> auxCount;        // stored instead of aux.size() when set
};

inline TUnit MakeUnit(const char *name, const char *symbol, double a = 1.0, double b = 0.0,
                      uint8_t noPrefix = 0)
{
    TUnit u;
    u.name = name;
    u.symbol = symbol;
    u.a = a;
    u.b = b;
    u.noPrefix = noPrefix;
    return u;
}

struct TTerm
{
    int16_t typeIndex = 0;
    UnitRef source = {-1, -1};
    UnitRef target = {-1, -1};
    int16_t exponent = 1;
};

struct TDerivation
{
    std::vector<TTerm> terms;
    std::array<uint8_t, 4> reserved = {};
    std::optional<int16_t> termCount;
};

struct TType
{
    std::string symbol;
    std::vector<std::string> names;
    int16_t currentName = 0;
    std::vector<TDerivation> derivations;
    int16_t sourceDerivation = -1, targetDerivation = -1;
    std::vector<TUnit> units;
    UnitRef sourceRoot = {-1, -1}, targetRoot = {-1, -1};
    std::optional<int16_t> nameCount, derivationCount, unitCount;
};

struct TPrefix
{
    std::string name, symbol;
    double factor = 1.0;
};

struct TCatalogue
{
    std::string header = CATALOGUE_HEADER_TEXT;
    std::vector<TType> types;
    int16_t currentType = 0;
    std::vector<TPrefix> prefixes;
    std::array<uint8_t, 4> reserved = {};
    std::optional<int16_t> typeCount, prefixCount;
};

struct EncodeOptions
{
    uint8_t refFill = 0;                    // byte written into reference and padding fields
    size_t extraAfterNul = 0;               // garbage bytes stored after every text's NUL
};

// The file bytes of a description; stringOffsets (when given) receives the offset of each
// string's length field, in file order, the header's first.
Bytes EncodeCatalogue(const TCatalogue &c, const EncodeOptions &opt = {},
                      std::vector<size_t> *stringOffsets = nullptr);

// One type L "Length" with the unit metre m, and the prefix kilo k: 180 bytes when stored.
TCatalogue ExampleCatalogue();
// Length, time and velocity (as length^1 time^-1), aux records, reserved bytes, prefixes.
TCatalogue SampleCatalogue();

// The same catalogue as library records, every text and array allocated with malloc.
void BuildCatalogue(const TCatalogue &c, Catalogue *out);
// Field-by-field comparison of a loaded catalogue with its description.
void ExpectCatalogueMatches(const Catalogue &cat, const TCatalogue &c);
void ExpectEmptyCatalogue(const Catalogue &cat);

void PutS16(Bytes &b, int16_t v);
void PatchS16(Bytes &b, size_t offset, int16_t v);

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
