// Conversion arithmetic and the two result texts of the conversion update.
#include "conversion.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// The rounding of every step, and so the digits shown, assume the x87 extended format.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the conversion steps need a long double with a 64-bit significand");

static double CvPrefixFactor(UnitRef ref, const Prefix *prefixes)
{
    return ref.prefix < 0 ? 1.0 : prefixes[ref.prefix].factor;
}

// A stored result that is not finite: NaN has no defined value, an infinity left the range.
template <typename T> static int CvClassify(T value)
{
    if (std::isnan(value))
        return CONVERT_UNDEFINED;
    if (std::isinf(value))
        return CONVERT_OVERFLOW;
    return CONVERT_OK;
}

// The three steps, each computed in extended precision and stored as T: double for the
// conversion update (one rounding per step, as the window shows it), long double for a
// caller that rounds once at the end.
template <typename T>
static int CvToBase(T *value, UnitRef ref, const Prefix *prefixes, const Unit *units)
{
    const Unit *unit = &units[ref.unit];
    long double base = (long double)*value * CvPrefixFactor(ref, prefixes);
    base = base * unit->aFactor;
    base = base + unit->bFactor;
    *value = (T)base;
    return CvClassify(*value);
}

template <typename T>
static int CvFromBase(T *value, UnitRef ref, const Prefix *prefixes, const Unit *units)
{
    const Unit *unit = &units[ref.unit];
    long double divisor = (long double)CvPrefixFactor(ref, prefixes) * unit->aFactor;
    if (divisor == 0.0L)
    {
        *value = std::numeric_limits<T>::quiet_NaN();
        return CONVERT_UNDEFINED;
    }
    *value = (T)(((long double)*value - unit->bFactor) / divisor);
    return CvClassify(*value);
}

template <typename T>
static int CvTermPower(T *value, UnitRef ref, const Prefix *prefixes, const Unit *units,
                       int16_t exponent, int direction)
{
    const Unit *unit = &units[ref.unit];
    T f = (T)((long double)CvPrefixFactor(ref, prefixes) * unit->aFactor);
    // 0 to the power 0 or below has no value, nor has a division by 0 to a positive power;
    // powl would answer 1 for NaN to the power 0, hiding a broken factor.
    if (std::isnan(f) || (f == 0 && (exponent <= 0 || direction == TERM_DIVIDE)))
    {
        *value = std::numeric_limits<T>::quiet_NaN();
        return CONVERT_UNDEFINED;
    }
    T q = (T)powl((long double)f, (long double)exponent);
    if (direction == TERM_DIVIDE)
    {
        // A power that underflowed to 0 stands for a quotient beyond the range.
        if (q == 0)
        {
            *value = std::numeric_limits<T>::infinity();
            return CONVERT_OVERFLOW;
        }
        *value = (T)((long double)*value / q);
    }
    else
    {
        // A power that overflowed makes even a zero value meaningless; call it what it is.
        if (std::isinf(q))
        {
            *value = std::numeric_limits<T>::infinity();
            return CONVERT_OVERFLOW;
        }
        *value = (T)((long double)*value * q);
    }
    return CvClassify(*value);
}

int ToBaseValue(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units)
{
    return CvToBase(value, ref, prefixes, units);
}

int FromBaseValue(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units)
{
    return CvFromBase(value, ref, prefixes, units);
}

int ApplyTermPower(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units,
                   int16_t exponent, int direction)
{
    return CvTermPower(value, ref, prefixes, units, exponent, direction);
}

template <typename T>
static int CvWalkSide(const Catalogue *cat, const QuantityType *type, int side, T *value)
{
    int16_t derivation = side == 0 ? type->sourceDerivation : type->targetDerivation;
    if (type->derivationCount <= 0 || derivation < 0)
    {
        UnitRef ref = side == 0 ? type->sourceRootUnit : type->targetRootUnit;
        if (ref.unit < 0)
            return CONVERT_UNSPECIFIED;
        return side == 0 ? CvToBase(value, ref, cat->prefixes, type->units)
                         : CvFromBase(value, ref, cat->prefixes, type->units);
    }
    const Derivation *d = &type->derivations[derivation];
    for (int i = d->termCount - 1; i >= 0; i--)
    {
        const DerivationTerm *term = &d->terms[i];
        UnitRef ref = side == 0 ? term->sourceUnit : term->targetUnit;
        if (ref.unit < 0)
            return CONVERT_UNSPECIFIED;
        int status = CvTermPower(value, ref, cat->prefixes, cat->types[term->typeIndex].units,
                                 term->exponent, side == 0 ? TERM_MULTIPLY : TERM_DIVIDE);
        if (status != CONVERT_OK)
            return status;
    }
    return CONVERT_OK;
}

int ConvertSide(const Catalogue *cat, const QuantityType *type, int side, double *value)
{
    return CvWalkSide(cat, type, side, value);
}

int ConvertSideExtended(const Catalogue *cat, const QuantityType *type, int side,
                        long double *value)
{
    return CvWalkSide(cat, type, side, value);
}

