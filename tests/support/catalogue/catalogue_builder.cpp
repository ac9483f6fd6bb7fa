#include "catalogue_builder.h"

#include <cstdlib>
#include <cstring>

static char *Dup(const std::string &s)
{
    char *p = (char *)malloc(s.size() + 1);
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

template <typename T>
static T *Array(size_t n)
{
    return n ? (T *)calloc(n, sizeof(T)) : nullptr;
}

void BuildCatalogue(const TCatalogue &c, Catalogue *out)
{
    memset(out, 0, sizeof *out);
    out->typeCount = (int16_t)c.types.size();
    out->currentType = c.currentType;
    out->prefixCount = (int16_t)c.prefixes.size();
    memcpy(out->reserved, c.reserved.data(), 4);
    out->types = Array<QuantityType>(c.types.size());
    for (size_t i = 0; i < c.types.size(); i++)
    {
        const TType &t = c.types[i];
        QuantityType &q = out->types[i];
        q.symbol = Dup(t.symbol);
        q.nameCount = (int16_t)t.names.size();
        q.currentName = t.currentName;
        q.names = Array<char *>(t.names.size());
        for (size_t n = 0; n < t.names.size(); n++)
            q.names[n] = Dup(t.names[n]);
        q.derivationCount = (int16_t)t.derivations.size();
        q.derivations = Array<Derivation>(t.derivations.size());
        for (size_t d = 0; d < t.derivations.size(); d++)
        {
            Derivation &der = q.derivations[d];
            der.termCount = (int16_t)t.derivations[d].terms.size();
            memcpy(der.reserved, t.derivations[d].reserved.data(), 4);
            der.terms = Array<DerivationTerm>(t.derivations[d].terms.size());
            for (size_t k = 0; k < t.derivations[d].terms.size(); k++)
            {
                const TTerm &tt = t.derivations[d].terms[k];
                der.terms[k] = DerivationTerm{tt.typeIndex, tt.source, tt.target, tt.exponent};
            }
        }
        q.sourceDerivation = t.sourceDerivation;
        q.targetDerivation = t.targetDerivation;
        q.unitCount = (int16_t)t.units.size();
        q.units = Array<Unit>(t.units.size());
        for (size_t u = 0; u < t.units.size(); u++)
        {
            const TUnit &tu = t.units[u];
            Unit &unit = q.units[u];
            unit.name = Dup(tu.name);
            unit.symbol = Dup(tu.symbol);
            unit.aFactor = tu.a;
            unit.bFactor = tu.b;
            unit.noPrefix = tu.noPrefix;
            unit.auxCount = (int16_t)tu.aux.size();
            unit.aux = Array<UnitAuxRecord>(tu.aux.size());
            for (size_t a = 0; a < tu.aux.size(); a++)
                memcpy(unit.aux[a].bytes, tu.aux[a].data(), 12);
        }
        q.sourceRootUnit = t.sourceRoot;
        q.targetRootUnit = t.targetRoot;
    }
    out->prefixes = Array<Prefix>(c.prefixes.size());
    for (size_t p = 0; p < c.prefixes.size(); p++)
    {
        out->prefixes[p].name = Dup(c.prefixes[p].name);
        out->prefixes[p].symbol = Dup(c.prefixes[p].symbol);
        out->prefixes[p].factor = c.prefixes[p].factor;
    }
}

CatalogueBuilder::~CatalogueBuilder()
{
    if (built)
        ReleaseCatalogue(&cat);
}

int16_t CatalogueBuilder::AddPrefix(const std::string &name, const std::string &symbol, double factor)
{
    desc.prefixes.push_back(TPrefix{name, symbol, factor});
    return (int16_t)(desc.prefixes.size() - 1);
}

int16_t CatalogueBuilder::AddType(const std::string &symbol, const std::vector<std::string> &names)
{
    TType type;
    type.symbol = symbol;
    type.names = names;
    desc.types.push_back(type);
    return (int16_t)(desc.types.size() - 1);
}

int16_t CatalogueBuilder::AddUnit(int16_t type, const std::string &name, const std::string &symbol,
                                  double a, double b, uint8_t noPrefix)
{
    std::vector<TUnit> &units = desc.types[(size_t)type].units;
    units.push_back(MakeUnit(name.c_str(), symbol.c_str(), a, b, noPrefix));
    return (int16_t)(units.size() - 1);
}

int16_t CatalogueBuilder::AddDerivation(int16_t type, const std::vector<BuilderTerm> &list)
{
    TDerivation d;
    for (const BuilderTerm &t : list)
        d.terms.push_back(TTerm{t.typeIndex, t.sourceUnit, t.targetUnit, t.exponent});
    std::vector<TDerivation> &derivations = desc.types[(size_t)type].derivations;
    derivations.push_back(d);
    return (int16_t)(derivations.size() - 1);
}

Catalogue *CatalogueBuilder::Finish()
{
    if (built)
        ReleaseCatalogue(&cat);
    if (desc.types.empty())
        desc.currentType = -1;
    BuildCatalogue(desc, &cat);
    built = true;
    return &cat;
}
