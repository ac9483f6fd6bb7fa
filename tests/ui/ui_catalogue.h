// Small catalogues built in memory for the user-interface tests. The builder owns every
// text and array; its Catalogue points into them and is never given to ReleaseCatalogue.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "catalogue.h"

struct UiTermSpec               // one factor of a derivation
{
    int16_t typeIndex;
    int16_t exponent;
    UnitRef sourceUnit = {-1, -1};
    UnitRef targetUnit = {-1, -1};
};

struct UiCatalogue
{
    Catalogue cat{};

    int16_t AddPrefix(const std::string &name, const std::string &symbol)
    {
        prefixes.push_back(Prefix{Keep(name), Keep(symbol), 1.0});
        return (int16_t)(prefixes.size() - 1);
    }

    int16_t AddType(const std::string &symbol, const std::vector<std::string> &names)
    {
        QuantityType type{};
        type.symbol = Keep(symbol);
        type.sourceDerivation = -1;
        type.targetDerivation = -1;
        type.sourceRootUnit = {-1, -1};
        type.targetRootUnit = {-1, -1};
        types.push_back(type);
        names_.emplace_back();
        for (const std::string &n : names)
            names_.back().push_back(Keep(n));
        units.emplace_back();
        derivations.emplace_back();
        terms.emplace_back();
        return (int16_t)(types.size() - 1);
    }

    int16_t AddUnit(int16_t type, const std::string &name, const std::string &symbol,
                    uint8_t noPrefix = 0)
    {
        units[type].push_back(Unit{Keep(name), Keep(symbol), 1.0, 0.0, noPrefix, 0, nullptr});
        return (int16_t)(units[type].size() - 1);
    }

    int16_t AddDerivation(int16_t type, const std::vector<UiTermSpec> &list)
    {
        std::vector<DerivationTerm> stored;
        for (const UiTermSpec &t : list)
            stored.push_back(DerivationTerm{t.typeIndex, t.sourceUnit, t.targetUnit, t.exponent});
        terms[type].push_back(stored);
        derivations[type].push_back(Derivation{});
        return (int16_t)(derivations[type].size() - 1);
    }

    // Points the records at their storage; call after the last Add and before use.
    Catalogue *Finish()
    {
        for (size_t i = 0; i < types.size(); i++)
        {
            QuantityType &type = types[i];
            type.nameCount = (int16_t)names_[i].size();
            type.names = names_[i].empty() ? nullptr : names_[i].data();
            type.unitCount = (int16_t)units[i].size();
            type.units = units[i].empty() ? nullptr : units[i].data();
            type.derivationCount = (int16_t)derivations[i].size();
            type.derivations = derivations[i].empty() ? nullptr : derivations[i].data();
            for (size_t d = 0; d < derivations[i].size(); d++)
            {
                derivations[i][d].termCount = (int16_t)terms[i][d].size();
                derivations[i][d].terms = terms[i][d].empty() ? nullptr : terms[i][d].data();
            }
        }
        cat.typeCount = (int16_t)types.size();
        cat.types = types.empty() ? nullptr : types.data();
        cat.currentType = types.empty() ? -1 : 0;
        cat.prefixCount = (int16_t)prefixes.size();
        cat.prefixes = prefixes.empty() ? nullptr : prefixes.data();
        return &cat;
    }

    QuantityType &Type(int16_t index) { return types[(size_t)index]; }
    Derivation &Deriv(int16_t type, int16_t index) { return derivations[(size_t)type][(size_t)index]; }
    DerivationTerm &Term(int16_t type, int16_t d, int16_t t) { return terms[(size_t)type][(size_t)d][(size_t)t]; }

  private:
    char *Keep(const std::string &text)
    {
        texts.push_back(text);
        return texts.back().data();
    }

    std::deque<std::string> texts;
    std::vector<Prefix> prefixes;
    std::vector<QuantityType> types;
    std::vector<std::vector<char *>> names_;                           // per type
    std::vector<std::vector<Unit>> units;                              // per type
    std::vector<std::vector<Derivation>> derivations;                  // per type
    std::vector<std::vector<std::vector<DerivationTerm>>> terms;       // per type, derivation
};
