// Unit and derivation label texts.
#include "labels.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Appends a formatted piece behind the text already in buf, cutting at the buffer's end.
// A full buffer (or one of size 0) is left as it is.
static void LblAppendf(char *buf, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

static void LblAppendf(char *buf, size_t size, const char *format, ...)
{
    if (size == 0)
        return;
    size_t len = strnlen(buf, size);
    if (len >= size - 1)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(buf + len, size - len, format, args);
    va_end(args);
}

static void LblAppendJoiner(char *text, size_t size)
{
    if (size > 0 && text[0] != '\0')
        LblAppendf(text, size, "%c", LABEL_JOINER);
}

static const char *LblPrefixSymbol(UnitRef ref, const Prefix *prefixes)
{
    return ref.prefix < 0 ? "" : prefixes[ref.prefix].symbol;
}

static const char *LblUnitSymbol(UnitRef ref, const Unit *units)
{
    return ref.unit < 0 ? "" : units[ref.unit].symbol;
}

void FormatTermLabel(char *label, UnitRef ref, const Prefix *prefixes, const Unit *units,
                     int16_t exponent)
{
    int magnitude = abs((int)exponent);
    char superscript[8] = "";       // at most "32768"
    if (magnitude > 1)
        snprintf(superscript, sizeof superscript, "%d", magnitude);
    size_t s = strlen(superscript);

    // The main text gets what is left after the two length bytes, the superscript and the
    // NUL, so a long symbol is cut and the label keeps its structure.
    char main[LABEL_SIZE];
    size_t mainRoom = LABEL_SIZE - 2 - s;    // buffer size for the main text, NUL included
    snprintf(main, mainRoom, "%s%s", LblPrefixSymbol(ref, prefixes), LblUnitSymbol(ref, units));
    size_t m = strlen(main);

    label[0] = (char)(unsigned char)(m % 256);
    memcpy(label + 1, main, m);
    label[1 + m] = (char)(unsigned char)(s % 256);
    memcpy(label + 2 + m, superscript, s);
    label[2 + m + s] = '\0';
}

TwoPartLabelParts SplitTwoPartLabel(const char *label)
{
    TwoPartLabelParts p;
    p.mainLength = (unsigned char)label[0];
    p.mainText = label + 1;
    p.superLength = (unsigned char)label[1 + p.mainLength];
    p.superText = label + 2 + p.mainLength;
    return p;
}

void AppendUnitSymbol(char *text, size_t size, UnitRef ref, const Prefix *prefixes,
                      const Unit *units)
{
    LblAppendJoiner(text, size);
    LblAppendf(text, size, "%s%s", LblPrefixSymbol(ref, prefixes), LblUnitSymbol(ref, units));
}

void AppendExponentText(char *text, size_t size, int16_t exponent)
{
    int magnitude = abs((int)exponent);
    if (magnitude != 1)
        LblAppendf(text, size, "%d", magnitude);
}

void AppendTypeFactor(char *text, size_t size, const char *typeSymbol, int16_t exponent)
{
    LblAppendJoiner(text, size);
    LblAppendf(text, size, "%s", typeSymbol);
    AppendExponentText(text, size, exponent);
}

void FormatDerivationLabel(const Catalogue *cat, char *text, size_t size,
                           const Derivation *derivation)
{
    if (size == 0)
        return;
    char numerator[LABEL_SIZE] = "";
    char denominator[LABEL_SIZE] = "";
    for (int i = derivation->termCount - 1; i >= 0; i--)
    {
        const DerivationTerm *term = &derivation->terms[i];
        char *half = term->exponent < 0 ? denominator : numerator;
        AppendTypeFactor(half, LABEL_SIZE, cat->types[term->typeIndex].symbol, term->exponent);
    }

    if (numerator[0] == '\0')
        snprintf(text, size, "1/(%s)", denominator);
    else if (denominator[0] == '\0')
        snprintf(text, size, "%s", numerator);
    else
        snprintf(text, size, "%s/(%s)", numerator, denominator);
}
