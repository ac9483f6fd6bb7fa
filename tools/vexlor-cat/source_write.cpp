// Writes a catalogue as source text. Every field of the records is written, so reading the
// text back gives the same records; references are written by symbol wherever the symbol
// reads back to the same record, and by index otherwise.
#include "catsource.h"

#include <cstdio>
#include <cstring>

// Appends a text as one token: bare where it reads back as it stands, quoted otherwise.
// force asks for quotes where a bare token would mean something else ('-', '@...').
static void SwToken(std::string *out, const char *text, bool force = false)
{
    // An empty text would leave no token at all, a leading quote would read as the start of a
    // quoted token, and a leading # is how the comment line at the top of the output begins.
    bool quote = force || text[0] == 0 || text[0] == '"' || text[0] == '#';
    // The bytes are taken as unsigned because the CP437 letters from 0x80 up would be negative in
    // a signed char and pass for control characters.
    for (const unsigned char *p = (const unsigned char *)text; *p && !quote; p++)
        quote = *p <= ' ' || *p == 0x7F;
    if (!quote)
    {
        // Nothing is escaped in a bare token: a backslash goes out single here and is doubled only
        // in the quoted form below.
        for (const unsigned char *p = (const unsigned char *)text; *p; p++)
            AppendUtf8(out, Cp437ToUnicode(*p));
        return;
    }
    out->push_back('"');
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
    {
        if (*p == '"' || *p == '\\')
        {
            out->push_back('\\');
            out->push_back((char)*p);
        }
        else if (*p < ' ' || *p == 0x7F)
        {
            char esc[8];
            // Four characters and the terminator, so a tab becomes \x09.
            snprintf(esc, sizeof esc, "\\x%02X", *p);
            *out += esc;
        }
        else
            AppendUtf8(out, Cp437ToUnicode(*p));
    }
    out->push_back('"');
}

static void SwFactor(std::string *out, double v)
{
    char buf[64];
    FormatFactor(v, buf, sizeof buf);
    *out += buf;
}

// Two lower-case digits for each byte with no separator, so the bytes 0A FF come out as 0aff.
static void SwHex(std::string *out, const uint8_t *bytes, size_t n)
{
    char buf[4];
    for (size_t i = 0; i < n; i++)
    {
        snprintf(buf, sizeof buf, "%02x", bytes[i]);
        *out += buf;
    }
}

static bool SwZero(const uint8_t *bytes, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (bytes[i])
            return false;
    return true;
}

static void SwUnitRef(std::string *out, const Catalogue *cat, const QuantityType *type, UnitRef ref)
{
    // Only the pair of two -1 is the empty reference. If just one of them is -1, the reference
    // goes on to the forms below.
    if (ref.prefix == -1 && ref.unit == -1)
    {
        *out += '-';
        return;
    }
    if (ref.unit >= 0 && ref.unit < type->unitCount && ref.prefix < cat->prefixCount)
    {
        std::string text = ref.prefix >= 0 ? cat->prefixes[ref.prefix].symbol : "";
        text += type->units[ref.unit].symbol;
        // Joined symbols can be ambiguous: prefix "m" and unit "in" give "min", which may read
        // back as a unit of its own. The text is therefore parsed again and used only if both
        // indexes return unchanged; otherwise the index form is written.
        UnitRef back = ParseUnitText(cat, type, text.c_str());
        if (back.prefix == ref.prefix && back.unit == ref.unit)
        {
            // A unit whose text is "-" or starts with @ is quoted, as it would otherwise look like
            // the empty reference or the index form.
            SwToken(out, text.c_str(), text == "-" || text[0] == '@');
            return;
        }
    }
    char buf[32];
    // Prefix first, then unit: unit 7 without a prefix is written @-1,7.
    snprintf(buf, sizeof buf, "@%d,%d", ref.prefix, ref.unit);
    *out += buf;
}

static void SwTypeRef(std::string *out, const Catalogue *cat, int16_t index)
{
    // When two types share a symbol, the lookup returns one index for both, so the other type is
    // written as @ and its number. An index out of range, such as -1, takes that form too.
    if (index >= 0 && index < cat->typeCount && FindQuantityType(cat, cat->types[index].symbol) == index)
    {
        SwToken(out, cat->types[index].symbol, cat->types[index].symbol[0] == '@');
        return;
    }
    *out += '@' + std::to_string(index);
}

static void SwSide(std::string *out, const char *word, int16_t derivation)
{
    if (derivation == -1)
        return;                     // the Root form is what a source without the line means
    *out += "  ";
    *out += word;
    *out += ' ' + std::to_string(derivation) + '\n';
}

