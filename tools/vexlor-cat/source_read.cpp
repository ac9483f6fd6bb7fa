// Reads the catalogue source: one statement per line, tokens separated by blanks, '#'
// starting a comment. The whole text is read first, then the references between types,
// units and prefixes are resolved, then the catalogue is checked; every fault found on the
// way is reported with its line, and nothing is kept when there is one.
#include "catsource.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// ---------------------------------------------------------------------------------------
// The parsed source, before it becomes catalogue records

struct SrcToken
{
    std::string text;               // code page 437 bytes
    bool        quoted;             // written in double quotes: always plain text
};

struct SrcRef                       // a unit reference as written
{
    int         line;
    bool        given;              // false: not written, -1/-1
    bool        byText;             // true: text names the unit; false: prefix/unit given
    std::string text;
    int16_t     prefix, unit;
};

struct SrcTypeRef                   // a quantity type as written: by symbol or "@index"
{
    int         line;
    bool        byText;
    std::string text;
    int16_t     index;
};

struct SrcTerm
{
    int        line;
    SrcTypeRef type;
    int16_t    exponent;
    SrcRef     source, target;
};

struct SrcDerivation
{
    int                  line;
    std::vector<SrcTerm> terms;
    uint8_t              reserved[4];
};

struct SrcUnit
{
    int                        line;
    std::string                name, symbol;
    double                     aFactor, bFactor;
    uint8_t                    noPrefix;
    std::vector<UnitAuxRecord> aux;
};

struct SrcType
{
    int                        line;
    std::string                symbol;
    std::vector<std::string>   names;
    int                        currentNameLine;    // 0 while no name is marked current
    int16_t                    currentName;
    std::vector<SrcDerivation> derivations;
    std::vector<SrcUnit>       units;
    int                        sourceLine, targetLine, rootLine;   // 0 while not written
    int16_t                    sourceDerivation, targetDerivation;
    SrcRef                     sourceRoot, targetRoot;
    int                        dimLine;            // 0 while no dimension is declared
    std::map<std::string, int> dim;                // base dimension -> exponent, no zeros
};

struct SrcPrefix
{
    int         line;
    std::string name, symbol;
    double      factor;
};

struct SrcReader
{
    const char            *fileName;
    CatMessages           *msgs;
    int                    line;            // the line being read
    std::vector<SrcType>   types;
    std::vector<SrcPrefix> prefixes;
    uint8_t                reserved[4];
    int                    reservedLine;
    SrcTypeRef             current;
    int                    currentLine;     // 0 while not written
    bool                   anyDim;
};

// The longest message line; a longer one (a long text quoted in it) is cut between characters.
static const size_t SR_MAX_MESSAGE = 768;

static void SrError(SrcReader *r, int line, const char *fmt, ...)
{
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string what(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0)
        vsnprintf(what.data(), what.size() + 1, fmt, again);
    va_end(again);
    std::string full = std::string(r->fileName) + ":" + std::to_string(line) + ": " + what;
    CutUtf8(&full, SR_MAX_MESSAGE);
    r->msgs->lines.push_back(full);
}

// A code page 437 text shown in a message, as UTF-8.
static std::string SrShow(const std::string &cp437)
{
    std::string out;
    for (unsigned char c : cp437)
        AppendUtf8(&out, Cp437ToUnicode(c));
    return out;
}

// ---------------------------------------------------------------------------------------
// Lines and tokens

static int SrHexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

static int SrAppendUtf8Text(SrcReader *r, const char *s, size_t n, std::string *out)
{
    uint32_t bad = 0;
    if (Utf8ToCp437(s, n, out, &bad) == 0)
        return 0;
    if (bad == 0xFFFFFFFFu)
        SrError(r, r->line, "malformed UTF-8");
    else
    {
        std::string ch;
        AppendUtf8(&ch, bad);
        SrError(r, r->line, "character U+%04X '%s' has no code page 437 form", bad, ch.c_str());
    }
    return 1;
}

