#include "catalogue_builder.h"

char *CatalogueBuilder::Keep(const std::string &text)
{
    texts.push_back(text);
    return texts.back().data();
}

int16_t CatalogueBuilder::AddPrefix(const std::string &name, const std::string &symbol, double factor)
{
    prefixes.push_back(Prefix{Keep(name), Keep(symbol), factor});
    return (int16_t)(prefixes.size() - 1);
}

int16_t CatalogueBuilder::AddType(const std::string &symbol, const std::vector<std::string> &typeNames)
{
    QuantityType type{};
    type.symbol = Keep(symbol);
    type.sourceDerivation = -1;
    type.targetDerivation = -1;
    type.sourceRootUnit = {-1, -1};
    type.targetRootUnit = {-1, -1};
    types.push_back(type);
    names.emplace_back();
    for (const std::string &n : typeNames)
        names.back().push_back(Keep(n));
    units.emplace_back();
    derivations.emplace_back();
    terms.emplace_back();
    return (int16_t)(types.size() - 1);
}

int16_t CatalogueBuilder::AddUnit(int16_t type, const std::string &name, const std::string &symbol,
                                  double a, double b, uint8_t noPrefix)
{
    units[type].push_back(Unit{Keep(name), Keep(symbol), a, b, noPrefix, 0, nullptr});
    return (int16_t)(units[type].size() - 1);
}

int16_t CatalogueBuilder::AddDerivation(int16_t type, const std::vector<BuilderTerm> &list)
{
    std::vector<DerivationTerm> stored;
    for (const BuilderTerm &t : list)
        stored.push_back(DerivationTerm{t.typeIndex, t.sourceUnit, t.targetUnit, t.exponent});
    terms[type].push_back(stored);
    derivations[type].push_back(Derivation{});
    return (int16_t)(derivations[type].size() - 1);
}

Catalogue *CatalogueBuilder::Finish()
{
    for (size_t i = 0; i < types.size(); i++)
    {
        QuantityType &type = types[i];
        type.nameCount = (int16_t)names[i].size();
        type.names = names[i].empty() ? nullptr : names[i].data();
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
