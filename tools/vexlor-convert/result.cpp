// The conversion of a request as read: the value through both sides, in extended precision
// and as the window's steps give it, and the result text of one unit, a mixed unit or
// every unit of the type.
#include "result.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "conversion.h"
#include "format.h"
#include "texts.h"
#include "unittext.h"

namespace {

// A value on its way through the steps: in extended precision, rounded once at the end,
// and as the window's steps give it, each stored as a double.
struct RtValue
{
    long double exact;
    int         exactStatus;        // CONVERT_OK until a step fails
    double      window;
    int         windowStatus;
};

int RtClassify(long double v)
{
    return std::isnan(v) ? CONVERT_UNDEFINED : std::isinf(v) ? CONVERT_OVERFLOW : CONVERT_OK;
}

// The typed value is a double, as the window reads it: the catalogue's factors and offsets
// are doubles, and a value more precise than they are would leave a residue where an offset
// should cancel (-273.15 °C is 0 K).
RtValue RtStart(long double value)
{
    RtValue v;
    v.exact = (double)value;
    v.exactStatus = RtClassify(value);
    v.window = (double)value;
    v.windowStatus = RtClassify(v.window);
    return v;
}

// Through one side of type's current selections.
void RtWalk(const Catalogue *cat, int16_t type, int side, RtValue *v)
{
    const QuantityType *t = &cat->types[type];
    if (v->exactStatus == CONVERT_OK)
        v->exactStatus = ConvertSideExtended(cat, t, side, &v->exact);
    if (v->windowStatus == CONVERT_OK)
        v->windowStatus = ConvertSide(cat, t, side, &v->window);
}

// value in the source unit choice of type, into the base.
RtValue RtToBase(Catalogue *cat, int16_t type, const UnitChoice &unit, long double value)
{
    SelectUnitChoice(cat, type, 0, unit);
    RtValue v = RtStart(value);
    RtWalk(cat, type, 0, &v);
    return v;
}

void RtFromBase(Catalogue *cat, int16_t type, const UnitChoice &unit, RtValue *v)
{
    SelectUnitChoice(cat, type, 1, unit);
    RtWalk(cat, type, 1, v);
}

// The sum of the terms in the base of the reading's target type.
RtValue RtSourceBase(Catalogue *cat, const ConvertRequest &rq, const ConvertReading &rd)
{
    RtValue sum = RtStart(0);
    for (size_t i = 0; i < rq.values.size(); i++)
    {
        RtValue term = RtToBase(cat, rd.type, rd.sources[i], rq.values[i]);
        if (sum.exactStatus == CONVERT_OK)
            sum.exactStatus = term.exactStatus;
        if (sum.windowStatus == CONVERT_OK)
            sum.windowStatus = term.windowStatus;
        sum.exact += term.exact;
        sum.window = (double)((long double)sum.window + term.window);
        if (sum.exactStatus == CONVERT_OK)
            sum.exactStatus = RtClassify(sum.exact);
        if (sum.windowStatus == CONVERT_OK)
            sum.windowStatus = RtClassify(sum.window);
    }
    // Between types of inverse dimensions the one base value is the reciprocal of the other.
    if (rd.targetType != rd.type)
    {
        if (sum.exactStatus == CONVERT_OK)
            sum.exactStatus = sum.exact == 0 ? CONVERT_UNDEFINED : RtClassify(sum.exact = 1 / sum.exact);
        // a base value that underflowed to 0 from a value that is not has an infinite
        // reciprocal: an Overflow, not an Undefined
        if (sum.windowStatus == CONVERT_OK)
            sum.windowStatus = sum.window == 0 ? (sum.exact != 0 ? CONVERT_OVERFLOW : CONVERT_UNDEFINED)
                                               : RtClassify(sum.window = (double)(1.0L / sum.window));
    }
    return sum;
}

// The result text of a value that has been through both sides, or the reason it has none
// (in *problem, with the text empty).
std::string RtResultText(const RtValue &v, const ConvertOptions &opts, std::string *problem)
{
    problem->clear();
    if (opts.window)
    {
        char text[LABEL_SIZE];
        FormatTargetText(text, v.window, v.windowStatus);
        if (v.windowStatus != CONVERT_OK)
            *problem = text;
        return text;
    }
    int status = v.exactStatus;
    if (status == CONVERT_OK && fabsl(v.exact) > DBL_MAX)
        status = CONVERT_OVERFLOW;
    if (status == CONVERT_OVERFLOW)
        *problem = CONVERT_TEXT_OVERFLOW;
    else if (status != CONVERT_OK)
        *problem = CONVERT_TEXT_UNDEFINED;
    else if (v.exact != 0 && (double)v.exact == 0)
        *problem = "Underflow";
    return problem->empty() ? FormatDigits(v.exact, opts.digits) : "";
}

// Why a result has no number, for a message.
std::string RtProblemText(const std::string &problem)
{
    if (problem == CONVERT_TEXT_OVERFLOW)
        return "Overflow: the result is beyond the range of numbers";
    if (problem == "Underflow")
        return "the result underflows to zero: it is below the smallest number";
    return "Undefined: the result has no value";
}

// Whether choice is a Root unit of a type whose units differ by offsets (temperatures):
// values of such units do not add, and they make no mixed result.
bool RtHasOffset(const Catalogue *cat, int16_t type, const UnitChoice &choice)
{
    const QuantityType *t = &cat->types[type];
    if (choice.derivation >= 0 && t->derivationCount > 0)
        return false;
    for (int16_t u = 0; u < t->unitCount; u++)
        if (t->units[u].bFactor != 0)
            return true;
    return false;
}

// The value of one unit of a part in the base; false when it has none or it is 0.
bool RtPartSize(Catalogue *cat, int16_t type, const UnitChoice &part, long double *size)
{
    RtValue one = RtToBase(cat, type, part, 1);
    if (one.exactStatus != CONVERT_OK || one.exact == 0 || RtHasOffset(cat, type, part))
        return false;
    *size = one.exact;
    return true;
}

// A mixed result ("5 ft 11 in"): whole numbers of every part but the last, which takes the
// rest with the digits asked for. A whole part that is short of the next whole number by
// less than rounding error counts as that number, so 72 in is 6 ft 0 in.
int RtMixed(Catalogue *cat, const ConvertRequest &rq, const ConvertReading &rd, const ConvertOptions &opts,
            const RtValue &base, std::string *text, std::string *message)
{
    if (opts.window)
    {
        *message = "--window shows one unit, not the mixed target \"" +
                   JoinTexts(rq.targets, 0, rq.targets.size(), ";") + "\"";
        return 2;
    }
    std::string problem;
    RtResultText(base, opts, &problem);
    if (!problem.empty())
    {
        *message = RtProblemText(problem);
        return 1;
    }
    long double rest = fabsl(base.exact);
    std::string mixed = base.exact < 0 ? "-" : "";
    for (size_t i = 0; i < rd.targets.size(); i++)
    {
        long double size;
        if (!RtPartSize(cat, rd.targetType, rd.targets[i], &size))
        {
            *message = "\"" + rq.targets[i] + "\" cannot be part of a mixed result";
            return 2;
        }
        long double count = rest / fabsl(size);
        std::string digits;
        if (i + 1 < rd.targets.size())
        {
            long double whole = floorl(count);
            if (count - whole > 1 - 1e-12L)
                whole += 1;
            rest = std::max(0.0L, rest - whole * fabsl(size));
            digits = FormatDigits(whole, opts.digits);
        }
        else
            digits = FormatDigits(count, opts.digits);
        mixed += (i ? " " : "") + digits + " " + rq.targets[i];
    }
    *text = mixed;
    return 0;
}

// The value in every unit of the type, one aligned line each: value, symbol, name. A unit
// whose value is no number shows why in the value column.
int RtTable(Catalogue *cat, const ConvertReading &rd, const RtValue &base, const ConvertOptions &opts,
            std::string *text)
{
    QuantityType *t = &cat->types[rd.type];
    struct Row
    {
        std::string value, symbol, name;
    };
    std::vector<Row> rows;
    size_t valueWidth = 0, symbolWidth = 0;
    bool allNumbers = true;
    for (int16_t u = 0; u < t->unitCount; u++)
    {
        UnitChoice unit;
        unit.root = UnitRef{-1, u};
        RtValue v = base;
        RtFromBase(cat, rd.type, unit, &v);
        std::string problem;
        std::string value = RtResultText(v, opts, &problem);
        Row row{problem.empty() ? value : problem,
                Utf8Text(t->units[u].symbol ? t->units[u].symbol : ""),
                Utf8Text(t->units[u].name ? t->units[u].name : "")};
        allNumbers = allNumbers && problem.empty();
        valueWidth = std::max(valueWidth, TextColumns(row.value));
        symbolWidth = std::max(symbolWidth, TextColumns(row.symbol));
        rows.push_back(row);
    }
    for (const Row &row : rows)
        *text += std::string(valueWidth - TextColumns(row.value), ' ') + row.value + "  " +
                 row.symbol + std::string(symbolWidth - TextColumns(row.symbol), ' ') + "  " +
                 row.name + "\n";
    text->pop_back();
    return allNumbers ? 0 : 1;
}

}   // namespace

int ConvertAsRead(Catalogue *cat, const ConvertRequest &rq, const ConvertReading &rd, const ConvertOptions &opts,
                  std::string *text, std::string *message)
{
    // Terms add only in a type without offsets: 10 °C + 5 °C is no temperature (their
    // differences add, in the type of temperature differences).
    for (size_t i = 0; rq.values.size() > 1 && i < rd.sources.size(); i++)
        if (RtHasOffset(cat, rd.type, rd.sources[i]))
        {
            *message = "\"" + rq.sources[i] + "\" is a unit with an offset, so terms of it do not add up";
            return 2;
        }
    RtValue base = RtSourceBase(cat, rq, rd);
    if (rd.targets.empty())
        return RtTable(cat, rd, base, opts, text);
    if (rd.targets.size() > 1)
        return RtMixed(cat, rq, rd, opts, base, text, message);
    RtFromBase(cat, rd.targetType, rd.targets[0], &base);
    std::string problem;
    *text = RtResultText(base, opts, &problem);
    if (problem.empty())
        return 0;
    // The window's own text is the result even when it is no number.
    if (!opts.window)
        *message = RtProblemText(problem);
    return 1;
}