// Splits one line into tokens. 0 on success; 1 after reporting a fault.
static int SrTokenize(SrcReader *r, const char *s, size_t n, std::vector<SrcToken> *tokens)
{
    for (size_t i = 0; i < n; i++)
    {
        unsigned char c = (unsigned char)s[i];
        if ((c < 0x20 && c != '\t') || c == 0x7F)
        {
            SrError(r, r->line, "control character 0x%02X in the text", c);
            return 1;
        }
    }
    size_t i = 0;
    while (i < n)
    {
        if (s[i] == ' ' || s[i] == '\t')
        {
            i++;
            continue;
        }
        if (s[i] == '#')
            break;
        SrcToken tok;
        tok.quoted = s[i] == '"';
        if (!tok.quoted)
        {
            size_t start = i;
            while (i < n && s[i] != ' ' && s[i] != '\t')
                i++;
            if (SrAppendUtf8Text(r, s + start, i - start, &tok.text))
                return 1;
            tokens->push_back(tok);
            continue;
        }
        i++;
        size_t run = i;             // start of the plain text not yet converted
        bool closed = false;
        while (i < n)
        {
            if (s[i] == '"')
            {
                closed = true;
                break;
            }
            if (s[i] != '\\')
            {
                i++;
                continue;
            }
            if (SrAppendUtf8Text(r, s + run, i - run, &tok.text))
                return 1;
            char e = i + 1 < n ? s[i + 1] : 0;
            if (e == '"' || e == '\\')
            {
                tok.text.push_back(e);
                i += 2;
            }
            else if (e == 'x' && i + 3 < n && SrHexDigit(s[i + 2]) >= 0 && SrHexDigit(s[i + 3]) >= 0)
            {
                int byte = SrHexDigit(s[i + 2]) * 16 + SrHexDigit(s[i + 3]);
                if (byte == 0)
                {
                    SrError(r, r->line, "a text cannot hold the byte 0 (\\x00)");
                    return 1;
                }
                tok.text.push_back((char)byte);
                i += 4;
            }
            else
            {
                SrError(r, r->line, "unknown escape in a quoted text (use \\\", \\\\ or \\xHH)");
                return 1;
            }
            run = i;
        }
        if (!closed)
        {
            SrError(r, r->line, "quoted text not closed");
            return 1;
        }
        if (SrAppendUtf8Text(r, s + run, i - run, &tok.text))
            return 1;
        i++;
        if (i < n && s[i] != ' ' && s[i] != '\t')
        {
            SrError(r, r->line, "a blank must follow a quoted text");
            return 1;
        }
        tokens->push_back(tok);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Fields

static bool SrIsBare(const SrcToken &t, const char *word)
{
    return !t.quoted && t.text == word;
}

static int SrS16(SrcReader *r, const SrcToken &t, const char *what, int16_t *out)
{
    const char *s = t.text.c_str();
    char *end = nullptr;
    long v = strtol(s, &end, 10);
    if (t.quoted || !*s || *end || v < -32768 || v > 32767 || (*s != '-' && *s != '+' && (*s < '0' || *s > '9')))
    {
        SrError(r, r->line, "%s must be an integer from -32768 to 32767, not '%s'", what,
                SrShow(t.text).c_str());
        return 1;
    }
    *out = (int16_t)v;
    return 0;
}

static int SrHex(SrcReader *r, const SrcToken &t, uint8_t *out, size_t bytes, const char *what)
{
    if (t.quoted || t.text.size() != bytes * 2)
    {
        SrError(r, r->line, "%s must be %zu hex digits, not '%s'", what, bytes * 2, SrShow(t.text).c_str());
        return 1;
    }
    for (size_t i = 0; i < bytes; i++)
    {
        int hi = SrHexDigit(t.text[2 * i]), lo = SrHexDigit(t.text[2 * i + 1]);
        if (hi < 0 || lo < 0)
        {
            SrError(r, r->line, "%s must be %zu hex digits, not '%s'", what, bytes * 2, SrShow(t.text).c_str());
            return 1;
        }
        out[i] = (uint8_t)(hi * 16 + lo);
    }
    return 0;
}

static int SrFactor(SrcReader *r, const SrcToken &t, const char *what, double *out)
{
    char err[160];
    if (EvalFactorExpr(t.text.c_str(), out, err, sizeof err) == 0)
        return 0;
    SrError(r, r->line, "bad %s '%s': %s", what, SrShow(t.text).c_str(), SrShow(err).c_str());
    return 1;
}

// A unit reference: '-' for none, '@prefix,unit' by index, or the text of a symbol.
static int SrUnitRef(SrcReader *r, const SrcToken &t, SrcRef *out)
{
    *out = SrcRef{r->line, true, true, t.text, -1, -1};
    if (t.quoted)
        return 0;
    if (t.text == "-")
    {
        out->byText = false;
        return 0;
    }
    if (t.text[0] != '@')
        return 0;
    out->byText = false;
    size_t comma = t.text.find(',');
    if (comma == std::string::npos)
    {
        SrError(r, r->line, "a unit given by index is written @prefix,unit, not '%s'", SrShow(t.text).c_str());
        return 1;
    }
    SrcToken p = {t.text.substr(1, comma - 1), false}, u = {t.text.substr(comma + 1), false};
    return SrS16(r, p, "a prefix index", &out->prefix) || SrS16(r, u, "a unit index", &out->unit);
}

static int SrTypeRef(SrcReader *r, const SrcToken &t, SrcTypeRef *out)
{
    *out = SrcTypeRef{r->line, true, t.text, -1};
    if (t.quoted || t.text[0] != '@')
        return 0;
    out->byText = false;
    SrcToken n = {t.text.substr(1), false};
    return SrS16(r, n, "a quantity type index", &out->index);
}

// ---------------------------------------------------------------------------------------
// Statements

static SrcType *SrNeedType(SrcReader *r, const char *keyword)
{
    if (r->types.empty())
    {
        SrError(r, r->line, "'%s' outside a type (write 'type SYMBOL' first)", keyword);
        return nullptr;
    }
    return &r->types.back();
}

static int SrArgs(SrcReader *r, const std::vector<SrcToken> &tok, size_t min, size_t max, const char *usage)
{
    if (tok.size() >= min && tok.size() <= max)
        return 0;
    SrError(r, r->line, "expected: %s", usage);
    return 1;
}

static void SrType(SrcReader *r, const std::vector<SrcToken> &tok)
{
    if (SrArgs(r, tok, 2, 2, "type SYMBOL"))
        return;
    SrcType type = {};
    type.line = r->line;
    type.symbol = tok[1].text;
    type.sourceDerivation = type.targetDerivation = -1;
    type.sourceRoot = type.targetRoot = SrcRef{r->line, false, false, "", -1, -1};
    r->types.push_back(type);
}

// dim L T-1: base dimensions with integer powers; "dim 1" for a dimensionless type.
static void SrDim(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "dim");
    if (!type || SrArgs(r, tok, 2, 64, "dim BASE[POWER]... (or dim 1)"))
        return;
    if (type->dimLine)
    {
        SrError(r, r->line, "type '%s' already has its dimension (line %d)", SrShow(type->symbol).c_str(), type->dimLine);
        return;
    }
    type->dimLine = r->line;
    r->anyDim = true;
    if (tok.size() == 2 && SrIsBare(tok[1], "1"))
        return;
    for (size_t i = 1; i < tok.size(); i++)
    {
        const std::string &s = tok[i].text;
        size_t n = 0;
        while (n < s.size() && ((s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= 'a' && s[n] <= 'z') || s[n] == '_'))
            n++;
        int power = 1;
        bool ok = n > 0 && !tok[i].quoted;
        if (ok && n < s.size())
        {
            char *end = nullptr;
            long v = strtol(s.c_str() + n, &end, 10);
            ok = *end == 0 && v != 0 && v > -100 && v < 100 && (s[n] == '-' || (s[n] >= '0' && s[n] <= '9'));
            power = (int)v;
        }
        if (!ok)
        {
            SrError(r, r->line, "bad dimension factor '%s' (write a base name and an integer power, as T-1)",
                    SrShow(s).c_str());
            continue;
        }
        int &e = type->dim[s.substr(0, n)];
        e += power;
        if (e == 0)
            type->dim.erase(s.substr(0, n));
    }
}

static void SrName(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "name");
    if (!type || SrArgs(r, tok, 2, 3, "name TEXT [current]"))
        return;
    if (tok.size() == 3)
    {
        if (!SrIsBare(tok[2], "current"))
        {
            SrError(r, r->line, "expected 'current' after the name, not '%s'", SrShow(tok[2].text).c_str());
            return;
        }
        if (type->currentNameLine)
        {
            SrError(r, r->line, "type '%s' already has its current name (line %d)", SrShow(type->symbol).c_str(),
                    type->currentNameLine);
            return;
        }
        type->currentNameLine = r->line;
        type->currentName = (int16_t)type->names.size();
    }
    type->names.push_back(tok[1].text);
}

