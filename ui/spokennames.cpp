// The names the main window's controls are read out by, where the drawn text is a symbol or
// a picture: "Quantity type: Velocity", "Source form: Length per Time", "Target unit:
// second, power minus one". Texts only; mainwin.cpp and termrow.cpp give them to the
// window system. Every write is bounded by its buffer.
#include "ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char *const SpkSides[2] = {"Source", "Target"};

// Appends text (none when null) at the end of the text in out (size bytes), cut to fit.
static void SpkAppend(char *out, size_t size, const char *text)
{
    size_t used = strnlen(out, size);
    if (text && used + 1 < size)
        snprintf(out + used, size - used, "%s", text);
}

// ", power two", ", power minus one"; nothing for the first power.
static void SpkAppendPower(char *out, size_t size, int16_t exponent)
{
    static const char *const words[] = {"zero", "one", "two", "three", "four", "five", "six",
                                        "seven", "eight", "nine", "ten", "eleven", "twelve"};
    if (exponent == 1)
        return;
    SpkAppend(out, size, exponent < 0 ? ", power minus " : ", power ");
    int magnitude = abs(exponent);
    char digits[8];
    snprintf(digits, sizeof digits, "%d", magnitude);
    SpkAppend(out, size, magnitude < (int)(sizeof words / sizeof words[0]) ? words[magnitude] : digits);
}

const char *SpokenTypeName(const QuantityType *type)
{
    if (type->nameCount > 0 && type->names && type->currentName >= 0 && type->currentName < type->nameCount)
        return type->names[type->currentName];
    return type->symbol ? type->symbol : "";
}

void FormatTypeSpokenName(char *out, size_t size, const QuantityType *type)
{
    snprintf(out, size, "Quantity type: %s", SpokenTypeName(type));
}

void FormatUnitSpokenName(char *out, size_t size, USHORT side, const Catalogue *cat, UnitRef ref,
                          const QuantityType *type, int16_t exponent)
{
    snprintf(out, size, "%s unit: ", SpkSides[side ? 1 : 0]);
    if (ref.unit < 0 || ref.unit >= type->unitCount)
    {
        SpkAppend(out, size, "none");
        return;
    }
    if (ref.prefix >= 0 && ref.prefix < cat->prefixCount)
        SpkAppend(out, size, cat->prefixes[ref.prefix].name);
    SpkAppend(out, size, type->units[ref.unit].name);
    if (exponent != 0)
        SpkAppendPower(out, size, exponent);
}

// One half of a form: its factors' type names from the last stored term to the first, as
// the caption writes them, joined by " times ", each with its power when above one.
static int SpkAppendHalf(char *out, size_t size, const Catalogue *cat, const Derivation *d, bool numerator)
{
    int written = 0;
    for (int i = d->termCount - 1; i >= 0; i--)
    {
        const DerivationTerm *t = &d->terms[i];
        if ((t->exponent >= 0) != numerator)
            continue;
        if (written++)
            SpkAppend(out, size, " times ");
        SpkAppend(out, size, SpokenTypeName(&cat->types[t->typeIndex]));
        if (abs(t->exponent) > 1)
            SpkAppendPower(out, size, (int16_t)abs(t->exponent));
    }
    return written;
}

void FormatFormSpokenName(char *out, size_t size, USHORT side, const Catalogue *cat, const Derivation *d,
                          const char *caption)
{
    snprintf(out, size, "%s form: ", SpkSides[side ? 1 : 0]);
    if (!d || d->termCount <= 0)
    {
        SpkAppend(out, size, caption);
        return;
    }
    if (!SpkAppendHalf(out, size, cat, d, true))
        SpkAppend(out, size, "one");
    bool denominator = false;
    for (int i = 0; i < d->termCount; i++)
        denominator = denominator || d->terms[i].exponent < 0;
    if (denominator)
    {
        SpkAppend(out, size, " per ");
        SpkAppendHalf(out, size, cat, d, false);
    }
}
