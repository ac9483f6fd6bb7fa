// Reading command-line unit texts against the catalogue's Root units and derivations.
#include "unittext.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "labels.h"
#include "texts.h"

namespace {

const char UT_SQUARED = '\xFD';     // ² of code page 437
const char UT_MICRO = '\xE6';       // µ
const char UT_DEGREE = '\xF8';      // °
const char UT_OHM = '\xEA';         // Ω

// The longest product a command line is read as; beyond it no derivation is tried, which
// keeps the one-for-one matching of factors to terms cheap.
const size_t UT_MAX_FACTORS = 12;

// The longest unit text read; the longest of the shipped catalogue's names has 60 bytes.
const size_t UT_MAX_UNIT_TEXT = 256;

// The largest names file read; the shipped one is a few kilobytes.
const long UT_MAX_NAMES_FILE = 1 << 20;

// One factor of a product: a unit text and its power (negative in a denominator).
struct UtFactor
{
    std::string text;
    int         exponent;
};

// The five joiners a product is written with: * . · ∙ and the blank
bool UtIsJoiner(char ch)
{
    return ch == '*' || ch == '.' || ch == '\xFA' || ch == LABEL_JOINER || ch == ' ';
}

bool UtIsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

std::string UtLower(const std::string &text)
{
    std::string out = text;
    for (char &ch : out)
        if (ch >= 'A' && ch <= 'Z')
            ch = (char)(ch - 'A' + 'a');
    return out;
}

char UtLowerChar(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? (char)(ch - 'A' + 'a') : ch;
}

// Names compared case-blind take a hyphen for a blank: newton-metre, light year.
char UtNameChar(char ch)
{
    return ch == '-' ? ' ' : UtLowerChar(ch);
}

bool UtEqualsNameFold(const char *a, size_t n, const char *lowered, size_t size)
{
    if (n != size)
        return false;
    for (size_t i = 0; i < n; i++)
        if (UtNameChar(a[i]) != UtNameChar(lowered[i]))
            return false;
    return true;
}

// The first n bytes of a against a text already in small letters, case-blind.
bool UtEqualsFoldN(const char *a, size_t n, const char *lowered, size_t size)
{
    if (!a || n != size)
        return false;
    for (size_t i = 0; i < n; i++)
        if (UtLowerChar(a[i]) != lowered[i])
            return false;
    return true;
}

bool UtEqualsFold(const char *a, const std::string &lowered)
{
    return a && UtEqualsFoldN(a, strlen(a), lowered.data(), lowered.size());
}

// The length of a name without its qualifier in brackets ("pound (avoirdupois)" is also
// the "pound"); 0 when it has none.
size_t UtBareLength(const char *name, size_t length)
{
    if (length < 4 || name[length - 1] != ')')
        return 0;
    for (size_t i = length - 1; i > 1; i--)
        if (name[i] == '(' && name[i - 1] == ' ')
            return i - 1;
    return 0;
}

// The ASCII spellings a keyboard offers for characters of unit symbols.
std::string UtSpellOut(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++)
    {
        if (text.compare(i, 3, "deg") == 0)
        {
            out += UT_DEGREE;
            i += 2;
        }
        else if (text.compare(i, 3, "ohm") == 0)
        {
            out += UT_OHM;
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// "cu ft" and "sq ft" as a factor are ft3 and ft2, as "kg/cu m" is kg/m3.
std::string UtPowerWords(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        bool start = i == 0 || UtIsJoiner(text[i - 1]) || text[i - 1] == '/' || text[i - 1] == '(';
        bool cube = text.compare(i, 3, "cu ") == 0, square = text.compare(i, 3, "sq ") == 0;
        if (!start || !(cube || square))
        {
            out += text[i++];
            continue;
        }
        size_t end = i + 3;
        while (end < text.size() && !UtIsJoiner(text[end]) && text[end] != '/' && text[end] != ')')
            end++;
        out += text.substr(i + 3, end - i - 3);
        out += cube ? '3' : '2';
        i = end;
    }
    return out;
}

// One form for every spelling of joiners and exponents: the five joiners become the dot, a
// '^' before an exponent goes, ² is the digit 2, cu and sq are powers, and a blank between a
// number and a unit goes ("s/100 m" is "s/100m").
std::string UtCanonical(const std::string &text)
{
    static const char rewritten[] = {'*', '.', ' ', '^', '\xFA', LABEL_JOINER, UT_SQUARED, '\0'};
    if (text.find_first_of(rewritten) == std::string::npos)
        return text;                // most symbols: nothing to rewrite
    std::string in = UtPowerWords(text);
    std::string out;
    for (size_t i = 0; i < in.size(); i++)
    {
        char ch = in[i];
        bool exponent = i + 1 < in.size() && (UtIsDigit(in[i + 1]) || (in[i + 1] == '-' && i + 2 < in.size() && UtIsDigit(in[i + 2])));
        if (ch == ' ' && i > 0 && UtIsDigit(in[i - 1]) && i + 1 < in.size() && !UtIsDigit(in[i + 1]))
            continue;
        if (UtIsJoiner(ch))
            out += LABEL_JOINER;
        else if (ch == UT_SQUARED)
            out += '2';
        else if (ch != '^' || !exponent)
            out += ch;
    }
    return out;
}

// The singular forms a regular English plural may stand for: miles, inches, centuries.
std::vector<std::string> UtSingulars(const std::string &word)
{
    std::vector<std::string> out;
    size_t n = word.size();
    if (n > 2 && word[n - 1] == 's' && word[n - 2] != 's')
        out.push_back(word.substr(0, n - 1));
    if (n > 3 && word.compare(n - 2, 2, "es") == 0)
        out.push_back(word.substr(0, n - 2));
    if (n > 4 && word.compare(n - 3, 3, "ies") == 0)
        out.push_back(word.substr(0, n - 3) + "y");
    return out;
}

// A text's singular readings: its last word in the singular ("nautical miles"), or its first
// ("miles per hour", "degrees Celsius").
std::vector<std::string> UtSingularTexts(const std::string &typed)
{
    std::string text = UtLower(typed);      // the singulars are compared case-blind
    std::vector<std::string> out;
    size_t last = text.rfind(' ');
    size_t tail = last == std::string::npos ? 0 : last + 1;
    for (const std::string &s : UtSingulars(text.substr(tail)))
        out.push_back(text.substr(0, tail) + s);
    size_t first = text.find(' ');
    if (first != std::string::npos)
        for (const std::string &s : UtSingulars(text.substr(0, first)))
            out.push_back(s + text.substr(first));
    return out;
}

// The matches of one way of reading: one unit, several (the text is ambiguous that way), or
// none.
struct UtFound
{
    std::set<std::pair<int16_t, int16_t>> refs;
    void add(UnitRef r) { refs.insert({r.prefix, r.unit}); }
    UnitRef one() const { return refs.size() == 1 ? UnitRef{refs.begin()->first, refs.begin()->second} : UnitRef{-1, -1}; }
};

// A unit's symbol in canonical form: from the names' table when it has one.
std::string UtCanonicalSymbol(const UnitNames *names, int16_t type, int16_t unit, const char *symbol)
{
    if (names && (size_t)type < names->canonical.size() && (size_t)unit < names->canonical[type].size())
        return names->canonical[type][unit];
    return UtCanonical(symbol ? symbol : "");
}

// ParseUnitText's order with canonical comparisons: a whole symbol first, then prefix and
// symbol with the units as the outer loop.
UnitRef UtCanonicalMatch(const Catalogue *cat, const UnitNames *names, int16_t typeIndex, const std::string &text,
                         bool prefixed)
{
    const QuantityType *type = &cat->types[typeIndex];
    std::string want = UtCanonical(text);
    if (!prefixed)
    {
        for (int16_t u = 0; u < type->unitCount; u++)
            if (type->units[u].symbol && UtCanonicalSymbol(names, typeIndex, u, type->units[u].symbol) == want)
                return UnitRef{-1, u};
        return UnitRef{-1, -1};
    }
    if (!cat->prefixes)
        return UnitRef{-1, -1};
    // A prefix symbol holds no joiner nor exponent, so the canonical form of prefix and
    // symbol is the prefix before the symbol's canonical form.
    for (int16_t u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        if (unit->noPrefix || !unit->symbol)
            continue;
        std::string symbol = UtCanonicalSymbol(names, typeIndex, u, unit->symbol);
        if (symbol.size() >= want.size() || want.compare(want.size() - symbol.size(), std::string::npos, symbol) != 0)
            continue;
        for (int16_t p = 0; p < cat->prefixCount; p++)
        {
            const char *ps = cat->prefixes[p].symbol;
            if (ps && strlen(ps) + symbol.size() == want.size() && want.compare(0, strlen(ps), ps) == 0)
                return UnitRef{p, u};
        }
    }
    return UnitRef{-1, -1};
}

// The units whose name (or, with bare, whose name without its qualifier) is text, compared
// case-blind when fold; with a prefix's name in front when prefixed.
void UtNames(const Catalogue *cat, const QuantityType *type, const std::string &text, bool fold, bool bare,
             bool prefixed, UtFound *found)
{
    std::string lowered = UtLower(text);
    for (int16_t u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        if (!unit->name)
            continue;
        size_t length = strlen(unit->name);
        if (bare)
            length = UtBareLength(unit->name, length);
        if (length == 0)
            continue;
        if (!prefixed)
        {
            if (fold ? UtEqualsNameFold(unit->name, length, lowered.data(), lowered.size())
                     : length == text.size() && memcmp(unit->name, text.data(), length) == 0)
                found->add(UnitRef{-1, u});
            continue;
        }
        size_t rest = lowered.size() - length;
        if (unit->noPrefix || !cat->prefixes || length >= lowered.size() ||
            !UtEqualsNameFold(unit->name, length, lowered.data() + rest, length))
            continue;
        for (int16_t p = 0; p < cat->prefixCount; p++)
        {
            const char *pn = cat->prefixes[p].name;
            if (pn && UtEqualsFoldN(pn, strlen(pn), lowered.data(), rest))
                found->add(UnitRef{p, u});
        }
    }
}

void UtAliases(const UnitNames *names, int16_t type, const std::string &text, bool fold, UtFound *found)
{
    if (!names)
        return;
    std::string lowered = UtLower(text);
    for (const UnitAlias &a : names->aliases)
        if (a.type == type && (fold ? UtEqualsFold(a.text.c_str(), lowered) : a.text == text))
            found->add(a.unit);
}

// A symbol that is a word of three letters or more, such as cup or gal, has a plural.
bool UtIsWordSymbol(const char *symbol)
{
    size_t n = 0;
    for (; symbol && symbol[n]; n++)
        if (!isalpha((unsigned char)symbol[n]))
            return false;
    return n >= 3;
}

// The case-blind readings: a whole symbol (or with plural, a word symbol in the plural), an
// exact prefix before a symbol typed in small letters ("ml", "kwh").
void UtFoldSymbols(const Catalogue *cat, const QuantityType *type, const std::string &text, bool prefixed,
                   UtFound *found, bool plural = false)
{
    std::string lowered = UtLower(text);
    for (int16_t u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        if (plural)
        {
            if (UtIsWordSymbol(unit->symbol) && UtEqualsFold(unit->symbol, lowered))
                found->add(UnitRef{-1, u});
            continue;
        }
        if (!prefixed)
        {
            // a one-letter symbol keeps its case: m is no molar, s no siemens
            if (lowered.size() > 1 && UtEqualsFold(unit->symbol, lowered))
                found->add(UnitRef{-1, u});
            continue;
        }
        if (unit->noPrefix || !unit->symbol || !cat->prefixes)
            continue;
        size_t symbolLength = strlen(unit->symbol);
        for (int16_t p = 0; p < cat->prefixCount; p++)
        {
            const char *ps = cat->prefixes[p].symbol;
            size_t pl = ps ? strlen(ps) : 0;
            // only a symbol typed in small letters: "ml" is the millilitre, "MM" no megametre
            if (pl > 0 && pl + symbolLength == text.size() && text.compare(0, pl, ps) == 0 &&
                text.compare(pl, std::string::npos, lowered, pl) == 0 &&
                UtEqualsFoldN(unit->symbol, symbolLength, lowered.data() + pl, symbolLength))
                found->add(UnitRef{p, u});
        }
    }
}

// Every way of reading a text as one Root unit, best first. A way that finds one unit gives
// it; a way that finds several makes the text ambiguous, and reading stops there.
UnitRef UtReadRoot(const Catalogue *cat, int16_t typeIndex, const std::string &text, const UnitNames *names,
                   int *rank)
{
    const QuantityType *type = &cat->types[typeIndex];
    UnitRef none = {-1, -1};
    UnitRef parsed = ParseUnitText(cat, type, text.c_str());
    if (parsed.unit >= 0 && parsed.prefix < 0)
        return *rank = READ_EXACT, parsed;
    std::string spelled = UtSpellOut(text);
    for (int stage = 0; stage < 9; stage++)
    {
        UtFound found;
        UnitRef ref = none;
        switch (stage)
        {
        case 0: UtAliases(names, typeIndex, text, false, &found); *rank = READ_EXACT; break;
        case 1: ref = UtCanonicalMatch(cat, names, typeIndex, spelled, false); *rank = READ_EXACT; break;
        case 2: UtNames(cat, type, text, false, false, false, &found); *rank = READ_NAME; break;
        case 3: UtNames(cat, type, text, false, true, false, &found); *rank = READ_NAME; break;
        case 4:
            *rank = READ_PREFIXED;
            ref = parsed.unit >= 0 ? parsed : UtCanonicalMatch(cat, names, typeIndex, spelled, true);
            // u for µ, the micro sign a keyboard lacks
            if (ref.unit < 0 && spelled.size() > 1 && spelled[0] == 'u')
            {
                std::string micro = UT_MICRO + spelled.substr(1);
                ref = ParseUnitText(cat, type, micro.c_str());
                if (ref.unit < 0)
                    ref = UtCanonicalMatch(cat, names, typeIndex, micro, true);
            }
            break;
        case 5: UtNames(cat, type, text, true, false, true, &found); *rank = READ_PREFIXED; break;
        case 6:
            *rank = READ_LOOSE;
            UtAliases(names, typeIndex, text, true, &found);
            UtFoldSymbols(cat, type, text, false, &found);
            UtNames(cat, type, text, true, false, false, &found);
            if (found.refs.empty())
                UtNames(cat, type, text, true, true, false, &found);
            break;
        case 7: UtFoldSymbols(cat, type, text, true, &found); *rank = READ_LOOSE; break;
        case 8:
            *rank = READ_LOOSE;
            for (const std::string &singular : UtSingularTexts(text))
            {
                UtAliases(names, typeIndex, singular, true, &found);
                UtNames(cat, type, singular, true, false, false, &found);
                if (found.refs.empty())
                    UtNames(cat, type, singular, true, true, false, &found);
                if (found.refs.empty())
                    UtNames(cat, type, singular, true, false, true, &found);
                if (found.refs.empty())
                    UtFoldSymbols(cat, type, singular, false, &found, true);
                if (!found.refs.empty())
                    break;
            }
            break;
        }
        if (ref.unit >= 0)
            return ref;
        if (found.refs.size() == 1)
            return found.one();
        if (found.refs.size() > 1)
            return none;
    }
    return none;
}

// A factor's readings: the power written after it (^N, ^-N, ², trailing digits with an
// optional minus) split off, and the whole text to the power 1, for symbols that end in a
// digit.
std::vector<UtFactor> UtReadings(const std::string &text, int sign)
{
    std::vector<UtFactor> readings;
    size_t end = text.size();
    if (end >= 2 && text[end - 1] == UT_SQUARED)
        readings.push_back(UtFactor{text.substr(0, end - 1), 2 * sign});
    size_t digits = end;
    while (digits > 0 && UtIsDigit(text[digits - 1]))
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
            readings.push_back(UtFactor{text.substr(0, base), power * sign});
    }
    readings.push_back(UtFactor{text, sign});
    return readings;
}

// Appends the factors of a product without '/' to pieces, each with sign; "1" alone is no
// factor (as in 1/s). False for an empty factor or a bracket.
bool UtSplitFactors(const std::string &text, int sign, std::vector<UtFactor> *pieces)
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
        pieces->push_back(UtFactor{piece, sign});
        piece.clear();
    }
    return true;
}