static void SrCurrentName(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "currentname");
    if (!type || SrArgs(r, tok, 2, 2, "currentname INDEX"))
        return;
    if (type->currentNameLine)
    {
        SrError(r, r->line, "type '%s' already has its current name (line %d)", SrShow(type->symbol).c_str(),
                type->currentNameLine);
        return;
    }
    if (SrS16(r, tok[1], "the current name index", &type->currentName) == 0)
        type->currentNameLine = r->line;
}

// unit NAME SYMBOL FACTOR [offset EXPR] [noprefix | noprefix=N] [aux HEX24]...
static void SrUnit(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "unit");
    if (!type || SrArgs(r, tok, 4, 1000, "unit NAME SYMBOL FACTOR [offset EXPR] [noprefix] [aux HEX]..."))
        return;
    SrcUnit unit = {};
    unit.line = r->line;
    unit.name = tok[1].text;
    unit.symbol = tok[2].text;
    if (SrFactor(r, tok[3], "factor", &unit.aFactor))
        return;
    for (size_t i = 4; i < tok.size(); i++)
    {
        const SrcToken &t = tok[i];
        if (SrIsBare(t, "offset") && i + 1 < tok.size())
        {
            if (SrFactor(r, tok[++i], "offset", &unit.bFactor))
                return;
        }
        else if (SrIsBare(t, "noprefix"))
            unit.noPrefix = 1;
        else if (!t.quoted && t.text.rfind("noprefix=", 0) == 0)
        {
            SrcToken v = {t.text.substr(9), false};
            int16_t n;
            if (SrS16(r, v, "the noprefix value", &n))
                return;
            if (n < 0 || n > 255)
            {
                SrError(r, r->line, "the noprefix value must lie from 0 to 255");
                return;
            }
            unit.noPrefix = (uint8_t)n;
        }
        else if (SrIsBare(t, "aux") && i + 1 < tok.size())
        {
            UnitAuxRecord rec;
            if (SrHex(r, tok[++i], rec.bytes, sizeof rec.bytes, "an aux record"))
                return;
            unit.aux.push_back(rec);
        }
        else
        {
            SrError(r, r->line, "unexpected '%s' in a unit (expected offset EXPR, noprefix or aux HEX)",
                    SrShow(t.text).c_str());
            return;
        }
    }
    type->units.push_back(unit);
}

