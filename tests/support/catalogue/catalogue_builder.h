// Catalogues built in memory for the tests: a plain description of a catalogue (TCatalogue),
// the library records made from it (BuildCatalogue), and CatalogueBuilder, which grows a
// description type by type and holds its records. The description is also what the tests'
// own encoder writes as a data file (catalogue_encoder.h).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"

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
    std::optional<int16_t> termCount;       // stored instead of terms.size() when set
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
    std::optional<int16_t> nameCount, derivationCount, unitCount;   // stored instead when set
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
    std::optional<int16_t> typeCount, prefixCount;                  // stored instead when set
};

// The description as library records, every text and array allocated with malloc, so that
// ReleaseCatalogue frees it as it frees a catalogue of its own. The stored-instead counts
// are the encoder's alone: the records hold the real sizes.
void BuildCatalogue(const TCatalogue &c, Catalogue *out);

struct BuilderTerm              // one factor of a derivation, the units unspecified unless given
{
    int16_t typeIndex;
    int16_t exponent;
    UnitRef sourceUnit = {-1, -1};
    UnitRef targetUnit = {-1, -1};
};

// Grows a description; Finish builds its records, which the builder keeps and releases. The
// accessors reach into the built records, so they are used after Finish.
struct CatalogueBuilder
{
    TCatalogue desc;            // what Finish builds; currentType 0, or -1 with no types

    CatalogueBuilder() = default;
    CatalogueBuilder(const CatalogueBuilder &) = delete;
    CatalogueBuilder &operator=(const CatalogueBuilder &) = delete;
    ~CatalogueBuilder();

    int16_t AddPrefix(const std::string &name, const std::string &symbol, double factor);
    // A type with no roots and no chosen derivations.
    int16_t AddType(const std::string &symbol, const std::vector<std::string> &names = {});
    int16_t AddUnit(int16_t type, const std::string &name, const std::string &symbol, double a,
                    double b, uint8_t noPrefix);
    int16_t AddDerivation(int16_t type, const std::vector<BuilderTerm> &terms);

    // Builds the records from the description (again, when called twice); call after the
    // last Add and before use.
    Catalogue *Finish();

    QuantityType &Type(int16_t index)
    {
        assert(built && "the builder's records are read before Finish");
        return cat.types[index];
    }
    Derivation &Deriv(int16_t type, int16_t index) { return Type(type).derivations[index]; }
    DerivationTerm &Term(int16_t type, int16_t derivation, int16_t term)
    {
        return Deriv(type, derivation).terms[term];
    }

  private:
    Catalogue cat{};
    bool built = false;
};