// Splits a product such as "kg∙m/s2" or "W/(m2∙K)" into its factors' texts: every factor
// after the one '/' is in the denominator (sign -1). False when the text is no such
// product, or has more than UT_MAX_FACTORS factors.
bool UtSplitProduct(const std::string &text, std::vector<UtFactor> *pieces)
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
    return !pieces->empty() && pieces->size() <= UT_MAX_FACTORS;
}

// Assigns the factors from index i on to the terms not yet used, one for one, each factor
// by one of its readings; backtracks over the choices. *rank is the worst rank used.
bool UtAssign(const Catalogue *cat, const UnitNames *names, const Derivation *d,
              const std::vector<std::vector<UtFactor>> &factors, size_t i,
              std::vector<bool> *used, std::vector<UnitRef> *units, int *rank)
{
    if (i == factors.size())
        return true;
    for (int t = 0; t < d->termCount; t++)
    {
        if ((*used)[t])
            continue;
        const DerivationTerm *term = &d->terms[t];
        for (const UtFactor &f : factors[i])
        {
            if (f.exponent != term->exponent)
                continue;
            int factorRank = READ_EXACT;
            UnitRef ref = MatchRootUnit(cat, term->typeIndex, f.text.c_str(), names, &factorRank);
            if (ref.unit < 0)
                continue;
            (*used)[t] = true;
            (*units)[t] = ref;
            int restRank = READ_EXACT;
            if (UtAssign(cat, names, d, factors, i + 1, used, units, &restRank))
            {
                *rank = std::max(factorRank, restRank);
                return true;
            }
            (*used)[t] = false;
        }
    }
    return false;
}