static void SrDerivation(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "derivation");
    if (!type || SrArgs(r, tok, 1, 3, "derivation [reserved HEX8]"))
        return;
    SrcDerivation der = {};
    der.line = r->line;
    if (tok.size() > 1)
    {
        if (tok.size() != 3 || !SrIsBare(tok[1], "reserved"))
        {
            SrError(r, r->line, "expected: derivation [reserved HEX8]");
            return;
        }
        if (SrHex(r, tok[2], der.reserved, 4, "the reserved bytes"))
            return;
    }
    type->derivations.push_back(der);
}

// term TYPE EXPONENT SOURCE-UNIT TARGET-UNIT, a factor of the type's last derivation.
static void SrTerm(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "term");
    if (!type)
        return;
    if (type->derivations.empty())
    {
        SrError(r, r->line, "'term' before any 'derivation' of type '%s'", SrShow(type->symbol).c_str());
        return;
    }
    if (SrArgs(r, tok, 5, 5, "term TYPE EXPONENT SOURCE-UNIT TARGET-UNIT"))
        return;
    SrcTerm term = {};
    term.line = r->line;
    if (SrTypeRef(r, tok[1], &term.type) || SrS16(r, tok[2], "the exponent", &term.exponent) ||
        SrUnitRef(r, tok[3], &term.source) || SrUnitRef(r, tok[4], &term.target))
        return;
    type->derivations.back().terms.push_back(term);
}