static void SwUnit(std::string *out, const Unit *unit)
{
    *out += "  unit ";
    SwToken(out, unit->name);
    *out += ' ';
    SwToken(out, unit->symbol);
    *out += ' ';
    SwFactor(out, unit->aFactor);
    // The offset is tested by its bits because -0.0 compares equal to 0.0; this way a negative
    // zero is still written and keeps its sign.
    uint64_t bBits;
    memcpy(&bBits, &unit->bFactor, sizeof bBits);
    if (bBits != 0)
    {
        *out += " offset ";
        SwFactor(out, unit->bFactor);
    }
    // The bare word stands for exactly 1. Another nonzero value keeps its number, so 2 gives
    // noprefix=2.
    if (unit->noPrefix == 1)
        *out += " noprefix";
    else if (unit->noPrefix)
        *out += " noprefix=" + std::to_string(unit->noPrefix);
    for (int16_t a = 0; a < unit->auxCount; a++)
    {
        *out += " aux ";
        SwHex(out, unit->aux[a].bytes, sizeof unit->aux[a].bytes);
    }
    *out += '\n';
}

static void SwTerm(std::string *out, const Catalogue *cat, const DerivationTerm *term)
{
    *out += "    term ";
    SwTypeRef(out, cat, term->typeIndex);
    *out += ' ' + std::to_string(term->exponent) + ' ';
    // The two units of a term index the unit list of the term's own type, not that of the type
    // being written, so they are resolved against this one.
    const QuantityType *of = term->typeIndex >= 0 && term->typeIndex < cat->typeCount
                                 ? &cat->types[term->typeIndex] : nullptr;
    // The loader refuses a catalogue whose term types are out of range, so a dump
    // always has one; the index form below only keeps a broken record visible.
    if (of)
    {
        SwUnitRef(out, cat, of, term->sourceUnit);
        *out += ' ';
        SwUnitRef(out, cat, of, term->targetUnit);
    }
    else
    {
        char buf[64];
        snprintf(buf, sizeof buf, "@%d,%d @%d,%d", term->sourceUnit.prefix, term->sourceUnit.unit,
                 term->targetUnit.prefix, term->targetUnit.unit);
        *out += buf;
    }
    *out += '\n';
}

static void SwDerivation(std::string *out, const Catalogue *cat, const Derivation *der)
{
    *out += "  derivation";
    if (!SwZero(der->reserved, 4))
    {
        *out += " reserved ";
        SwHex(out, der->reserved, 4);
    }
    *out += '\n';
    // A derivation without terms still has its header line, which keeps the numbering that the
    // source and target lines refer to.
    for (int16_t i = 0; i < der->termCount; i++)
        SwTerm(out, cat, &der->terms[i]);
}

static void SwType(std::string *out, const Catalogue *cat, const QuantityType *type)
{
    *out += "\ntype ";
    SwToken(out, type->symbol);
    *out += '\n';
    for (int16_t n = 0; n < type->nameCount; n++)
    {
        *out += "  name ";
        SwToken(out, type->names[n]);
        *out += n == type->currentName ? " current\n" : "\n";
    }
    // Without names there is no line to carry the word "current", so a nonzero index gets a line
    // of its own.
    if (type->nameCount == 0 && type->currentName != 0)
        *out += "  currentname " + std::to_string(type->currentName) + '\n';
    for (int16_t u = 0; u < type->unitCount; u++)
        SwUnit(out, &type->units[u]);
    for (int16_t d = 0; d < type->derivationCount; d++)
        SwDerivation(out, cat, &type->derivations[d]);
    // The line is left out only when both sides are empty. If one side is set, both are written,
    // the empty one as "-".
    if (!(type->sourceRootUnit.prefix == -1 && type->sourceRootUnit.unit == -1 &&
          type->targetRootUnit.prefix == -1 && type->targetRootUnit.unit == -1))
    {
        *out += "  root ";
        SwUnitRef(out, cat, type, type->sourceRootUnit);
        *out += ' ';
        SwUnitRef(out, cat, type, type->targetRootUnit);
        *out += '\n';
    }
    SwSide(out, "source", type->sourceDerivation);
    SwSide(out, "target", type->targetDerivation);
}

// Appends to out without clearing it. Prefixes and types go out in array order, because references
// in the index form count by that order.
void WriteCatalogueSource(const Catalogue *cat, std::string *out)
{
    *out += "# Catalogue source, written by vexlor-cat dump.\n";
    if (!SwZero(cat->reserved, 4))
    {
        *out += "reserved ";
        SwHex(out, cat->reserved, 4);
        *out += '\n';
    }
    *out += "current ";
    SwTypeRef(out, cat, cat->currentType);
    *out += '\n';
    if (cat->prefixCount > 0)
        *out += '\n';
    for (int16_t p = 0; p < cat->prefixCount; p++)
    {
        *out += "prefix ";
        SwToken(out, cat->prefixes[p].name);
        *out += ' ';
        SwToken(out, cat->prefixes[p].symbol);
        *out += ' ';
        SwFactor(out, cat->prefixes[p].factor);
        *out += '\n';
    }
    for (int16_t t = 0; t < cat->typeCount; t++)
        SwType(out, cat, &cat->types[t]);
}
