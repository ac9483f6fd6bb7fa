// Small catalogues built in memory for the tests. The builder owns every text and array; its
// Catalogue points into them and must not be given to ReleaseCatalogue.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "catalogue.h"

struct BuilderTerm              // one factor of a derivation
{
    int16_t typeIndex;
    int16_t exponent;
    UnitRef sourceUnit = {-1, -1};
    UnitRef targetUnit = {-1, -1};
};

struct CatalogueBuilder
{
    Catalogue cat{};

    int16_t AddPrefix(const std::string &name, const std::string &symbol, double factor);
    // A type with no roots and no chosen derivations.
    int16_t AddType(const std::string &symbol, const std::vector<std::string> &names = {});
    int16_t AddUnit(int16_t type, const std::string &name, const std::string &symbol, double a,
                    double b, uint8_t noPrefix);
    int16_t AddDerivation(int16_t type, const std::vector<BuilderTerm> &terms);

    // Points the records at their storage; call after the last Add and before use.
    Catalogue *Finish();

    QuantityType &Type(int16_t index) { return types[(size_t)index]; }
    Derivation &Deriv(int16_t type, int16_t index) { return derivations[(size_t)type][(size_t)index]; }
    DerivationTerm &Term(int16_t type, int16_t derivation, int16_t term)
    {
        return terms[(size_t)type][(size_t)derivation][(size_t)term];
    }

  private:
    char *Keep(const std::string &text);

    std::deque<std::string> texts;                                     // stable addresses
    std::vector<Prefix> prefixes;
    std::vector<QuantityType> types;
    std::vector<std::vector<char *>> names;                            // per type
    std::vector<std::vector<Unit>> units;                              // per type
    std::vector<std::vector<Derivation>> derivations;                  // per type
    std::vector<std::vector<std::vector<DerivationTerm>>> terms;       // per type, derivation
};