static void SrRoot(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "root");
    if (!type || SrArgs(r, tok, 3, 3, "root SOURCE-UNIT TARGET-UNIT"))
        return;
    if (type->rootLine)
    {
        SrError(r, r->line, "type '%s' already has its root units (line %d)", SrShow(type->symbol).c_str(), type->rootLine);
        return;
    }
    type->rootLine = r->line;
    SrUnitRef(r, tok[1], &type->sourceRoot);
    SrUnitRef(r, tok[2], &type->targetRoot);
}

// source|target root|INDEX: the Root form or a derivation of the type, counted from 0.
static void SrSide(SrcReader *r, const std::vector<SrcToken> &tok, bool source)
{
    const char *word = source ? "source" : "target";
    SrcType *type = SrNeedType(r, word);
    if (!type || SrArgs(r, tok, 2, 2, source ? "source root|DERIVATION-INDEX" : "target root|DERIVATION-INDEX"))
        return;
    int *line = source ? &type->sourceLine : &type->targetLine;
    if (*line)
    {
        SrError(r, r->line, "type '%s' already has its %s (line %d)", SrShow(type->symbol).c_str(), word, *line);
        return;
    }
    int16_t v = -1;
    if (!SrIsBare(tok[1], "root") && SrS16(r, tok[1], "the derivation index", &v))
        return;
    *line = r->line;
    (source ? type->sourceDerivation : type->targetDerivation) = v;
}

static void SrPrefix(SrcReader *r, const std::vector<SrcToken> &tok)
{
    if (SrArgs(r, tok, 4, 4, "prefix NAME SYMBOL FACTOR"))
        return;
    SrcPrefix p = {r->line, tok[1].text, tok[2].text, 0};
    if (SrFactor(r, tok[3], "factor", &p.factor) == 0)
        r->prefixes.push_back(p);
}

static void SrStatement(SrcReader *r, const std::vector<SrcToken> &tok)
{
    const SrcToken &k = tok[0];
    if (k.quoted)
        SrError(r, r->line, "a line begins with a keyword, not a quoted text");
    else if (k.text == "type")
        SrType(r, tok);
    else if (k.text == "dim")
        SrDim(r, tok);
    else if (k.text == "name")
        SrName(r, tok);
    else if (k.text == "currentname")
        SrCurrentName(r, tok);
    else if (k.text == "unit")
        SrUnit(r, tok);
    else if (k.text == "derivation")
        SrDerivation(r, tok);
    else if (k.text == "term")
        SrTerm(r, tok);
    else if (k.text == "root")
        SrRoot(r, tok);
    else if (k.text == "source" || k.text == "target")
        SrSide(r, tok, k.text == "source");
    else if (k.text == "prefix")
        SrPrefix(r, tok);
    else if (k.text == "current")
    {
        if (SrArgs(r, tok, 2, 2, "current TYPE"))
            return;
        if (r->currentLine)
            SrError(r, r->line, "the current type is already set (line %d)", r->currentLine);
        else if (SrTypeRef(r, tok[1], &r->current) == 0)
            r->currentLine = r->line;
    }
    else if (k.text == "reserved")
    {
        if (SrArgs(r, tok, 2, 2, "reserved HEX8"))
            return;
        if (r->reservedLine)
            SrError(r, r->line, "the reserved bytes are already set (line %d)", r->reservedLine);
        else if (SrHex(r, tok[1], r->reserved, 4, "the reserved bytes") == 0)
            r->reservedLine = r->line;
    }
    else
        SrError(r, r->line, "unknown keyword '%s'", SrShow(k.text).c_str());
}

// ---------------------------------------------------------------------------------------
// Building the records and resolving references