// The text with the characters that code page 437 lacks written in a form it has.
std::string UtPlainForms(const char *utf8)
{
    static const struct
    {
        const char *from, *to;
    } forms[] = {
        {"\u2103", "\u00B0C"},      // ℃
        {"\u2109", "\u00B0F"},      // ℉
        {"\u00B3", "3"},            // ³
        {"\u00B9", "1"},            // ¹
        {"\u212A", "K"},            // the Kelvin sign
        {"\u2212", "-"},            // the minus sign
        {"\u22C5", "*"},            // the dot operator
        {"\u00D7", "*"},            // ×
    };
    std::string out;
    for (const char *s = utf8; *s;)
    {
        bool replaced = false;
        for (const auto &f : forms)
        {
            size_t n = strlen(f.from);
            if (strncmp(s, f.from, n) == 0)
            {
                out += f.to;
                s += n;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += *s++;
    }
    return out;
}

// Splits a names file line at its tabs.
std::vector<std::string> UtFields(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        size_t tab = line.find('\t', start);
        fields.push_back(Cp437Text(line.substr(start, tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

void UtAddDeclaration(const Catalogue *cat, const std::vector<std::string> &f, UnitNames *names)
{
    if (f[0] == "spelling" && f.size() == 3 && !f[1].empty() && !f[2].empty())
        names->spellings.push_back({f[1], f[2]});
    else if (f[0] == "alias" && f.size() == 4)
    {
        int16_t type = FindQuantityType(cat, f[1].c_str());
        UnitRef unit = type >= 0 ? ParseUnitText(cat, &cat->types[type], f[3].c_str()) : UnitRef{-1, -1};
        if (unit.unit >= 0 && !f[2].empty())
            names->aliases.push_back(UnitAlias{type, f[2], unit});
    }
    else if (f[0] == "prefer" && f.size() == 3)
    {
        int16_t type = FindQuantityType(cat, f[1].c_str());
        if (type >= 0)
            names->prefers.push_back({type, f[2]});
    }
    else if (f[0] == "reciprocal" && f.size() == 3)
    {
        int16_t a = FindQuantityType(cat, f[1].c_str()), b = FindQuantityType(cat, f[2].c_str());
        if (a >= 0 && b >= 0 && a != b)
            names->reciprocals.push_back({a, b});
    }
}

}   // namespace

int LoadUnitNames(const Catalogue *cat, const char *path, UnitNames *names)
{
    *names = UnitNames();
    for (int16_t t = 0; cat && t < cat->typeCount; t++)
    {
        names->canonical.emplace_back();
        for (int16_t u = 0; u < cat->types[t].unitCount; u++)
            names->canonical.back().push_back(UtCanonical(cat->types[t].units[u].symbol ? cat->types[t].units[u].symbol : ""));
    }
    // Opened without waiting, so that a pipe or a device in its place is refused, not read.
    int fd = cat ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0)
        return 1;
    struct stat st;
    std::string text;
    bool bad = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > UT_MAX_NAMES_FILE;
    char buf[8192];
    while (!bad)
    {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            bad = n < 0;
            break;
        }
        text.append(buf, (size_t)n);
        bad = text.size() > (size_t)UT_MAX_NAMES_FILE;
    }
    close(fd);
    if (bad)
        return 1;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#' || line.find('\0') != std::string::npos)
            continue;
        UtAddDeclaration(cat, UtFields(line), names);
    }
    return 0;
}

std::string UnitTextFromUtf8(const char *utf8, const UnitNames *names)
{
    std::string text = Cp437Text(UtPlainForms(utf8 ? utf8 : ""));
    if (!names)
        return text;
    for (const auto &spelling : names->spellings)
    {
        std::string lowered = UtLower(text), variant = UtLower(spelling.second);
        std::string out;
        size_t at = 0;
        for (size_t hit; (hit = lowered.find(variant, at)) != std::string::npos; at = hit + variant.size())
            out += text.substr(at, hit - at) + spelling.first;
        text = out + text.substr(at);
    }
    return text;
}

UnitRef MatchRootUnit(const Catalogue *cat, int16_t type, const char *text, const UnitNames *names, int *rank)
{
    int ignored;
    if (!rank)
        rank = &ignored;
    UnitRef none = {-1, -1};
    if (!cat || type < 0 || type >= cat->typeCount || !text || !text[0] || !cat->types[type].units)
        return none;
    return UtReadRoot(cat, type, text, names, rank);
}

bool MatchUnitText(const Catalogue *cat, int16_t type, const char *text, UnitChoice *choice,
                   const UnitNames *names, int *rank)
{
    int ignored;
    if (!rank)
        rank = &ignored;
    UnitRef root = MatchRootUnit(cat, type, text, names, rank);
    if (root.unit >= 0)
    {
        choice->derivation = -1;
        choice->root = root;
        choice->terms.clear();
        return true;
    }
    if (!cat || type < 0 || type >= cat->typeCount || !text)
        return false;

    std::vector<UtFactor> pieces;
    if (!UtSplitProduct(UtCanonical(text), &pieces))
        return false;
    std::vector<std::vector<UtFactor>> factors;
    for (const UtFactor &piece : pieces)
        factors.push_back(UtReadings(piece.text, piece.exponent));

    const QuantityType *t = &cat->types[type];
    for (int16_t d = 0; d < t->derivationCount; d++)
    {
        const Derivation *der = &t->derivations[d];
        if (der->termCount != (int16_t)factors.size())
            continue;
        std::vector<bool> used(der->termCount, false);
        std::vector<UnitRef> units(der->termCount, UnitRef{-1, -1});
        if (UtAssign(cat, names, der, factors, 0, &used, &units, rank))
        {
            choice->derivation = d;
            choice->root = UnitRef{-1, -1};
            choice->terms = units;
            return true;
        }
    }
    return false;
}

const char *UnitTextFault(const char *text)
{
    if (!text || !*text)
        return "an empty text names no unit";
    if (strlen(text) > UT_MAX_UNIT_TEXT)
        return "too long for a unit";
    for (const char *s = text; *s; s++)
        if (*s == '^' && !(UtIsDigit(s[1]) || (s[1] == '-' && UtIsDigit(s[2]))))
            return "a '^' stands before no exponent";
    return nullptr;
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
