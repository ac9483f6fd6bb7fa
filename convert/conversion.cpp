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
static int CvClassify(double value)
{
    if (std::isnan(value))
        return CONVERT_UNDEFINED;
    if (std::isinf(value))
        return CONVERT_OVERFLOW;
    return CONVERT_OK;
}

int ToBaseValue(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units)
{
    const Unit *unit = &units[ref.unit];
    long double base = (long double)*value * CvPrefixFactor(ref, prefixes);
    base = base * unit->aFactor;
    base = base + unit->bFactor;
    *value = (double)base;
    return CvClassify(*value);
}

int FromBaseValue(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units)
{
    const Unit *unit = &units[ref.unit];
    long double divisor = (long double)CvPrefixFactor(ref, prefixes) * unit->aFactor;
    if (divisor == 0.0L)
    {
        *value = std::numeric_limits<double>::quiet_NaN();
        return CONVERT_UNDEFINED;
    }
    *value = (double)(((long double)*value - unit->bFactor) / divisor);
    return CvClassify(*value);
}

int ApplyTermPower(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units,
                   int16_t exponent, int direction)
{
    const Unit *unit = &units[ref.unit];
    double f = (double)((long double)CvPrefixFactor(ref, prefixes) * unit->aFactor);
    // 0 to the power 0 or below has no value, nor has a division by 0 to a positive power;
    // powl would answer 1 for NaN to the power 0, hiding a broken factor.
    if (std::isnan(f) || (f == 0.0 && (exponent <= 0 || direction == TERM_DIVIDE)))
    {
        *value = std::numeric_limits<double>::quiet_NaN();
        return CONVERT_UNDEFINED;
    }
    double q = (double)powl((long double)f, (long double)exponent);
    if (direction == TERM_DIVIDE)
    {
        // A power that underflowed to 0 stands for a quotient beyond the range.
        if (q == 0.0)
        {
            *value = std::numeric_limits<double>::infinity();
            return CONVERT_OVERFLOW;
        }
        *value = (double)((long double)*value / q);
    }
    else
    {
        // A power that overflowed makes even a zero value meaningless; call it what it is.
        if (std::isinf(q))
        {
            *value = std::numeric_limits<double>::infinity();
            return CONVERT_OVERFLOW;
        }
        *value = (double)((long double)*value * q);
    }
    return CvClassify(*value);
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

// The working values of one update. The sample value (1.0) and the typed value go through
// the same steps; each keeps the first failure it met, and a failed value takes no further
// steps, so the two results are judged separately: a typed value that overflows leaves the
// sample line intact, while a division by zero fails both.
struct CvWork
{
    double  sample;                 // one source unit on its way to the target
    double  typed;                  // the typed value on the same way
    int     sampleStatus;           // CONVERT_OK until a step fails
    int     typedStatus;            // the same for the typed value
    int16_t unspecified;            // unit references met with a negative unit
    char    numerator[2][LABEL_SIZE];    // [0] source side, [1] target side
    char    denominator[2][LABEL_SIZE];
};

static void CvRootStep(CvWork *w, int side, UnitRef ref, const Prefix *prefixes,
                       const Unit *units)
{
    int (*step)(double *, UnitRef, const Prefix *, const Unit *) =
        side == 0 ? ToBaseValue : FromBaseValue;
    if (w->sampleStatus == CONVERT_OK)
        w->sampleStatus = step(&w->sample, ref, prefixes, units);
    if (w->typedStatus == CONVERT_OK)
        w->typedStatus = step(&w->typed, ref, prefixes, units);
    AppendUnitSymbol(w->numerator[side], LABEL_SIZE, ref, prefixes, units);
}

static void CvTermStep(CvWork *w, int side, UnitRef ref, const Prefix *prefixes,
                       const Unit *units, int16_t exponent)
{
    int direction = side == 0 ? TERM_MULTIPLY : TERM_DIVIDE;
    if (w->sampleStatus == CONVERT_OK)
        w->sampleStatus = ApplyTermPower(&w->sample, ref, prefixes, units, exponent, direction);
    if (w->typedStatus == CONVERT_OK)
        w->typedStatus = ApplyTermPower(&w->typed, ref, prefixes, units, exponent, direction);
    char *half = exponent < 0 ? w->denominator[side] : w->numerator[side];
    AppendUnitSymbol(half, LABEL_SIZE, ref, prefixes, units);
    AppendExponentText(half, LABEL_SIZE, exponent);
}

// One side: 0 the source (into the base), 1 the target (out of it).
static void CvSide(CvWork *w, const Catalogue *cat, const QuantityType *type, int side)
{
    int16_t derivation = side == 0 ? type->sourceDerivation : type->targetDerivation;
    if (type->derivationCount <= 0 || derivation < 0)
    {
        UnitRef ref = side == 0 ? type->sourceRootUnit : type->targetRootUnit;
        if (ref.unit < 0)
            w->unspecified++;
        else
            CvRootStep(w, side, ref, cat->prefixes, type->units);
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
        CvTermStep(w, side, ref, cat->prefixes, cat->types[term->typeIndex].units,
                   term->exponent);
    }
}

static const char *CvFailureText(int status)
{
    return status == CONVERT_OVERFLOW ? CONVERT_TEXT_OVERFLOW : CONVERT_TEXT_UNDEFINED;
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

    CvWork w;
    w.unspecified = 0;
    w.typed = ReadDecimalValue(sourceText);
    w.typedStatus = CvClassify(w.typed);
    w.sample = 1.0;
    w.sampleStatus = CONVERT_OK;
    for (int side = 0; side < 2; side++)
    {
        w.numerator[side][0] = '\0';
        w.denominator[side][0] = '\0';
    }

    const QuantityType *type = &cat->types[cat->currentType];
    CvSide(&w, cat, type, 0);
    CvSide(&w, cat, type, 1);

    // An unspecified unit anywhere outranks any failure of the arithmetic.
    if (w.unspecified != 0)
    {
        snprintf(sampleText, LABEL_SIZE, "%s", CONVERT_TEXT_UNSPECIFIED);
        snprintf(targetText, LABEL_SIZE, "%s", CONVERT_TEXT_UNSPECIFIED);
        return;
    }

    if (w.sampleStatus != CONVERT_OK)
        snprintf(sampleText, LABEL_SIZE, "%s", CvFailureText(w.sampleStatus));
    else
    {
        sampleText[0] = '\0';
        CvAppendPiece(sampleText, "1. ", w.numerator[0], w.denominator[0], " = ");
        CvAppendf(sampleText, LABEL_SIZE, "%lG ", w.sample);
        CvAppendPiece(sampleText, "", w.numerator[1], w.denominator[1], "");
    }

    if (w.typedStatus != CONVERT_OK)
        snprintf(targetText, LABEL_SIZE, "%s", CvFailureText(w.typedStatus));
    else
        snprintf(targetText, LABEL_SIZE, "%.16lG", w.typed);
}