static char *SrDup(const std::string &s)
{
    char *p = (char *)malloc(s.size() + 1);
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

template <typename T>
static T *SrAlloc(size_t count)
{
    return count ? (T *)calloc(count, sizeof(T)) : nullptr;
}

static bool SrTooMany(SrcReader *r, size_t count, int line, const char *what)
{
    if (count <= 32767)
        return false;
    SrError(r, line, "more than 32767 %s", what);
    return true;
}

static bool SrTextTooLong(SrcReader *r, const std::string &s, int line)
{
    if (s.size() < 32767)
        return false;
    SrError(r, line, "a text longer than 32766 bytes cannot be stored");
    return true;
}

// Copies everything but the references into cat. Returns 1 after reporting a count or text
// that the data file cannot hold.
static int SrBuildRecords(SrcReader *r, Catalogue *cat)
{
    int bad = 0;
    bad |= SrTooMany(r, r->types.size(), 1, "quantity types");
    bad |= SrTooMany(r, r->prefixes.size(), 1, "prefixes");
    for (const SrcType &t : r->types)
    {
        bad |= SrTooMany(r, t.names.size(), t.line, "names in a type");
        bad |= SrTooMany(r, t.units.size(), t.line, "units in a type");
        bad |= SrTooMany(r, t.derivations.size(), t.line, "derivations in a type");
        bad |= SrTextTooLong(r, t.symbol, t.line);
        for (const std::string &n : t.names)
            bad |= SrTextTooLong(r, n, t.line);
        for (const SrcDerivation &d : t.derivations)
            if (d.terms.size() > CATALOGUE_MAX_TERMS)
            {
                SrError(r, d.line, "more than %d terms in a derivation", CATALOGUE_MAX_TERMS);
                bad = 1;
            }
        for (const SrcUnit &u : t.units)
        {
            bad |= SrTooMany(r, u.aux.size(), u.line, "aux records in a unit");
            bad |= SrTextTooLong(r, u.name, u.line) || SrTextTooLong(r, u.symbol, u.line);
        }
    }
    for (const SrcPrefix &p : r->prefixes)
        bad |= SrTextTooLong(r, p.name, p.line) || SrTextTooLong(r, p.symbol, p.line);
    if (bad)
        return 1;

    memcpy(cat->reserved, r->reserved, 4);
    cat->typeCount = (int16_t)r->types.size();
    cat->types = SrAlloc<QuantityType>(r->types.size());
    cat->prefixCount = (int16_t)r->prefixes.size();
    cat->prefixes = SrAlloc<Prefix>(r->prefixes.size());
    for (size_t p = 0; p < r->prefixes.size(); p++)
    {
        cat->prefixes[p].name = SrDup(r->prefixes[p].name);
        cat->prefixes[p].symbol = SrDup(r->prefixes[p].symbol);
        cat->prefixes[p].factor = r->prefixes[p].factor;
    }
    for (size_t t = 0; t < r->types.size(); t++)
    {
        const SrcType &src = r->types[t];
        QuantityType *type = &cat->types[t];
        type->symbol = SrDup(src.symbol);
        type->nameCount = (int16_t)src.names.size();
        type->currentName = src.currentName;
        type->names = SrAlloc<char *>(src.names.size());
        for (size_t n = 0; n < src.names.size(); n++)
            type->names[n] = SrDup(src.names[n]);
        type->sourceDerivation = src.sourceDerivation;
        type->targetDerivation = src.targetDerivation;
        type->derivationCount = (int16_t)src.derivations.size();
        type->derivations = SrAlloc<Derivation>(src.derivations.size());
        for (size_t d = 0; d < src.derivations.size(); d++)
        {
            Derivation *der = &type->derivations[d];
            memcpy(der->reserved, src.derivations[d].reserved, 4);
            der->termCount = (int16_t)src.derivations[d].terms.size();
            der->terms = SrAlloc<DerivationTerm>(src.derivations[d].terms.size());
            for (size_t i = 0; i < src.derivations[d].terms.size(); i++)
                der->terms[i].exponent = src.derivations[d].terms[i].exponent;
        }
        type->unitCount = (int16_t)src.units.size();
        type->units = SrAlloc<Unit>(src.units.size());
        for (size_t u = 0; u < src.units.size(); u++)
        {
            const SrcUnit &su = src.units[u];
            Unit *unit = &type->units[u];
            unit->name = SrDup(su.name);
            unit->symbol = SrDup(su.symbol);
            unit->aFactor = su.aFactor;
            unit->bFactor = su.bFactor;
            unit->noPrefix = su.noPrefix;
            unit->auxCount = (int16_t)su.aux.size();
            unit->aux = SrAlloc<UnitAuxRecord>(su.aux.size());
            for (size_t a = 0; a < su.aux.size(); a++)
                unit->aux[a] = su.aux[a];
        }
    }
    return 0;
}

static int SrResolveType(SrcReader *r, const Catalogue *cat, const SrcTypeRef &ref, int16_t *out)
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

static int SrResolveUnit(SrcReader *r, const Catalogue *cat, const QuantityType *type, const SrcRef &ref, UnitRef *out)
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
static void SrResolve(SrcReader *r, Catalogue *cat)
{
    if (!r->currentLine)
        cat->currentType = cat->typeCount > 0 ? 0 : -1;
    else if (!r->current.byText && cat->typeCount == 0)
        cat->currentType = r->current.index;    // an empty catalogue's current type is never read
    else
        SrResolveType(r, cat, r->current, &cat->currentType);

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
        SrResolveUnit(r, cat, type, src.sourceRoot, &type->sourceRootUnit);
        SrResolveUnit(r, cat, type, src.targetRoot, &type->targetRootUnit);
        for (size_t d = 0; d < src.derivations.size(); d++)
            for (size_t i = 0; i < src.derivations[d].terms.size(); i++)
            {
                const SrcTerm &st = src.derivations[d].terms[i];
                DerivationTerm *term = &type->derivations[d].terms[i];
                term->sourceUnit = term->targetUnit = UnitRef{-1, -1};
                if (SrResolveType(r, cat, st.type, &term->typeIndex))
                {
                    term->typeIndex = 0;    // keeps the records indexable; the source is refused
                    continue;
                }
                const QuantityType *of = &cat->types[term->typeIndex];
                SrResolveUnit(r, cat, of, st.source, &term->sourceUnit);
                SrResolveUnit(r, cat, of, st.target, &term->targetUnit);
            }
    }
}

