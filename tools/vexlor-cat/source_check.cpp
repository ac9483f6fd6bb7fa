// Resolves and checks the catalogue source that source_read.cpp has read: builds the
// catalogue records from it, fills in the references between types, units and prefixes by
// symbol or index, checks every index and count against its bounds, and, in a catalogue that
// declares dimensions, checks its texts and the dimension of every derivation.
#include "source_internal.h"

#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------
// Building the records and resolving references

static char *ScDup(const std::string &s)
{
    char *p = (char *)malloc(s.size() + 1);
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

template <typename T>
static T *ScAlloc(size_t count)
{
    return count ? (T *)calloc(count, sizeof(T)) : nullptr;
}

static bool ScTooMany(SrcReader *r, size_t count, int line, const char *what)
{
    if (count <= 32767)
        return false;
    SrError(r, line, "more than 32767 %s", what);
    return true;
}

static bool ScTextTooLong(SrcReader *r, const std::string &s, int line)
{
    if (s.size() < 32767)
        return false;
    SrError(r, line, "a text longer than 32766 bytes cannot be stored");
    return true;
}

// Every count and text fits the data file's s16 fields. 0 when they do; 1 after reporting
// each one that does not.
static int ScCheckBounds(SrcReader *r)
{
    int bad = 0;
    bad |= ScTooMany(r, r->types.size(), 1, "quantity types");
    bad |= ScTooMany(r, r->prefixes.size(), 1, "prefixes");
    for (const SrcType &t : r->types)
    {
        bad |= ScTooMany(r, t.names.size(), t.line, "names in a type");
        bad |= ScTooMany(r, t.units.size(), t.line, "units in a type");
        bad |= ScTooMany(r, t.derivations.size(), t.line, "derivations in a type");
        bad |= ScTextTooLong(r, t.symbol, t.line);
        for (const std::string &n : t.names)
            bad |= ScTextTooLong(r, n, t.line);
        for (const SrcDerivation &d : t.derivations)
            if (d.terms.size() > CATALOGUE_MAX_TERMS)
            {
                SrError(r, d.line, "more than %d terms in a derivation", CATALOGUE_MAX_TERMS);
                bad = 1;
            }
        for (const SrcUnit &u : t.units)
        {
            bad |= ScTooMany(r, u.aux.size(), u.line, "aux records in a unit");
            bad |= ScTextTooLong(r, u.name, u.line) || ScTextTooLong(r, u.symbol, u.line);
        }
    }
    for (const SrcPrefix &p : r->prefixes)
        bad |= ScTextTooLong(r, p.name, p.line) || ScTextTooLong(r, p.symbol, p.line);
    return bad;
}

// The derivations of a type with their terms' exponents; the terms' references are resolved later.
static void ScCopyDerivations(const SrcType &src, QuantityType *type)
{
    type->derivationCount = (int16_t)src.derivations.size();
    type->derivations = ScAlloc<Derivation>(src.derivations.size());
    for (size_t d = 0; d < src.derivations.size(); d++)
    {
        Derivation *der = &type->derivations[d];
        memcpy(der->reserved, src.derivations[d].reserved, 4);
        der->termCount = (int16_t)src.derivations[d].terms.size();
        der->terms = ScAlloc<DerivationTerm>(src.derivations[d].terms.size());
        for (size_t i = 0; i < src.derivations[d].terms.size(); i++)
            der->terms[i].exponent = src.derivations[d].terms[i].exponent;
    }
}

static void ScCopyUnits(const SrcType &src, QuantityType *type)
{
    type->unitCount = (int16_t)src.units.size();
    type->units = ScAlloc<Unit>(src.units.size());
    for (size_t u = 0; u < src.units.size(); u++)
    {
        const SrcUnit &su = src.units[u];
        Unit *unit = &type->units[u];
        unit->name = ScDup(su.name);
        unit->symbol = ScDup(su.symbol);
        unit->aFactor = su.aFactor;
        unit->bFactor = su.bFactor;
        unit->noPrefix = su.noPrefix;
        unit->auxCount = (int16_t)su.aux.size();
        unit->aux = ScAlloc<UnitAuxRecord>(su.aux.size());
        for (size_t a = 0; a < su.aux.size(); a++)
            unit->aux[a] = su.aux[a];
    }
}

static void ScCopyType(const SrcType &src, QuantityType *type)
{
    type->symbol = ScDup(src.symbol);
    type->nameCount = (int16_t)src.names.size();
    type->currentName = src.currentName;
    type->names = ScAlloc<char *>(src.names.size());
    for (size_t n = 0; n < src.names.size(); n++)
        type->names[n] = ScDup(src.names[n]);
    type->sourceDerivation = src.sourceDerivation;
    type->targetDerivation = src.targetDerivation;
    ScCopyDerivations(src, type);
    ScCopyUnits(src, type);
}

// Copies everything but the references into cat. Returns 1 after reporting a count or text
// that the data file cannot hold; cat is then left without records.
static int ScBuildRecords(SrcReader *r, Catalogue *cat)
{
    if (ScCheckBounds(r))
        return 1;
    memcpy(cat->reserved, r->reserved, 4);
    cat->typeCount = (int16_t)r->types.size();
    cat->types = ScAlloc<QuantityType>(r->types.size());
    cat->prefixCount = (int16_t)r->prefixes.size();
    cat->prefixes = ScAlloc<Prefix>(r->prefixes.size());
    for (size_t p = 0; p < r->prefixes.size(); p++)
    {
        cat->prefixes[p].name = ScDup(r->prefixes[p].name);
        cat->prefixes[p].symbol = ScDup(r->prefixes[p].symbol);
        cat->prefixes[p].factor = r->prefixes[p].factor;
    }
    for (size_t t = 0; t < r->types.size(); t++)
        ScCopyType(r->types[t], &cat->types[t]);
    return 0;
}

static int ScResolveType(SrcReader *r, const Catalogue *cat, const SrcTypeRef &ref, int16_t *out)
{
    if (!ref.byText)
    {
        if (ref.index < 0 || ref.index >= cat->typeCount)
        {
            SrError(r, ref.line, "quantity type index %d out of range (0 to %d)", ref.index, cat->typeCount - 1);
            return 1;
        }
        *out = ref.index;
        return 0;
    }
    *out = FindQuantityType(cat, ref.text.c_str());
    if (*out >= 0)
        return 0;
    SrError(r, ref.line, "unknown quantity type symbol '%s'", SrShow(ref.text).c_str());
    return 1;
}

static int ScResolveUnit(SrcReader *r, const Catalogue *cat, const QuantityType *type, const SrcRef &ref, UnitRef *out)
{
    *out = UnitRef{-1, -1};
    if (!ref.given)
        return 0;
    if (ref.byText)
    {
        *out = ParseUnitText(cat, type, ref.text.c_str());
        if (out->unit >= 0)
            return 0;
        SrError(r, ref.line, "unknown unit symbol '%s' in type '%s'", SrShow(ref.text).c_str(),
                SrShow(type->symbol).c_str());
        return 1;
    }
    if (ref.prefix >= cat->prefixCount || ref.unit >= type->unitCount)
    {
        SrError(r, ref.line, "unit reference @%d,%d out of range in type '%s' (%d prefixes, %d units)", ref.prefix,
                ref.unit, SrShow(type->symbol).c_str(), cat->prefixCount, type->unitCount);
        return 1;
    }
    *out = UnitRef{ref.prefix, ref.unit};
    return 0;
}

// Fills in every reference and checks the selections against their arrays.
static void ScResolve(SrcReader *r, Catalogue *cat)
{
    if (!r->currentLine)
        cat->currentType = cat->typeCount > 0 ? 0 : -1;
    else if (!r->current.byText && cat->typeCount == 0)
        cat->currentType = r->current.index;    // an empty catalogue's current type is never read
    else
        ScResolveType(r, cat, r->current, &cat->currentType);

    for (size_t t = 0; t < r->types.size(); t++)
    {
        const SrcType &src = r->types[t];
        QuantityType *type = &cat->types[t];
        if (type->nameCount > 0 && (type->currentName < 0 || type->currentName >= type->nameCount))
            SrError(r, src.currentNameLine, "current name index %d out of range (0 to %d)", type->currentName,
                    type->nameCount - 1);
        if (type->derivationCount > 0)
        {
            if (type->sourceDerivation >= type->derivationCount)
                SrError(r, src.sourceLine, "type '%s' has no derivation %d (it has %d)", SrShow(src.symbol).c_str(),
                        type->sourceDerivation, type->derivationCount);
            if (type->targetDerivation >= type->derivationCount)
                SrError(r, src.targetLine, "type '%s' has no derivation %d (it has %d)", SrShow(src.symbol).c_str(),
                        type->targetDerivation, type->derivationCount);
        }
        ScResolveUnit(r, cat, type, src.sourceRoot, &type->sourceRootUnit);
        ScResolveUnit(r, cat, type, src.targetRoot, &type->targetRootUnit);
        for (size_t d = 0; d < src.derivations.size(); d++)
            for (size_t i = 0; i < src.derivations[d].terms.size(); i++)
            {
                const SrcTerm &st = src.derivations[d].terms[i];
                DerivationTerm *term = &type->derivations[d].terms[i];
                term->sourceUnit = term->targetUnit = UnitRef{-1, -1};
                if (ScResolveType(r, cat, st.type, &term->typeIndex))
                {
                    term->typeIndex = 0;    // keeps the records indexable; the source is refused
                    continue;
                }
                const QuantityType *of = &cat->types[term->typeIndex];
                ScResolveUnit(r, cat, of, st.source, &term->sourceUnit);
                ScResolveUnit(r, cat, of, st.target, &term->targetUnit);
            }
    }
}

// ---------------------------------------------------------------------------------------
// The checks of a catalogue that declares dimensions

typedef std::map<std::string, int> ScDimension;

static std::string ScDimText(const ScDimension &dim)
{
    if (dim.empty())
        return "1";
    std::string out;
    for (const auto &[base, power] : dim)
    {
        if (!out.empty())
            out += ' ';
        out += base;
        if (power != 1)
            out += std::to_string(power);
    }
    return out;
}

// The derivation as the window names it: numerator factors, then "/(" denominator ")".
static std::string ScDerivationText(const Catalogue *cat, const Derivation *der)
{
    std::string num, den;
    for (int16_t i = 0; i < der->termCount; i++)
    {
        const DerivationTerm &term = der->terms[i];
        std::string &side = term.exponent < 0 ? den : num;
        if (!side.empty())
            side += "\xC2\xB7";
        side += SrShow(cat->types[term.typeIndex].symbol);
        int e = term.exponent < 0 ? -term.exponent : term.exponent;
        if (e != 1)
            side += std::to_string(e);
    }
    if (den.empty())
        return num;
    return (num.empty() ? "1" : num) + "/(" + den + ")";
}

static int ScBaseUnit(const QuantityType *type)
{
    for (int16_t u = 0; u < type->unitCount; u++)
        if (type->units[u].aFactor == 1.0 && type->units[u].bFactor == 0.0)
            return u;
    return -1;
}

static long double ScRefFactor(const Catalogue *cat, const QuantityType *type, UnitRef ref)
{
    long double f = type->units[ref.unit].aFactor;
    return ref.prefix >= 0 ? f * cat->prefixes[ref.prefix].factor : f;
}

static bool ScSameSize(const Catalogue *cat, const QuantityType *type, UnitRef a, UnitRef b)
{
    long double fa = ScRefFactor(cat, type, a), fb = ScRefFactor(cat, type, b);
    long double diff = fa > fb ? fa - fb : fb - fa;
    return type->units[a.unit].bFactor == type->units[b.unit].bFactor && diff <= 1e-15L * (fa > 0 ? fa : -fa);
}

// One type's texts: its symbol unique among the types', its display names, its unit symbols.
static void ScCheckTypeTexts(SrcReader *r, const SrcType &src, std::map<std::string, int> *typeSymbols)
{
    std::string shown = SrShow(src.symbol);
    if (src.symbol.empty() || src.symbol.find(',') != std::string::npos)
        SrError(r, src.line, "a quantity type symbol must be non-empty and hold no comma: '%s'", shown.c_str());
    auto [it, fresh] = typeSymbols->emplace(src.symbol, src.line);
    if (!fresh)
        SrError(r, src.line, "quantity type symbol '%s' repeats the one of line %d", shown.c_str(), it->second);
    if (src.names.empty())
        SrError(r, src.line, "type '%s' has no display name", shown.c_str());
    for (size_t a = 0; a < src.names.size(); a++)
        for (size_t b = 0; b < a; b++)
            if (src.names[a] == src.names[b])
                SrError(r, src.line, "type '%s' has the display name '%s' twice", shown.c_str(),
                        SrShow(src.names[a]).c_str());
    if (src.units.empty() && src.derivations.empty())
        SrError(r, src.line, "type '%s' has neither units nor derivations", shown.c_str());
    std::map<std::string, int> unitSymbols;
    for (const SrcUnit &u : src.units)
    {
        if (u.symbol.find(',') != std::string::npos)
            SrError(r, u.line, "unit symbol '%s' holds a comma", SrShow(u.symbol).c_str());
        auto [ut, ufresh] = unitSymbols.emplace(u.symbol, u.line);
        if (!ufresh)
            SrError(r, u.line, "unit symbol '%s' repeats the one of line %d in type '%s'",
                    SrShow(u.symbol).c_str(), ut->second, shown.c_str());
    }
}

static void ScCheckPrefixTexts(SrcReader *r)
{
    std::map<std::string, int> prefixSymbols;
    for (const SrcPrefix &p : r->prefixes)
    {
        if (p.symbol.empty() || p.symbol.find(',') != std::string::npos)
            SrError(r, p.line, "a prefix symbol must be non-empty and hold no comma: '%s'", SrShow(p.symbol).c_str());
        auto [it, fresh] = prefixSymbols.emplace(p.symbol, p.line);
        if (!fresh)
            SrError(r, p.line, "prefix symbol '%s' repeats the one of line %d", SrShow(p.symbol).c_str(), it->second);
    }
}

// Every prefixed form the unit picker offers must read back as itself.
static void ScCheckPrefixedForms(SrcReader *r, const Catalogue *cat)
{
    for (size_t t = 0; t < r->types.size(); t++)
    {
        const QuantityType *type = &cat->types[t];
        for (int16_t u = 0; u < type->unitCount; u++)
        {
            if (type->units[u].noPrefix)
                continue;
            for (int16_t p = 0; p < cat->prefixCount; p++)
            {
                std::string text = std::string(cat->prefixes[p].symbol) + type->units[u].symbol;
                UnitRef back = ParseUnitText(cat, type, text.c_str());
                if (back.prefix == p && back.unit == u)
                    continue;
                // Another reading of the same size (kg read as the unit kg, not kilo + g)
                // converts alike, so only a reading of another size is a fault.
                if (back.unit >= 0 && ScSameSize(cat, type, back, UnitRef{p, u}))
                    continue;
                std::string other = back.unit >= 0 ? SrShow(type->units[back.unit].name) : "nothing";
                SrError(r, r->types[t].units[u].line, "'%s' (%s %s) reads back as %s; give the unit noprefix",
                        SrShow(text).c_str(), SrShow(cat->prefixes[p].name).c_str(),
                        SrShow(type->units[u].name).c_str(), other.c_str());
            }
        }
    }
}

static void ScCheckTexts(SrcReader *r, const Catalogue *cat)
{
    std::map<std::string, int> typeSymbols;
    for (const SrcType &src : r->types)
        ScCheckTypeTexts(r, src, &typeSymbols);
    ScCheckPrefixTexts(r);
    ScCheckPrefixedForms(r, cat);
}

// The terms of derivation d of type t: exponents, base units, and the dimension they make,
// added into *sum. Returns whether every term's type declares its dimension.
static bool ScCheckTerms(SrcReader *r, const Catalogue *cat, size_t t, int16_t d, ScDimension *sum)
{
    const Derivation *der = &cat->types[t].derivations[d];
    const SrcDerivation &sd = r->types[t].derivations[d];
    bool known = true;
    for (int16_t i = 0; i < der->termCount; i++)
    {
        const DerivationTerm &term = der->terms[i];
        const SrcType &of = r->types[term.typeIndex];
        if (term.exponent == 0)
            SrError(r, sd.terms[i].line, "term '%s' has the exponent 0", SrShow(of.symbol).c_str());
        if (term.typeIndex == (int16_t)t)
            SrError(r, sd.terms[i].line, "type '%s' is a term of its own derivation", SrShow(of.symbol).c_str());
        // Coherence: the terms, each in its type's base unit, make the type's base
        // unit, so every term type needs one.
        if (ScBaseUnit(&cat->types[term.typeIndex]) < 0)
            SrError(r, sd.terms[i].line, "term type '%s' has no base unit (factor 1, offset 0)",
                    SrShow(of.symbol).c_str());
        known = known && of.dimLine != 0;
        for (const auto &[base, power] : of.dim)
        {
            int &e = (*sum)[base];
            e += power * term.exponent;
            if (e == 0)
                sum->erase(base);
        }
    }
    return known;
}

// Derivation d of type t: it has terms, makes the type's dimension, and repeats no earlier one.
static void ScCheckDerivation(SrcReader *r, const Catalogue *cat, size_t t, int16_t d)
{
    const SrcType &src = r->types[t];
    const QuantityType *type = &cat->types[t];
    const Derivation *der = &type->derivations[d];
    const SrcDerivation &sd = src.derivations[d];
    std::string label = ScDerivationText(cat, der);
    if (der->termCount == 0)
    {
        SrError(r, sd.line, "derivation %d of type '%s' has no terms", d, SrShow(src.symbol).c_str());
        return;
    }
    ScDimension sum;
    bool known = ScCheckTerms(r, cat, t, d, &sum) && src.dimLine != 0;
    if (known && sum != src.dim)
        SrError(r, sd.line, "derivation %s of type '%s' has the dimension %s, but the type has %s",
                label.c_str(), SrShow(src.symbol).c_str(), ScDimText(sum).c_str(), ScDimText(src.dim).c_str());
    for (int16_t e = 0; e < d; e++)
    {
        const Derivation *other = &type->derivations[e];
        bool same = other->termCount == der->termCount;
        for (int16_t i = 0; same && i < der->termCount; i++)
            same = other->terms[i].typeIndex == der->terms[i].typeIndex &&
                   other->terms[i].exponent == der->terms[i].exponent;
        if (same)
            SrError(r, sd.line, "derivation %s of type '%s' repeats derivation %d", label.c_str(),
                    SrShow(src.symbol).c_str(), e);
    }
}

static void ScCheckDimensions(SrcReader *r, const Catalogue *cat)
{
    for (const SrcType &src : r->types)
        if (!src.dimLine)
            SrError(r, src.line, "type '%s' declares no dimension (every type needs 'dim' once one has it)",
                    SrShow(src.symbol).c_str());
    for (size_t t = 0; t < r->types.size(); t++)
    {
        const QuantityType *type = &cat->types[t];
        if (type->unitCount > 0 && ScBaseUnit(type) < 0)
            SrError(r, r->types[t].line, "type '%s' has no base unit (factor 1, offset 0)",
                    SrShow(r->types[t].symbol).c_str());
        for (int16_t d = 0; d < type->derivationCount; d++)
            ScCheckDerivation(r, cat, t, d);
    }
}

// ---------------------------------------------------------------------------------------

void SrBuildCatalogue(SrcReader *r, Catalogue *cat)
{
    size_t before = r->msgs->lines.size();
    if (ScBuildRecords(r, cat))
        return;
    ScResolve(r, cat);
    if (r->msgs->lines.size() == before && r->anyDim)
    {
        ScCheckTexts(r, cat);
        ScCheckDimensions(r, cat);
    }
}
