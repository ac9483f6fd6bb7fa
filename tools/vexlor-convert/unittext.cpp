// Reading command-line unit texts against the catalogue's Root units and derivations.
#include "unittext.h"

#include <cstring>
#include <string>

namespace {

const char JOINER = '\xF9';         // the multiplication dot of code page 437
const char SQUARED = '\xFD';        // ² of code page 437
const char MICRO = '\xE6';          // µ
const char DEGREE = '\xF8';         // °
const char OHM = '\xEA';            // Ω

// The longest product a command line is read as; beyond it no derivation is tried, which
// keeps the one-for-one matching of factors to terms cheap.
const size_t MAX_FACTORS = 12;

// One factor of a product: a unit text and its power (negative in a denominator).
struct Factor
{
    std::string text;
    int         exponent;
};

// The four joiners a product is written with: * . · ∙
bool UtIsJoiner(char ch)
{
    return ch == '*' || ch == '.' || ch == '\xFA' || ch == JOINER;
}

// The ASCII spellings a keyboard offers for characters of unit symbols.
std::string UtSpellOut(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++)
    {
        if (text.compare(i, 3, "deg") == 0)
        {
            out += DEGREE;
            i += 2;
        }
        else if (text.compare(i, 3, "ohm") == 0)
        {
            out += OHM;
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// One form for every spelling of joiners and exponents: the four joiners become the dot,
// a '^' before an exponent goes, and ² is the digit 2.
std::string UtCanonical(const std::string &text)
{
    std::string out;
    for (char ch : text)
    {
        if (UtIsJoiner(ch))
            out += JOINER;
        else if (ch == SQUARED)
            out += '2';
        else if (ch != '^')
            out += ch;
    }
    return out;
}

// ParseUnitText's order with canonical comparisons: a whole symbol first, then prefix and
// symbol with the units as the outer loop.
UnitRef UtCanonicalMatch(const Catalogue *cat, const QuantityType *type, const std::string &text)
{
    std::string want = UtCanonical(text);
    for (int16_t u = 0; u < type->unitCount; u++)
        if (type->units[u].symbol && UtCanonical(type->units[u].symbol) == want)
            return UnitRef{-1, u};
    if (!cat->prefixes)
        return UnitRef{-1, -1};
    for (int16_t u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        if (unit->noPrefix || !unit->symbol)
            continue;
        for (int16_t p = 0; p < cat->prefixCount; p++)
        {
            const char *ps = cat->prefixes[p].symbol;
            if (ps && UtCanonical(std::string(ps) + unit->symbol) == want)
                return UnitRef{p, u};
        }
    }
    return UnitRef{-1, -1};
}

UnitRef UtMatchSpelling(const Catalogue *cat, const QuantityType *type, const std::string &text)
{
    UnitRef ref = ParseUnitText(cat, type, text.c_str());
    if (ref.unit >= 0)
        return ref;
    return UtCanonicalMatch(cat, type, text);
}

// A factor's readings: the power written after it (^N, ^-N, ², trailing digits with an
// optional minus) split off, and the whole text to the power 1, for symbols that end in a
// digit.
std::vector<Factor> UtReadings(const std::string &text, int sign)
{
    std::vector<Factor> readings;
    size_t end = text.size();
    if (end >= 2 && text[end - 1] == SQUARED)
        readings.push_back(Factor{text.substr(0, end - 1), 2 * sign});
    size_t digits = end;
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
        digits--;
    if (digits < end && end - digits <= 3)
    {
        size_t base = digits;
        int power = std::stoi(text.substr(digits));
        if (base > 0 && text[base - 1] == '-')
        {
            power = -power;
            base--;
        }
        if (base > 0 && text[base - 1] == '^')
            base--;
        if (base > 0 && power != 0)
            readings.push_back(Factor{text.substr(0, base), power * sign});
    }
    readings.push_back(Factor{text, sign});
    return readings;
}

// Appends the factors of a product without '/' to pieces, each with sign; "1" alone is no
// factor (as in 1/s). False for an empty factor or a bracket.
bool UtSplitFactors(const std::string &text, int sign, std::vector<Factor> *pieces)
{
    if (text == "1")
        return true;
    std::string piece;
    for (size_t i = 0; i <= text.size(); i++)
    {
        if (i < text.size() && (text[i] == '(' || text[i] == ')'))
            return false;
        if (i < text.size() && !UtIsJoiner(text[i]))
        {
            piece += text[i];
            continue;
        }
        if (piece.empty())
            return false;
        pieces->push_back(Factor{piece, sign});
        piece.clear();
    }
    return true;
}

// Splits a product such as "kg∙m/s2" or "W/(m2∙K)" into its factors' texts: every factor
// after the one '/' is in the denominator (sign -1). False when the text is no such
// product, or has more than MAX_FACTORS factors.
bool UtSplitProduct(const std::string &text, std::vector<Factor> *pieces)
{
    size_t slash = text.find('/');
    std::string numerator = text.substr(0, slash);
    if (!UtSplitFactors(numerator, 1, pieces))
        return false;
    if (slash != std::string::npos)
    {
        std::string denominator = text.substr(slash + 1);
        if (denominator.size() >= 2 && denominator.front() == '(' && denominator.back() == ')')
            denominator = denominator.substr(1, denominator.size() - 2);
        if (denominator.find('/') != std::string::npos || denominator == "1" ||
            !UtSplitFactors(denominator, -1, pieces))
            return false;
    }
    return !pieces->empty() && pieces->size() <= MAX_FACTORS;
}

// Assigns the factors from index i on to the terms not yet used, one for one, each factor
// by one of its readings; backtracks over the choices.
bool UtAssign(const Catalogue *cat, const Derivation *d,
              const std::vector<std::vector<Factor>> &factors, size_t i,
              std::vector<bool> *used, std::vector<UnitRef> *units)
{
    if (i == factors.size())
        return true;
    for (int t = 0; t < d->termCount; t++)
    {
        if ((*used)[t])
            continue;
        const DerivationTerm *term = &d->terms[t];
        for (const Factor &f : factors[i])
        {
            if (f.exponent != term->exponent)
                continue;
            UnitRef ref = MatchRootUnit(cat, term->typeIndex, f.text.c_str());
            if (ref.unit < 0)
                continue;
            (*used)[t] = true;
            (*units)[t] = ref;
            if (UtAssign(cat, d, factors, i + 1, used, units))
                return true;
            (*used)[t] = false;
        }
    }
    return false;
}

}   // namespace

UnitRef MatchRootUnit(const Catalogue *cat, int16_t type, const char *text)
{
    UnitRef none = {-1, -1};
    if (!cat || type < 0 || type >= cat->typeCount || !text || !text[0])
        return none;
    const QuantityType *t = &cat->types[type];
    if (!t->units)
        return none;
    UnitRef ref = ParseUnitText(cat, t, text);
    if (ref.unit >= 0)
        return ref;
    std::string spelled = UtSpellOut(text);
    ref = UtMatchSpelling(cat, t, spelled);
    if (ref.unit >= 0)
        return ref;
    // u for µ, the micro sign a keyboard lacks
    if (spelled[0] == 'u' && spelled.size() > 1)
        return UtMatchSpelling(cat, t, MICRO + spelled.substr(1));
    return none;
}

bool MatchUnitText(const Catalogue *cat, int16_t type, const char *text, UnitChoice *choice)
{
    UnitRef root = MatchRootUnit(cat, type, text);
    if (root.unit >= 0)
    {
        choice->derivation = -1;
        choice->root = root;
        choice->terms.clear();
        return true;
    }
    if (!cat || type < 0 || type >= cat->typeCount || !text)
        return false;

    std::vector<Factor> pieces;
    if (!UtSplitProduct(UtSpellOut(text), &pieces))
        return false;
    std::vector<std::vector<Factor>> factors;
    for (const Factor &piece : pieces)
        factors.push_back(UtReadings(piece.text, piece.exponent));

    const QuantityType *t = &cat->types[type];
    for (int16_t d = 0; d < t->derivationCount; d++)
    {
        const Derivation *der = &t->derivations[d];
        if (der->termCount != (int16_t)factors.size())
            continue;
        std::vector<bool> used(der->termCount, false);
        std::vector<UnitRef> units(der->termCount, UnitRef{-1, -1});
        if (UtAssign(cat, der, factors, 0, &used, &units))
        {
            choice->derivation = d;
            choice->root = UnitRef{-1, -1};
            choice->terms = units;
            return true;
        }
    }
    return false;
}

void SelectUnitChoice(Catalogue *cat, int16_t type, int side, const UnitChoice &choice)
{
    QuantityType *t = &cat->types[type];
    if (choice.derivation < 0)
    {
        (side == 0 ? t->sourceDerivation : t->targetDerivation) = -1;
        (side == 0 ? t->sourceRootUnit : t->targetRootUnit) = choice.root;
        return;
    }
    (side == 0 ? t->sourceDerivation : t->targetDerivation) = choice.derivation;
    Derivation *d = &t->derivations[choice.derivation];
    for (int16_t i = 0; i < d->termCount && (size_t)i < choice.terms.size(); i++)
        (side == 0 ? d->terms[i].sourceUnit : d->terms[i].targetUnit) = choice.terms[i];
}