// ---------------------------------------------------------------------------------------
// The checks of a catalogue that declares dimensions

typedef std::map<std::string, int> SrDimension;

static std::string SrDimText(const SrDimension &dim)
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
static std::string SrDerivationText(const Catalogue *cat, const Derivation *der)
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

static int SrBaseUnit(const QuantityType *type)
{
    for (int16_t u = 0; u < type->unitCount; u++)
        if (type->units[u].aFactor == 1.0 && type->units[u].bFactor == 0.0)
            return u;
    return -1;
}

static long double SrRefFactor(const Catalogue *cat, const QuantityType *type, UnitRef ref)
{
    long double f = type->units[ref.unit].aFactor;
    return ref.prefix >= 0 ? f * cat->prefixes[ref.prefix].factor : f;
}

static bool SrSameSize(const Catalogue *cat, const QuantityType *type, UnitRef a, UnitRef b)
{
    long double fa = SrRefFactor(cat, type, a), fb = SrRefFactor(cat, type, b);
    long double diff = fa > fb ? fa - fb : fb - fa;
    return type->units[a.unit].bFactor == type->units[b.unit].bFactor && diff <= 1e-15L * (fa > 0 ? fa : -fa);
}

static void SrCheckTexts(SrcReader *r, const Catalogue *cat)
{
    std::map<std::string, int> typeSymbols, prefixSymbols;
    for (size_t t = 0; t < r->types.size(); t++)
    {
        const SrcType &src = r->types[t];
        std::string shown = SrShow(src.symbol);
        if (src.symbol.empty() || src.symbol.find(',') != std::string::npos)
            SrError(r, src.line, "a quantity type symbol must be non-empty and hold no comma: '%s'", shown.c_str());
        auto [it, fresh] = typeSymbols.emplace(src.symbol, src.line);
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
    for (const SrcPrefix &p : r->prefixes)
    {
        if (p.symbol.empty() || p.symbol.find(',') != std::string::npos)
            SrError(r, p.line, "a prefix symbol must be non-empty and hold no comma: '%s'", SrShow(p.symbol).c_str());
        auto [it, fresh] = prefixSymbols.emplace(p.symbol, p.line);
        if (!fresh)
            SrError(r, p.line, "prefix symbol '%s' repeats the one of line %d", SrShow(p.symbol).c_str(), it->second);
    }

    // Every prefixed form the unit picker offers must read back as itself.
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
                if (back.unit >= 0 && SrSameSize(cat, type, back, UnitRef{p, u}))
                    continue;
                std::string other = back.unit >= 0 ? SrShow(type->units[back.unit].name) : "nothing";
                SrError(r, r->types[t].units[u].line, "'%s' (%s %s) reads back as %s; give the unit noprefix",
                        SrShow(text).c_str(), SrShow(cat->prefixes[p].name).c_str(),
                        SrShow(type->units[u].name).c_str(), other.c_str());
            }
        }
    }
}

