// Reads the catalogue source into the records of source_internal.h: one statement per
// line, tokens separated by blanks, '#' starting a comment. The whole text is read first;
// source_check.cpp then resolves and checks what it says. Every fault found on the way is
// reported with its line, and nothing is kept when there is one.
#include "source_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The longest message line; a longer one (a long text quoted in it) is cut between characters.
static const size_t SR_MAX_MESSAGE = 768;

// Besides informing the user, this is what makes a source fail: ReadCatalogueSource judges by
// whether lines were added to the messages. A path that refuses something must therefore end here,
// and the functions' return values only steer what is read next.
void SrError(SrcReader *r, int line, const char *fmt, ...)
{
    va_list ap, again;
    va_start(ap, fmt);
    // The arguments are walked twice, once to measure and once to write, and a va_list cannot be
    // used again after vsnprintf has consumed it.
    va_copy(again, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    // If formatting fails, n is negative and the text stays empty, but the line is still added, so
    // the fault still counts.
    std::string what(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0)
        vsnprintf(what.data(), what.size() + 1, fmt, again);
    va_end(again);
    std::string full = std::string(r->fileName) + ":" + std::to_string(line) + ": " + what;
    CutUtf8(&full, SR_MAX_MESSAGE);
    r->msgs->lines.push_back(full);
}

// Works byte by byte, as a code page 437 character is one byte. The loop variable is unsigned so
// that bytes from 0x80 up do not become negative.
std::string SrShow(const std::string &cp437)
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
    // Value of a hex digit in either case, or -1 for another character: '7' gives 7, 'b' and 'B'
    // give 11.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Converts a piece of the UTF-8 source to code page 437 and appends it to out; 0 on success, 1
// after reporting. Texts are held in code page 437 from here on, so a message must pass them
// through SrShow.
static int SrAppendUtf8Text(SrcReader *r, const char *s, size_t n, std::string *out)
{
    uint32_t bad = 0;
    if (Utf8ToCp437(s, n, out, &bad) == 0)
        return 0;
    // This value marks broken UTF-8; another one is the character that cannot be converted. The
    // euro sign, for instance, is reported as U+20AC.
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

// A line holds no control character but the tab. 0 when it holds none; 1 after reporting one.
static int SrCheckControls(SrcReader *r, const char *s, size_t n)
{
    // Covers the whole line, comments included. Bytes from 0x80 up pass and are judged by the
    // UTF-8 conversion, which a comment does not go through. A control character wanted in a text
    // has to be written as \xHH.
    for (size_t i = 0; i < n; i++)
    {
        unsigned char c = (unsigned char)s[i];
        if ((c < 0x20 && c != '\t') || c == 0x7F)
        {
            SrError(r, r->line, "control character 0x%02X in the text", c);
            return 1;
        }
    }
    return 0;
}

// A bare token at *i, up to the next blank or the end of the line; *i then stands behind it.
static int SrBareToken(SrcReader *r, const char *s, size_t n, size_t *i, SrcToken *tok)
{
    // A '"' or '#' inside the token is an ordinary character, since SrTokenize looks for them only
    // where a token starts: m#2 is one token. The caller stands on a non-blank, so the token has
    // at least one byte.
    size_t start = *i;
    while (*i < n && s[*i] != ' ' && s[*i] != '\t')
        (*i)++;
    return SrAppendUtf8Text(r, s + start, *i - start, &tok->text);
}

// The escape at *i inside a quoted text (\", \\ or \xHH), appended as its byte; *i then
// stands behind it.
static int SrEscape(SrcReader *r, const char *s, size_t n, size_t *i, std::string *text)
{
    // A backslash at the very end of the line gives 0 here and falls through to the unknown-escape
    // message.
    char e = *i + 1 < n ? s[*i + 1] : 0;
    if (e == '"' || e == '\\')
    {
        text->push_back(e);
        *i += 2;
        return 0;
    }
    if (e == 'x' && *i + 3 < n && SrHexDigit(s[*i + 2]) >= 0 && SrHexDigit(s[*i + 3]) >= 0)
    {
        // The byte goes into the text as it is, without conversion, so \xHH names a code page 437
        // byte and not a Unicode character. \x41 gives 4 * 16 + 1 = 65, the letter A.
        int byte = SrHexDigit(s[*i + 2]) * 16 + SrHexDigit(s[*i + 3]);
        // The catalogue keeps texts as C strings, which a zero byte would end early.
        if (byte == 0)
        {
            SrError(r, r->line, "a text cannot hold the byte 0 (\\x00)");
            return 1;
        }
        text->push_back((char)byte);
        *i += 4;
        return 0;
    }
    SrError(r, r->line, "unknown escape in a quoted text (use \\\", \\\\ or \\xHH)");
    return 1;
}

// A quoted token whose opening quote is at *i; *i then stands behind the closing quote,
// which a blank or the end of the line must follow.
static int SrQuotedToken(SrcReader *r, const char *s, size_t n, size_t *i, SrcToken *tok)
{
    (*i)++;
    size_t run = *i;                // start of the plain text not yet converted
    while (*i < n && s[*i] != '"')
    {
        // Stepping by bytes is sound in UTF-8: the bytes of a longer character are 0x80 or above
        // and cannot be mistaken for a quote or a backslash.
        if (s[*i] != '\\')
        {
            (*i)++;
            continue;
        }
        // The plain run before the escape is converted first, to keep the order, and the escape's
        // byte is then added unconverted. For "a\x41b" the pieces are a, the byte 0x41, and b.
        if (SrAppendUtf8Text(r, s + run, *i - run, &tok->text) || SrEscape(r, s, n, i, &tok->text))
            return 1;
        run = *i;
    }
    if (*i >= n)
    {
        SrError(r, r->line, "quoted text not closed");
        return 1;
    }
    if (SrAppendUtf8Text(r, s + run, *i - run, &tok->text))
        return 1;
    (*i)++;
    // Refuses forms like "a"b, which could be taken for one token or two. A comment directly
    // behind the closing quote needs a blank before it as well.
    if (*i < n && s[*i] != ' ' && s[*i] != '\t')
    {
        SrError(r, r->line, "a blank must follow a quoted text");
        return 1;
    }
    return 0;
}

// Splits one line into tokens. 0 on success; 1 after reporting a fault.
static int SrTokenize(SrcReader *r, const char *s, size_t n, std::vector<SrcToken> *tokens)
{
    // Done before splitting, so the token functions need to know only blank and tab as separators.
    if (SrCheckControls(r, s, n))
        return 1;
    size_t i = 0;
    while (i < n)
    {
        if (s[i] == ' ' || s[i] == '\t')
        {
            i++;
            continue;
        }
        // Only a '#' at the start of a token begins a comment; one inside a bare token or a quoted
        // text has already been consumed with that token.
        if (s[i] == '#')
            break;
        SrcToken tok;
        tok.quoted = s[i] == '"';
        if (tok.quoted ? SrQuotedToken(r, s, n, &i, &tok) : SrBareToken(r, s, n, &i, &tok))
            return 1;
        tokens->push_back(tok);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Fields

static bool SrIsBare(const SrcToken &t, const char *word)
{
    // Option words count only when bare, so a quoted "current" or "aux" is not taken for the
    // option.
    return !t.quoted && t.text == word;
}

// Reads a bare decimal integer, with an optional sign, into *out; 0 on success, 1 after reporting,
// with *out unchanged.
static int SrS16(SrcReader *r, const SrcToken &t, const char *what, int16_t *out)
{
    const char *s = t.text.c_str();
    char *end = nullptr;
    long v = strtol(s, &end, 10);
    // The empty text is tested for because callers pass pieces cut from a token, as the prefix
    // part of "@,3". *end catches trailing characters as in 12x. A number too long for strtol
    // comes back as the largest or smallest long, which the range test refuses.
    if (t.quoted || !*s || *end || v < -32768 || v > 32767 || (*s != '-' && *s != '+' && (*s < '0' || *s > '9')))
    {
        SrError(r, r->line, "%s must be an integer from -32768 to 32767, not '%s'", what,
                SrShow(t.text).c_str());
        return 1;
    }
    *out = (int16_t)v;
    return 0;
}

// Reads exactly 'bytes' bytes, two digits each, with no separators: for two bytes, 0AFF gives 10
// and 255. On a bad digit the bytes before it are already in out, so callers must not use out
// after a failure.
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

// Accepts quoted tokens too, so an expression containing blanks can be written in quotes. The
// evaluator's own message is added behind the offending text.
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
    // The reference starts out as a symbol text, so a quoted token is finished here, even "-" or
    // "@0,1".
    if (t.quoted)
        return 0;
    if (t.text == "-")
    {
        // given stays true and both indices stay -1, which SrResolveUnit passes on as no unit.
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
    // For @2,5 the comma is at position 2, so the pieces are "2" and "5". In @1,2,3 the second
    // piece is "2,3", which SrS16 refuses. Whether the indices exist is judged by SrResolveUnit,
    // as units and prefixes may still follow.
    SrcToken p = {t.text.substr(1, comma - 1), false}, u = {t.text.substr(comma + 1), false};
    return SrS16(r, p, "a prefix index", &out->prefix) || SrS16(r, u, "a unit index", &out->unit);
}

// A quantity type is written as a symbol, or bare as @index. A symbol that itself begins with '@'
// must be quoted. A lone '@' leaves an empty number, which SrS16 refuses; the range is checked in
// SrResolveType.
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
    // Statements belong to the type opened last. The pointer is good only until another type is
    // added, because the vector may then move its elements; each statement fetches it anew.
    return &r->types.back();
}

// min and max count the keyword as well, so a statement with one argument passes 2, 2. Comments
// are already gone from the tokens.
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
    // Zeroing sets the line fields to 0, which the later statements take as not yet written.
    SrcType type = {};
    type.line = r->line;
    type.symbol = tok[1].text;
    // -1 selects the root form, the default for a type without 'source' or 'target' lines.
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
    // Noted before the factors are read, so 'dim 1' counts as declared although its map stays
    // empty.
    type->dimLine = r->line;
    r->anyDim = true;
    if (tok.size() == 2 && SrIsBare(tok[1], "1"))
        return;
    for (size_t i = 1; i < tok.size(); i++)
    {
        const std::string &s = tok[i].text;
        size_t n = 0;
        // The base name ends at the first character that is neither a letter nor '_', and the rest
        // must be the power: T-1 splits into T and -1, and L alone has the power 1.
        while (n < s.size() && ((s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= 'a' && s[n] <= 'z') || s[n] == '_'))
            n++;
        int power = 1;
        bool ok = n > 0 && !tok[i].quoted;
        if (ok && n < s.size())
        {
            char *end = nullptr;
            long v = strtol(s.c_str() + n, &end, 10);
            // Accepts -99 to 99 without 0. The test of the first character is needed because
            // strtol alone would also take a leading '+'.
            ok = *end == 0 && v != 0 && v > -100 && v < 100 && (s[n] == '-' || (s[n] >= '0' && s[n] <= '9'));
            power = (int)v;
        }
        if (!ok)
        {
            SrError(r, r->line, "bad dimension factor '%s' (write a base name and an integer power, as T-1)",
                    SrShow(s).c_str());
            // Goes on with the next factor, so one line can report several bad ones.
            continue;
        }
        int &e = type->dim[s.substr(0, n)];
        // A base written twice is summed: 'dim L L' is L2, and 'dim L L-1' leaves no L at all.
        // Dropping zeros keeps the map comparable with the sum SrCheckTerms builds.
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
        // 'name ... current' and 'currentname' share this field, so a type can use one of them,
        // once.
        if (type->currentNameLine)
        {
            SrError(r, r->line, "type '%s' already has its current name (line %d)", SrShow(type->symbol).c_str(),
                    type->currentNameLine);
            return;
        }
        type->currentNameLine = r->line;
        // The name is appended below, so the present size is its index: for the third name it is
        // 2. A size beyond int16_t is refused later by SrCheckBounds.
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
    // The line is noted only for a readable number. Its range is left to SrResolve, since names
    // may still follow.
    if (SrS16(r, tok[1], "the current name index", &type->currentName) == 0)
        type->currentNameLine = r->line;
}

// unit NAME SYMBOL FACTOR [offset EXPR] [noprefix | noprefix=N] [aux HEX24]...
static void SrUnit(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "unit");
    if (!type || SrArgs(r, tok, 4, 1000, "unit NAME SYMBOL FACTOR [offset EXPR] [noprefix] [aux HEX]..."))
        return;
    // The unit is put together here and joins the type only at the end, so a fault in the line
    // adds no half-read unit.
    SrcUnit unit = {};
    unit.line = r->line;
    unit.name = tok[1].text;
    unit.symbol = tok[2].text;
    if (SrFactor(r, tok[3], "factor", &unit.aFactor))
        return;
    // Options may come in any order. A repeated offset or noprefix replaces the earlier one, while
    // aux records add up. 'offset' or 'aux' as the last token has no value and ends in the message
    // below.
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
            // 9 is the length of "noprefix=". The value must fit the uint8_t field; 0 leaves
            // prefixes allowed, and 1 is the same as a plain noprefix.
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

// Opens a derivation without terms; the 'term' lines that follow fill it. The reserved bytes are 0
// unless given.
static void SrDerivation(SrcReader *r, const std::vector<SrcToken> &tok)
{
    SrcType *type = SrNeedType(r, "derivation");
    if (!type || SrArgs(r, tok, 1, 3, "derivation [reserved HEX8]"))
        return;
    SrcDerivation der = {};
    der.line = r->line;
    if (tok.size() > 1)
    {
        // SrArgs lets two tokens through, as it knows only a lowest and a highest count; they are
        // refused here.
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
    // Stops at the first bad field, and the term is then not added. Symbols and indices are only
    // recorded; SrResolve looks them up.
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
    // The results can be ignored because a fault has already been added to the messages. Both
    // calls run, so faults in both units are reported.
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
    // -1 stands for the root form, so 'root' needs no further reading. An index is compared with
    // the number of derivations in SrResolve, as these may follow later.
    int16_t v = -1;
    if (!SrIsBare(tok[1], "root") && SrS16(r, tok[1], "the derivation index", &v))
        return;
    *line = r->line;
    (source ? type->sourceDerivation : type->targetDerivation) = v;
}

// Prefixes belong to the catalogue and not to a type, so the statement may stand anywhere. Their
// order gives the index used in @prefix,unit.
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
    else if (SrNameStatement(r, tok))
        return;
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
// Lines

void SrReadLines(SrcReader *r, const char *text, size_t len)
{
    size_t pos = 0;
    if (len >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;                    // a byte order mark some editors write
    while (pos < len)
    {
        r->line++;
        const char *nl = (const char *)memchr(text + pos, '\n', len - pos);
        size_t end = nl ? (size_t)(nl - text) : len;
        size_t n = end - pos;
        // Accepts lines ending in CR LF: "ab\r" becomes "ab". A CR elsewhere is refused as a
        // control character.
        if (n > 0 && text[pos + n - 1] == '\r')
            n--;
        // Checked before splitting, because the code behind it reads texts as C strings.
        if (memchr(text + pos, 0, n))
            SrError(r, r->line, "the byte 0 in the text");
        else
        {
            std::vector<SrcToken> tokens;
            // A line that cannot be split is skipped and reading goes on, so that one run can
            // report faults on several lines.
            if (SrTokenize(r, text + pos, n, &tokens) == 0 && !tokens.empty())
                SrStatement(r, tokens);
        }
        // Steps over the newline. For a last line without one, pos passes len and the loop ends; a
        // newline at the end of the text does not start another line.
        pos = end + 1;
    }
}

// ---------------------------------------------------------------------------------------

int ReadCatalogueSource(const char *text, size_t len, const char *fileName, Catalogue *cat, CatMessages *msgs)
{
    return ReadCatalogueSourceNames(text, len, fileName, cat, nullptr, msgs);
}

int ReadCatalogueSourceNames(const char *text, size_t len, const char *fileName, Catalogue *cat, CatNames *names,
                             CatMessages *msgs)
{
    memset(cat, 0, sizeof *cat);
    cat->currentType = -1;
    SrcReader r = {};
    r.fileName = fileName;
    r.msgs = msgs;
    size_t before = msgs->lines.size();

    SrReadLines(&r, text, len);
    if (msgs->lines.size() == before)
        SrBuildCatalogue(&r, cat);
    if (msgs->lines.size() == before)
        SrCheckNames(&r, cat, names);
    if (msgs->lines.size() == before)
        return 0;
    ReleaseCatalogue(cat);
    memset(cat, 0, sizeof *cat);
    cat->currentType = -1;
    return 1;
}
