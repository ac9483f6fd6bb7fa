// Small catalogues built in memory for the conversion tests. The fixture owns every text
// and array; its Catalogue points into them and must not be given to ReleaseCatalogue.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "catalogue.h"

struct FixtureTerm
{
    int16_t typeIndex;
    int16_t exponent;
    UnitRef sourceUnit;
    UnitRef targetUnit;
};

struct FixtureCatalogue
{
    Catalogue cat{};

    int16_t AddPrefix(const std::string &symbol, double factor);
    int16_t AddType(const std::string &symbol);
    int16_t AddUnit(int16_t type, const std::string &symbol, double a, double b = 0.0);
    int16_t AddDerivation(int16_t type, const std::vector<FixtureTerm> &terms);

    // Points the records at the storage; call after the last Add and before use.
    Catalogue *Finish();

    QuantityType &Type(int16_t index) { return types[index]; }
    DerivationTerm &Term(int16_t type, int16_t derivation, int16_t term)
    {
        return terms[type][derivation][term];
    }

  private:
    char *Keep(const std::string &text);

    std::deque<std::string> texts;
    std::vector<Prefix> prefixes;
    std::vector<QuantityType> types;
    std::vector<std::vector<Unit>> units;                              // per type
    std::vector<std::vector<Derivation>> derivations;                  // per type
    std::vector<std::vector<std::vector<DerivationTerm>>> terms;       // per type, derivation
};

inline UnitRef Ref(int16_t prefix, int16_t unit) { return UnitRef{prefix, unit}; }
inline const UnitRef NO_UNIT = {-1, -1};