static void SrCheckDimensions(SrcReader *r, const Catalogue *cat)
{
    for (const SrcType &src : r->types)
        if (!src.dimLine)
            SrError(r, src.line, "type '%s' declares no dimension (every type needs 'dim' once one has it)",
                    SrShow(src.symbol).c_str());
    for (size_t t = 0; t < r->types.size(); t++)
    {
        const SrcType &src = r->types[t];
        const QuantityType *type = &cat->types[t];
        if (type->unitCount > 0 && SrBaseUnit(type) < 0)
            SrError(r, src.line, "type '%s' has no base unit (factor 1, offset 0)", SrShow(src.symbol).c_str());
        for (int16_t d = 0; d < type->derivationCount; d++)
        {
            const Derivation *der = &type->derivations[d];
            const SrcDerivation &sd = src.derivations[d];
            std::string label = SrDerivationText(cat, der);
            if (der->termCount == 0)
            {
                SrError(r, sd.line, "derivation %d of type '%s' has no terms", d, SrShow(src.symbol).c_str());
                continue;
            }
            SrDimension sum;
            bool known = src.dimLine != 0;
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
                if (SrBaseUnit(&cat->types[term.typeIndex]) < 0)
                    SrError(r, sd.terms[i].line, "term type '%s' has no base unit (factor 1, offset 0)",
                            SrShow(of.symbol).c_str());
                known = known && of.dimLine != 0;
                for (const auto &[base, power] : of.dim)
                {
                    int &e = sum[base];
                    e += power * term.exponent;
                    if (e == 0)
                        sum.erase(base);
                }
            }
            if (known && sum != src.dim)
                SrError(r, sd.line, "derivation %s of type '%s' has the dimension %s, but the type has %s",
                        label.c_str(), SrShow(src.symbol).c_str(), SrDimText(sum).c_str(), SrDimText(src.dim).c_str());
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
    }
}

// ---------------------------------------------------------------------------------------

int ReadCatalogueSource(const char *text, size_t len, const char *fileName, Catalogue *cat, CatMessages *msgs)
{
    memset(cat, 0, sizeof *cat);
    cat->currentType = -1;
    SrcReader r = {};
    r.fileName = fileName;
    r.msgs = msgs;
    size_t before = msgs->lines.size();

    size_t pos = 0;
    if (len >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;                    // a byte order mark some editors write
    while (pos < len)
    {
        r.line++;
        const char *nl = (const char *)memchr(text + pos, '\n', len - pos);
        size_t end = nl ? (size_t)(nl - text) : len;
        size_t n = end - pos;
        if (n > 0 && text[pos + n - 1] == '\r')
            n--;
        if (memchr(text + pos, 0, n))
            SrError(&r, r.line, "the byte 0 in the text");
        else
        {
            std::vector<SrcToken> tokens;
            if (SrTokenize(&r, text + pos, n, &tokens) == 0 && !tokens.empty())
                SrStatement(&r, tokens);
        }
        pos = end + 1;
    }

    if (msgs->lines.size() == before && SrBuildRecords(&r, cat) == 0)
    {
        SrResolve(&r, cat);
        if (msgs->lines.size() == before && r.anyDim)
        {
            SrCheckTexts(&r, cat);
            SrCheckDimensions(&r, cat);
        }
    }
    if (msgs->lines.size() == before)
        return 0;
    ReleaseCatalogue(cat);
    memset(cat, 0, sizeof *cat);
    cat->currentType = -1;
    return 1;
}
