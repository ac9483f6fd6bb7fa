// The command line of vexlor-convert, in the order of its work: the options, the conversion
// text (from the arguments, or one a line from standard input), its values and unit texts,
// the reading of the unit texts against the catalogue, the conversion through convert/'s
// own walk of a side, and the result text.
#include "cli.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "conversion.h"
#include "datadir.h"
#include "finding.h"
#include "format.h"
#include "pmcp437.h"
#include "readings.h"
#include "unittext.h"
#include "valueexpr.h"

namespace {

// The most words the unit and the target of one term are divided from.
const size_t MAX_UNIT_WORDS = 32;

const char *VERSION_TEXT = "vexlor-convert 1.0";
const char *USAGE_TEXT =
    "Usage: vexlor-convert [OPTION]... VALUE FROM [TO]\n"
    "       vexlor-convert [OPTION]... [-]\n"
    "Converts VALUE from the unit FROM to the unit TO, or, without TO, into every unit of\n"
    "FROM's quantity type. VALUE may be an expression (1/2, 3*12, 1.5e3); a sum of terms\n"
    "converts as a whole (\"5 ft + 11 in\" cm, 1 h 30 min s), and a target such as \"ft;in\"\n"
    "gives a mixed result. A unit is a symbol or a name with an optional prefix (km, ft,\n"
    "degC, uF, miles, kilometre) or a product of such (km/h, kg*m/s^2, N.m, W/(m2*K),\n"
    "kg m/s^2). Without a conversion, or with -, conversions are read from standard input,\n"
    "one a line.\n"
    "  --dir DIR     read Vexlor.Dta from DIR (default: the current directory, then the\n"
    "                installed data directory)\n"
    "  --digits N    show N significant digits, 1 to 17 (default 15)\n"
    "  --window      show the result exactly as the window's Target field does\n"
    "  --type NAME   read the units in the quantity type NAME (any of its display names)\n"
    "  --search WORD list the units whose symbol or name holds WORD\n"
    "  --list        list the quantity types\n"
    "  -h, --help    show this text\n"
    "  -V, --version show the version\n";

// ---------------------------------------------------------------------------------------
// Options

struct CliOptions
{
    const char               *dir = nullptr;        // --dir; null: the locator's places
    int                       digits = FORMAT_DEFAULT_DIGITS;
    bool                      window = false;       // --window: the window's Target text
    const char               *typeName = nullptr;   // --type: the type to read units in
    const char               *search = nullptr;     // --search: the word to look for
    const char               *complete = nullptr;   // --complete: the words to list
    bool                      list = false;         // --list: the quantity types
    std::vector<const char *> positional;           // the conversion's words; none: stdin
    // Set once the catalogue is loaded:
    const UnitNames          *names = nullptr;      // the names file beside it; null: none
    int16_t                   onlyType = -1;        // the --type; -1: every type
};

// A value of an option that takes one: "--name VALUE" or "--name=VALUE". 1 when a is not
// this option, 0 when it is and *value is set, 2 when its value is missing.
int CliOptionValue(const char *name, int argc, char **argv, int *i, const char **value)
{
    const char *a = argv[*i];
    size_t n = strlen(name);
    if (strncmp(a, name, n) != 0)
        return 1;
    if (a[n] == '=')
    {
        *value = a + n + 1;
        return **value ? 0 : 2;
    }
    if (a[n] != '\0')
        return 1;
    if (*i + 1 >= argc)
        return 2;
    *value = argv[++*i];
    return 0;
}

bool CliIsNegativeNumber(const char *a)
{
    return a[0] == '-' && (isdigit((unsigned char)a[1]) || (a[1] == '.' && isdigit((unsigned char)a[2])));
}

// --type, --search and --complete: 1 when a is none of them, 0 when it is one and its value
// is set, 2 after a message when its value is missing.
int CliFindingOption(int argc, char **argv, int *i, CliOptions *opts, FILE *err)
{
    static const char *names[] = {"--type", "--search", "--complete"};
    const char **values[] = {&opts->typeName, &opts->search, &opts->complete};
    for (int k = 0; k < 3; k++)
    {
        int found = CliOptionValue(names[k], argc, argv, i, values[k]);
        if (found == 2)
            fprintf(err, "vexlor-convert: %s needs a %s\n", names[k], k == 0 ? "quantity type" : "word");
        if (found != 1)
            return found;
    }
    return 1;
}

// 0 to go on, otherwise 1 + the result of the command (help, version, or a usage error).
int CliParse(int argc, char **argv, CliOptions *opts, FILE *out, FILE *err)
{
    bool options = true;
    for (int i = 1; i < argc; i++)
    {
        const char *a = argv[i];
        const char *value = nullptr;
        if (!options || a[0] != '-' || strcmp(a, "-") == 0 || CliIsNegativeNumber(a))
        {
            opts->positional.push_back(a);
            continue;
        }
        if (strcmp(a, "--") == 0)
            options = false;
        else if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0)
        {
            fputs(USAGE_TEXT, out);
            return 1;
        }
        else if (strcmp(a, "--version") == 0 || strcmp(a, "-V") == 0)
        {
            fprintf(out, "%s\n", VERSION_TEXT);
            return 1;
        }
        else if (strcmp(a, "--window") == 0)
            opts->window = true;
        else if (strcmp(a, "--list") == 0)
            opts->list = true;
        else if (int named = CliFindingOption(argc, argv, &i, opts, err); named != 1)
        {
            if (named == 2)
                return 3;
        }
        else if (int found = CliOptionValue("--dir", argc, argv, &i, &value); found != 1)
        {
            if (found == 2)
            {
                fprintf(err, "vexlor-convert: --dir needs a folder\n");
                return 3;
            }
            opts->dir = value;
        }
        else if ((found = CliOptionValue("--digits", argc, argv, &i, &value)) != 1)
        {
            char *end = nullptr;
            long n = found == 0 ? strtol(value, &end, 10) : 0;
            if (found == 2 || *end != '\0' || n < 1 || n > FORMAT_MAX_DIGITS)
            {
                fprintf(err, "vexlor-convert: --digits needs a number from 1 to %d%s%s%s\n",
                        FORMAT_MAX_DIGITS, found == 0 ? ", not \"" : "", found == 0 ? value : "",
                        found == 0 ? "\"" : "");
                return 3;
            }
            opts->digits = (int)n;
        }
        else
        {
            fprintf(err, "vexlor-convert: unknown option \"%s\"\n%s", a, USAGE_TEXT);
            return 3;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Texts

std::string CliToCp437(const std::string &utf8)
{
    std::string out(utf8.size() + 1, '\0');
    out.resize(PmUtf8ToCp437(utf8.c_str(), &out[0], out.size()));
    return out;
}

std::string CliToUtf8(const char *cp437)
{
    std::string out(strlen(cp437) * 3 + 1, '\0');
    out.resize(PmCp437ToUtf8(cp437, &out[0], out.size()));
    return out;
}

std::string CliJoin(const std::vector<std::string> &words, size_t from, size_t to, const char *glue)
{
    std::string text;
    for (size_t i = from; i < to; i++)
        text += (i > from ? glue : "") + words[i];
    return text;
}

std::string CliTrim(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The parts of a target text, at each ';' ("ft;in"); one part for a plain target.
std::vector<std::string> CliTargetParts(const std::string &text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t semicolon = text.find(';', start);
        parts.push_back(CliTrim(text.substr(start, semicolon - start)));
        if (semicolon == std::string::npos)
            return parts;
        start = semicolon + 1;
    }
}

// ---------------------------------------------------------------------------------------
// The conversion asked for

// What one conversion text asks: the terms of its sum and the parts of its target.
struct CliRequest
{
    std::string              text;      // the conversion as written, for messages
    std::vector<long double> values;    // each term's value, its sign included
    std::vector<std::string> sources;   // each term's unit text, UTF-8
    std::vector<std::string> targets;   // the target's parts; empty: every unit of the type
};

// How the unit texts of a request read: the types, and each text's units.
struct CliReading
{
    int16_t                 type = -1;          // the type of every source unit
    int16_t                 targetType = -1;    // type, or the type reached by the reciprocal
    std::vector<UnitChoice> sources;            // one per term
    std::vector<UnitChoice> targets;            // one per target part
    std::vector<CliReading> others;             // the other types that read the texts as well
    std::string             note;               // a note on how they were read; "" for none
};

// A reading's choices as the request's sources and targets.
void CliTake(const UnitReading &r, size_t sourceCount, CliReading *reading)
{
    reading->type = reading->targetType = r.type;
    reading->sources.assign(r.choices.begin(), r.choices.begin() + (long)sourceCount);
    reading->targets.assign(r.choices.begin() + (long)sourceCount, r.choices.end());
}

std::string CliTypeName(const Catalogue *cat, int16_t type)
{
    return CliToUtf8(TypeDisplayName(cat, type).c_str());
}

// Why one of the texts reads in no type (or not in the --type); "" when each reads. Without
// explain the message names the text but suggests nothing, which spares the search for near
// names while the words of a conversion are still being divided.
std::string CliUnreadText(const Catalogue *cat, const CliOptions &opts, const std::vector<std::string> &typed,
                          const std::vector<std::string> &texts, bool explain)
{
    for (size_t i = 0; i < texts.size(); i++)
    {
        if (!FindUnitReadings(cat, opts.names, {texts[i]}, opts.onlyType).empty())
            continue;
        if (opts.onlyType >= 0 && !FindUnitReadings(cat, opts.names, {texts[i]}, -1).empty())
            return "\"" + typed[i] + "\" is no unit of " + CliTypeName(cat, opts.onlyType);
        if (!explain)
            return "unknown unit \"" + typed[i] + "\"";
        return UnknownUnitMessage(cat, opts.names, typed[i].c_str());
    }
    return "";
}

// Reads the unit texts of a request: the type that reads every source and target text
// best (an exact symbol before a prefixed reading), the others that read them as well kept
// for a note; else (for one target) a source type and a target type that the names file
// pairs, which convert by the reciprocal. 0, or 2 with *message saying why not.
int CliReadUnits(const Catalogue *cat, const CliOptions &opts, const std::vector<std::string> &sources,
                 const std::vector<std::string> &targets, CliReading *reading, std::string *message,
                 bool explain = true)
{
    std::vector<std::string> all = sources;
    all.insert(all.end(), targets.begin(), targets.end());
    std::vector<std::string> texts;
    for (const std::string &text : all)
    {
        texts.push_back(UnitTextFromUtf8(text.c_str(), opts.names));
        if (const char *fault = UnitTextFault(texts.back().c_str()))
        {
            *message = "\"" + text + "\": " + fault;
            return 2;
        }
    }
    std::vector<UnitReading> readings = FindUnitReadings(cat, opts.names, texts, opts.onlyType);
    if (!readings.empty())
    {
        CliTake(readings[0], sources.size(), reading);
        for (size_t i = 1; i < readings.size() && readings[i].rank == readings[0].rank; i++)
        {
            reading->others.push_back(CliReading());
            CliTake(readings[i], sources.size(), &reading->others.back());
        }
        return 0;
    }
    *message = CliUnreadText(cat, opts, all, texts, explain);
    if (!message->empty())
        return 2;
    if (targets.size() == 1)
    {
        std::vector<std::string> sourceTexts(texts.begin(), texts.end() - 1);
        for (const UnitReading &from : FindUnitReadings(cat, opts.names, sourceTexts, opts.onlyType))
            for (const UnitReading &to : FindUnitReadings(cat, opts.names, {texts.back()}, -1))
                if (IsReciprocalPair(opts.names, from.type, to.type))
                {
                    CliTake(from, sources.size(), reading);
                    reading->targetType = to.type;
                    reading->targets = to.choices;
                    reading->note = CliTypeName(cat, from.type) + " to " + CliTypeName(cat, to.type) +
                                    " by the reciprocal (1/x)";
                    return 0;
                }
    }
    *message = "\"" + CliJoin(all, 0, all.size(), "\" and \"") +
               "\" are units of different quantity types";
    return 2;
}

// Divides the last term's words between its unit and the target: the first division at
// which both read, else all of them as the unit (every unit of its type). 0, or 2 with
// *message for the most telling division (the longest unit that reads alone).
int CliDivideWords(const Catalogue *cat, const CliOptions &opts, const std::vector<std::string> &words,
                   CliRequest *request, CliReading *reading, std::string *message)
{
    // Each division reads both parts again: a line of many words would take long, and
    // no unit and target have more than a few.
    if (words.size() > MAX_UNIT_WORDS)
    {
        *message = "too many words for a unit and a target (" + std::to_string(words.size()) + ")";
        return 2;
    }
    auto divide = [&](size_t j) {
        request->sources.back() = CliJoin(words, 0, j, " ");
        request->targets.clear();
        if (j < words.size())
            request->targets = CliTargetParts(CliJoin(words, j, words.size(), " "));
    };
    size_t sourceReads = 0;             // the last division whose unit reads alone
    for (size_t j = 1; j <= words.size(); j++)
    {
        divide(j);
        std::string why;
        if (CliReadUnits(cat, opts, request->sources, request->targets, reading, &why, false) == 0)
            return 0;
        CliReading alone;
        if (j < words.size() && CliReadUnits(cat, opts, request->sources, {}, &alone, &why, false) == 0)
            sourceReads = j;
    }
    divide(sourceReads ? sourceReads : 1);
    CliReadUnits(cat, opts, request->sources, request->targets, reading, message);
    return 2;
}

// A typed value is held as a double; one too small for it would convert as a silent 0.
bool CliValueUnderflows(long double value, const std::string &text, std::string *message)
{
    if (value == 0 || (double)value != 0)
        return false;
    *message = "\"" + text + "\" underflows to zero: it is below the smallest number";
    return true;
}

// Reads a conversion text ("5 ft + 11 in cm") into a request and its reading. 0, or 2
// with *message.
int CliReadText(const Catalogue *cat, const CliOptions &opts, const std::string &text, CliRequest *request,
                CliReading *reading, std::string *message)
{
    request->text = CliTrim(text);
    std::vector<ValueTerm> terms;
    if (SplitConversionText(text, &terms, message))
        return 2;
    for (const ValueTerm &term : terms)
    {
        if (term.words.empty())
        {
            *message = "\"" + term.valueText + "\" has no unit";
            return 2;
        }
        if (CliValueUnderflows(term.value, term.valueText, message))
            return 2;
        request->values.push_back(term.value);
        request->sources.push_back(CliJoin(term.words, 0, term.words.size(), " "));
    }
    return CliDivideWords(cat, opts, terms.back().words, request, reading, message);
}

// Reads the arguments VALUE FROM [TO] as given, each a word of its own ("sq ft" as one
// unit), when VALUE is a value alone; otherwise the arguments joined as one text.
int CliReadArguments(const Catalogue *cat, const CliOptions &opts, const std::vector<const char *> &args,
                     CliRequest *request, CliReading *reading, std::string *message)
{
    std::string joined;
    for (const char *a : args)
        joined += (joined.empty() ? "" : " ") + std::string(a);
    if (args.size() < 2 || args.size() > 3 || !IsValueExpression(args[0]))
        return CliReadText(cat, opts, joined, request, reading, message);
    request->text = joined;
    long double value = 0;
    std::string fault;
    ReadValueExpression(args[0], &value, &fault);
    if (!fault.empty())
    {
        *message = "\"" + CliTrim(args[0]) + "\": " + fault;
        return 2;
    }
    if (CliValueUnderflows(value, CliTrim(args[0]), message))
        return 2;
    request->values = {value};
    request->sources = {CliTrim(args[1])};
    if (args.size() == 3)
        request->targets = CliTargetParts(args[2]);
    if (CliReadUnits(cat, opts, request->sources, request->targets, reading, message, false) == 0)
        return 0;
    // Two words that are no source and target may be one unit ("1 sq ft").
    CliRequest whole;
    CliReading wholeReading;
    if (args.size() == 3 && CliReadText(cat, opts, joined, &whole, &wholeReading, message) == 0)
    {
        *request = whole;
        *reading = wholeReading;
        message->clear();
        return 0;
    }
    CliReadUnits(cat, opts, request->sources, request->targets, reading, message);
    return 2;
}

// ---------------------------------------------------------------------------------------
// Conversion

// A value on its way through the steps: in extended precision, rounded once at the end,
// and as the window's steps give it, each stored as a double.
struct CliValue
{
    long double exact;
    int         exactStatus;        // CONVERT_OK until a step fails
    double      window;
    int         windowStatus;
};

int CliClassify(long double v)
{
    return std::isnan(v) ? CONVERT_UNDEFINED : std::isinf(v) ? CONVERT_OVERFLOW : CONVERT_OK;
}

// The typed value is a double, as the window reads it: the catalogue's factors and offsets
// are doubles, and a value more precise than they are would leave a residue where an offset
// should cancel (-273.15 °C is 0 K).
CliValue CliStart(long double value)
{
    CliValue v;
    v.exact = (double)value;
    v.exactStatus = CliClassify(value);
    v.window = (double)value;
    v.windowStatus = CliClassify(v.window);
    return v;
}

// Through one side of type's current selections.
void CliWalk(const Catalogue *cat, int16_t type, int side, CliValue *v)
{
    const QuantityType *t = &cat->types[type];
    if (v->exactStatus == CONVERT_OK)
        v->exactStatus = ConvertSideExtended(cat, t, side, &v->exact);
    if (v->windowStatus == CONVERT_OK)
        v->windowStatus = ConvertSide(cat, t, side, &v->window);
}

// value in the source unit choice of type, into the base.
CliValue CliToBase(Catalogue *cat, int16_t type, const UnitChoice &unit, long double value)
{
    SelectUnitChoice(cat, type, 0, unit);
    CliValue v = CliStart(value);
    CliWalk(cat, type, 0, &v);
    return v;
}

void CliFromBase(Catalogue *cat, int16_t type, const UnitChoice &unit, CliValue *v)
{
    SelectUnitChoice(cat, type, 1, unit);
    CliWalk(cat, type, 1, v);
}

// The sum of the terms in the base of the reading's target type.
CliValue CliSourceBase(Catalogue *cat, const CliRequest &rq, const CliReading &rd)
{
    CliValue sum = CliStart(0);
    for (size_t i = 0; i < rq.values.size(); i++)
    {
        CliValue term = CliToBase(cat, rd.type, rd.sources[i], rq.values[i]);
        if (sum.exactStatus == CONVERT_OK)
            sum.exactStatus = term.exactStatus;
        if (sum.windowStatus == CONVERT_OK)
            sum.windowStatus = term.windowStatus;
        sum.exact += term.exact;
        sum.window = (double)((long double)sum.window + term.window);
        if (sum.exactStatus == CONVERT_OK)
            sum.exactStatus = CliClassify(sum.exact);
        if (sum.windowStatus == CONVERT_OK)
            sum.windowStatus = CliClassify(sum.window);
    }
    // Between types of inverse dimensions the one base value is the reciprocal of the other.
    if (rd.targetType != rd.type)
    {
        if (sum.exactStatus == CONVERT_OK)
            sum.exactStatus = sum.exact == 0 ? CONVERT_UNDEFINED : CliClassify(sum.exact = 1 / sum.exact);
        // a base value that underflowed to 0 from a value that is not has an infinite
        // reciprocal: an Overflow, not an Undefined
        if (sum.windowStatus == CONVERT_OK)
            sum.windowStatus = sum.window == 0 ? (sum.exact != 0 ? CONVERT_OVERFLOW : CONVERT_UNDEFINED)
                                               : CliClassify(sum.window = (double)(1.0L / sum.window));
    }
    return sum;
}

// The result text of a value that has been through both sides, or the reason it has none
// (in *problem, with the text empty).
std::string CliResultText(const CliValue &v, const CliOptions &opts, std::string *problem)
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
std::string CliProblemText(const std::string &problem)
{
    if (problem == CONVERT_TEXT_OVERFLOW)
        return "Overflow: the result is beyond the range of numbers";
    if (problem == "Underflow")
        return "the result underflows to zero: it is below the smallest number";
    return "Undefined: the result has no value";
}

// Whether choice is a Root unit of a type whose units differ by offsets (temperatures):
// values of such units do not add, and they make no mixed result.
bool CliHasOffset(const Catalogue *cat, int16_t type, const UnitChoice &choice)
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
bool CliPartSize(Catalogue *cat, int16_t type, const UnitChoice &part, long double *size)
{
    CliValue one = CliToBase(cat, type, part, 1);
    if (one.exactStatus != CONVERT_OK || one.exact == 0 || CliHasOffset(cat, type, part))
        return false;
    *size = one.exact;
    return true;
}

// A mixed result ("5 ft 11 in"): whole numbers of every part but the last, which takes the
// rest with the digits asked for. A whole part that is short of the next whole number by
// less than rounding error counts as that number, so 72 in is 6 ft 0 in.
int CliMixed(Catalogue *cat, const CliRequest &rq, const CliReading &rd, const CliOptions &opts,
             const CliValue &base, std::string *text, std::string *message)
{
    if (opts.window)
    {
        *message = "--window shows one unit, not the mixed target \"" +
                   CliJoin(rq.targets, 0, rq.targets.size(), ";") + "\"";
        return 2;
    }
    std::string problem;
    CliResultText(base, opts, &problem);
    if (!problem.empty())
    {
        *message = CliProblemText(problem);
        return 1;
    }
    long double rest = fabsl(base.exact);
    std::string mixed = base.exact < 0 ? "-" : "";
    for (size_t i = 0; i < rd.targets.size(); i++)
    {
        long double size;
        if (!CliPartSize(cat, rd.targetType, rd.targets[i], &size))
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

// Columns of a UTF-8 text: its characters.
size_t CliColumns(const std::string &text)
{
    size_t n = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80)
            n++;
    return n;
}

// The value in every unit of the type, one aligned line each: value, symbol, name. A unit
// whose value is no number shows why in the value column.
int CliTable(Catalogue *cat, const CliReading &rd, const CliValue &base, const CliOptions &opts,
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
        CliValue v = base;
        CliFromBase(cat, rd.type, unit, &v);
        std::string problem;
        std::string value = CliResultText(v, opts, &problem);
        Row row{problem.empty() ? value : problem,
                CliToUtf8(t->units[u].symbol ? t->units[u].symbol : ""),
                CliToUtf8(t->units[u].name ? t->units[u].name : "")};
        allNumbers = allNumbers && problem.empty();
        valueWidth = std::max(valueWidth, CliColumns(row.value));
        symbolWidth = std::max(symbolWidth, CliColumns(row.symbol));
        rows.push_back(row);
    }
    for (const Row &row : rows)
        *text += std::string(valueWidth - CliColumns(row.value), ' ') + row.value + "  " +
                 row.symbol + std::string(symbolWidth - CliColumns(row.symbol), ' ') + "  " +
                 row.name + "\n";
    text->pop_back();
    return allNumbers ? 0 : 1;
}

// Converts a request as read; the result text (without its line break) or *message.
// 0, 1 for a result without a number, 2 for a conversion that cannot be made.
int CliConvert(Catalogue *cat, const CliRequest &rq, const CliReading &rd, const CliOptions &opts,
               std::string *text, std::string *message)
{
    // Terms add only in a type without offsets: 10 °C + 5 °C is no temperature (their
    // differences add, in the type of temperature differences).
    for (size_t i = 0; rq.values.size() > 1 && i < rd.sources.size(); i++)
        if (CliHasOffset(cat, rd.type, rd.sources[i]))
        {
            *message = "\"" + rq.sources[i] + "\" is a unit with an offset, so terms of it do not add up";
            return 2;
        }
    CliValue base = CliSourceBase(cat, rq, rd);
    if (rd.targets.empty())
        return CliTable(cat, rd, base, opts, text);
    if (rd.targets.size() > 1)
        return CliMixed(cat, rq, rd, opts, base, text, message);
    CliFromBase(cat, rd.targetType, rd.targets[0], &base);
    std::string problem;
    *text = CliResultText(base, opts, &problem);
    if (problem.empty())
        return 0;
    // The window's own text is the result even when it is no number.
    if (!opts.window)
        *message = CliProblemText(problem);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Runs

// The note on how a conversion was read: by the reciprocal, or in one of several types that
// read its texts as well and give other results, with the --type that chooses another.
void CliNoteReadings(Catalogue *cat, const CliRequest &rq, const CliReading &rd, const CliOptions &opts,
                     const std::string &result, const std::string &where, FILE *err)
{
    std::string note = rd.note, others;
    for (size_t i = 0, shown = 0; i < rd.others.size() && shown < 3; i++)
    {
        std::string text, message;
        CliConvert(cat, rq, rd.others[i], opts, &text, &message);
        if (text != result)
            others += std::string(shown++ ? " or " : "") + "--type \"" + CliTypeName(cat, rd.others[i].type) + "\"";
    }
    if (!others.empty())
        note = "read as " + CliTypeName(cat, rd.type) + "; " + others + " reads it otherwise";
    if (!note.empty())
        fprintf(err, "vexlor-convert: %snote: %s\n", where.c_str(), note.c_str());
}

// One conversion, from the arguments or from a line; where names a line ("line 3: ") or
// is empty. The result goes to out, a message to err.
int CliRunOne(Catalogue *cat, const CliOptions &opts, const std::vector<const char *> &args,
              const std::string &line, const std::string &where, FILE *out, FILE *err)
{
    CliRequest request;
    CliReading reading;
    std::string message, text;
    int rc = args.empty() ? CliReadText(cat, opts, line, &request, &reading, &message)
                          : CliReadArguments(cat, opts, args, &request, &reading, &message);
    if (rc == 0)
    {
        rc = CliConvert(cat, request, reading, opts, &text, &message);
        CliNoteReadings(cat, request, reading, opts, text, where, err);
    }
    if (!text.empty())
        fprintf(out, "%s\n", text.c_str());
    if (!message.empty())
    {
        // A fault of the arithmetic belongs to the whole conversion; one of reading names
        // its own text.
        std::string subject = rc == 1 ? "\"" + request.text + "\": " : "";
        fprintf(err, "vexlor-convert: %s%s%s\n", where.c_str(), subject.c_str(), message.c_str());
    }
    return rc;
}

// Conversions one a line from in, each result on a line of its own; blank lines and lines
// beginning with # are passed over. 0 when every line converted, 1 otherwise.
int CliRunLines(Catalogue *cat, const CliOptions &opts, FILE *in, FILE *out, FILE *err)
{
    std::string line;
    long number = 0;
    bool failed = false;
    int ch;
    do
    {
        ch = getc(in);
        if (ch != '\n' && ch != EOF)
        {
            line += (char)ch;
            continue;
        }
        number++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string trimmed = CliTrim(line);
        if (!trimmed.empty() && trimmed[0] != '#')
        {
            std::string where = "line " + std::to_string(number) + ": ";
            if (CliRunOne(cat, opts, {}, trimmed, where, out, err) != 0)
                failed = true;
            // Each result reaches a reader that waits for it before writing the next line.
            fflush(out);
        }
        line.clear();
    } while (ch != EOF);
    if (ferror(in))
    {
        fprintf(err, "vexlor-convert: cannot read standard input: %s\n", strerror(errno));
        failed = true;
    }
    return failed ? 1 : 0;
}

// The catalogue as the locator finds it; each place it looked in named on failure. *folder
// is where it was found, where the names file beside it is read.
bool CliLoad(Catalogue *cat, const char *dir, std::string *folder, FILE *err)
{
    CatalogueSearch search;
    if (LocateCatalogue(cat, dir, &search) == 0)
    {
        for (int i = 0; i < search.count; i++)
            if (search.places[i].fault == CATALOGUE_LOADED)
                *folder = search.places[i].folder[0] ? search.places[i].folder : ".";
        return true;
    }
    fprintf(err, "vexlor-convert: the unit catalogue %s could not be read\n", CATALOGUE_FILE_NAME);
    for (int i = 0; i < search.count; i++)
    {
        const CataloguePlace *place = &search.places[i];
        char why[128];
        DescribeCatalogueFault(place, why, sizeof why);
        std::string name = i == 0 && !dir ? "the current directory"
                           : place->folder[0] ? place->folder
                                              : "the installed data directory";
        fprintf(err, "  %s: %s\n", name.c_str(), why);
    }
    return false;
}

// --search, --list and --complete.
int CliFind(const Catalogue *cat, const CliOptions &opts, FILE *out, FILE *err)
{
    if (!opts.positional.empty())
    {
        fprintf(err, "vexlor-convert: --search, --list and --complete take no conversion\n");
        return 2;
    }
    if (opts.list)
    {
        ListTypes(cat, out);
        return 0;
    }
    if (opts.complete)
    {
        if (ListCompletions(cat, opts.names, opts.complete, out))
            return 0;
        fprintf(err, "vexlor-convert: --complete takes types or units, not \"%s\"\n", opts.complete);
        return 2;
    }
    if (SearchUnits(cat, CliToCp437(opts.search).c_str(), out) == 0)
        return 0;
    fprintf(err, "vexlor-convert: no unit's symbol or name holds \"%s\"\n", opts.search);
    return 1;
}

}   // namespace

int RunConvert(int argc, char **argv, FILE *out, FILE *err, FILE *in)
{
    CliOptions opts;
    int parsed = CliParse(argc, argv, &opts, out, err);
    if (parsed != 0)
        return parsed - 1;
    bool lines = opts.positional.empty() ||
                 (opts.positional.size() == 1 && strcmp(opts.positional[0], "-") == 0);
    Catalogue cat;
    std::string folder = ".";
    if (!CliLoad(&cat, opts.dir, &folder, err))
    {
        ReleaseCatalogue(&cat);
        return 1;
    }
    UnitNames names;
    LoadUnitNames(&cat, (folder + "/" + NAMES_FILE_NAME).c_str(), &names);
    opts.names = &names;
    int rc;
    if (opts.typeName && (opts.onlyType = FindTypeByName(&cat, CliToCp437(opts.typeName).c_str())) < 0)
    {
        fprintf(err, "vexlor-convert: unknown quantity type \"%s\" (--list shows them)\n", opts.typeName);
        rc = 2;
    }
    else if (opts.search || opts.list || opts.complete)
        rc = CliFind(&cat, opts, out, err);
    else
        rc = lines ? CliRunLines(&cat, opts, in, out, err)
                   : CliRunOne(&cat, opts, opts.positional, "", "", out, err);
    ReleaseCatalogue(&cat);
    return rc;
}