// Appends a formatted piece behind the text in buf, cutting at the buffer's end.
static void CvAppendf(char *buf, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

static void CvAppendf(char *buf, size_t size, const char *format, ...)
{
    size_t len = strnlen(buf, size);
    if (len + 1 >= size)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(buf + len, size - len, format, args);
    va_end(args);
}

// The label texts of one update, and the unit references met with a negative unit.
struct CvLabels
{
    int16_t unspecified;                 // unit references met with a negative unit
    char    numerator[2][LABEL_SIZE];    // [0] source side, [1] target side
    char    denominator[2][LABEL_SIZE];
};

// One side's unit pieces of the sample line: 0 the source, 1 the target.
static void CvLabelSide(CvLabels *w, const Catalogue *cat, const QuantityType *type, int side)
{
    int16_t derivation = side == 0 ? type->sourceDerivation : type->targetDerivation;
    if (type->derivationCount <= 0 || derivation < 0)
    {
        UnitRef ref = side == 0 ? type->sourceRootUnit : type->targetRootUnit;
        if (ref.unit < 0)
            w->unspecified++;
        else
            AppendUnitSymbol(w->numerator[side], LABEL_SIZE, ref, cat->prefixes, type->units);
        return;
    }

    const Derivation *d = &type->derivations[derivation];
    for (int i = d->termCount - 1; i >= 0; i--)
    {
        const DerivationTerm *term = &d->terms[i];
        UnitRef ref = side == 0 ? term->sourceUnit : term->targetUnit;
        if (ref.unit < 0)
        {
            w->unspecified++;
            return;
        }
        char *half = term->exponent < 0 ? w->denominator[side] : w->numerator[side];
        AppendUnitSymbol(half, LABEL_SIZE, ref, cat->prefixes, cat->types[term->typeIndex].units);
        AppendExponentText(half, LABEL_SIZE, term->exponent);
    }
}

// A value through both sides. The sample value (1.0) and the typed value take the same
// steps; each keeps the first failure it met and takes no further steps, so the two
// results are judged separately: a typed value that overflows leaves the sample line
// intact, while a division by zero fails both.
static int CvConvert(const Catalogue *cat, const QuantityType *type, double *value)
{
    int status = CvClassify(*value);
    if (status == CONVERT_OK)
        status = ConvertSide(cat, type, 0, value);
    if (status == CONVERT_OK)
        status = ConvertSide(cat, type, 1, value);
    return status;
}

static const char *CvFailureText(int status)
{
    switch (status)
    {
    case CONVERT_OVERFLOW:    return CONVERT_TEXT_OVERFLOW;
    case CONVERT_UNSPECIFIED: return CONVERT_TEXT_UNSPECIFIED;
    }
    return CONVERT_TEXT_UNDEFINED;
}

// One side of the sample line: "%s", "1/(%s)" or "%s/(%s)", with lead and tail around it.
static void CvAppendPiece(char *line, const char *lead, const char *numerator,
                          const char *denominator, const char *tail)
{
    if (numerator[0] == '\0')
        CvAppendf(line, LABEL_SIZE, "%s1/(%s)%s", lead, denominator, tail);
    else if (denominator[0] == '\0')
        CvAppendf(line, LABEL_SIZE, "%s%s%s", lead, numerator, tail);
    else
        CvAppendf(line, LABEL_SIZE, "%s%s/(%s)%s", lead, numerator, denominator, tail);
}

void FormatTargetText(char *text, double value, int status)
{
    if (status != CONVERT_OK)
        snprintf(text, LABEL_SIZE, "%s", CvFailureText(status));
    else
        snprintf(text, LABEL_SIZE, "%.16lG", value);
}

void ComputeConversion(const Catalogue *cat, const char *sourceText, char *targetText,
                       char *sampleText)
{
    if (cat->typeCount <= 0 || cat->types == nullptr || cat->currentType < 0 ||
        cat->currentType >= cat->typeCount)
    {
        snprintf(sampleText, LABEL_SIZE, "%s", CONVERT_TEXT_NO_TYPES);
        snprintf(targetText, LABEL_SIZE, "%s", CONVERT_TEXT_NO_TYPES);
        return;
    }

    const QuantityType *type = &cat->types[cat->currentType];
    CvLabels w;
    w.unspecified = 0;
    for (int side = 0; side < 2; side++)
    {
        w.numerator[side][0] = '\0';
        w.denominator[side][0] = '\0';
    }
    CvLabelSide(&w, cat, type, 0);
    CvLabelSide(&w, cat, type, 1);

    // An unspecified unit anywhere outranks any failure of the arithmetic.
    if (w.unspecified != 0)
    {
        snprintf(sampleText, LABEL_SIZE, "%s", CONVERT_TEXT_UNSPECIFIED);
        snprintf(targetText, LABEL_SIZE, "%s", CONVERT_TEXT_UNSPECIFIED);
        return;
    }

    double sample = 1.0;
    int sampleStatus = CvConvert(cat, type, &sample);
    double typed = ReadDecimalValue(sourceText);
    int typedStatus = CvConvert(cat, type, &typed);

    if (sampleStatus != CONVERT_OK)
        snprintf(sampleText, LABEL_SIZE, "%s", CvFailureText(sampleStatus));
    else
    {
        sampleText[0] = '\0';
        CvAppendPiece(sampleText, "1. ", w.numerator[0], w.denominator[0], " = ");
        CvAppendf(sampleText, LABEL_SIZE, "%lG ", sample);
        CvAppendPiece(sampleText, "", w.numerator[1], w.denominator[1], "");
    }
    FormatTargetText(targetText, typed, typedStatus);
}
