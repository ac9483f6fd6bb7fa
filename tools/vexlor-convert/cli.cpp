// The command line of vexlor-convert: arguments, the catalogue, the choice of the quantity
// type, and the conversion through ComputeConversion (or through the reciprocal between two
// types of inverse dimensions).
#include "cli.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "conversion.h"
#include "datadir.h"
#include "finding.h"
#include "pmcp437.h"
#include "readings.h"
#include "unittext.h"

namespace {

const char *VERSION_TEXT = "vexlor-convert 1.0";
const char *USAGE_TEXT =
    "Usage: vexlor-convert [--dir DIR] [--type NAME] VALUE FROM [TO]\n"
    "       vexlor-convert [--dir DIR] --search WORD | --list\n"
    "Converts VALUE from the unit FROM to the unit TO, or, without TO, into every unit of\n"
    "FROM's quantity type. A unit is a symbol or a name with an optional prefix (km, ft, degC,\n"
    "uF, miles, kilometre) or a product of such (km/h, kg*m/s^2, N.m, W/(m2*K), kg m/s^2).\n"
    "  --dir DIR      read Vexlor.Dta from DIR (default: the current directory, then the\n"
    "                 installed data directory)\n"
    "  --type NAME    read the units in the quantity type NAME (any of its display names)\n"
    "  --search WORD  list the units whose symbol or name holds WORD\n"
    "  --list         list the quantity types\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

// A value as the source field reads it, but whole: an optional sign, digits with an
// optional decimal point, and an optional exponent. Nothing else (no hexadecimal, no inf).
bool CliIsDecimal(const char *s)
{
    if (*s == '+' || *s == '-')
        s++;
    size_t digits = strspn(s, "0123456789");
    s += digits;
    if (*s == '.')
    {
        s++;
        size_t fraction = strspn(s, "0123456789");
        digits += fraction;
        s += fraction;
    }
    if (digits == 0)
        return false;
    if (*s == 'e' || *s == 'E')
    {
        s++;
        if (*s == '+' || *s == '-')
            s++;
        size_t exponent = strspn(s, "0123456789");
        if (exponent == 0)
            return false;
        s += exponent;
    }
    return *s == '\0';
}

std::string CliToCp437(const char *utf8)
{
    std::string out(strlen(utf8) + 1, '\0');
    out.resize(PmUtf8ToCp437(utf8, &out[0], out.size()));
    return out;
}

std::string CliToUtf8(const char *cp437)
{
    std::string out(strlen(cp437) * 3 + 1, '\0');
    out.resize(PmCp437ToUtf8(cp437, &out[0], out.size()));
    return out;
}

// The places the catalogue is read from, in order; the first that reads wins. *folder is
// then where it was found, where the names file beside it is read.
bool CliLoad(Catalogue *cat, const char *dir, std::string *folder, FILE *err)
{
    *folder = dir ? dir : ".";
    if (dir)
    {
        std::string path = std::string(dir) + "/" + CATALOGUE_FILE_NAME;
        if (LoadCatalogueFile(cat, path.c_str()) == 0)
            return true;
        fprintf(err, "vexlor-convert: the unit catalogue %s could not be read\n", path.c_str());
        return false;
    }
    if (LoadCatalogue(cat) == 0)
        return true;
    ReleaseCatalogue(cat);
    char installed[4096];
    if (QueryInstalledDataDir(installed, sizeof installed) == 0)
    {
        std::string path = std::string(installed) + "/" + CATALOGUE_FILE_NAME;
        *folder = installed;
        if (LoadCatalogueFile(cat, path.c_str()) == 0)
            return true;
        fprintf(err, "vexlor-convert: the unit catalogue %s could not be read from the current "
                     "directory nor from %s\n", CATALOGUE_FILE_NAME, installed);
        return false;
    }
    fprintf(err, "vexlor-convert: the unit catalogue %s could not be read from the current "
                 "directory\n", CATALOGUE_FILE_NAME);
    return false;
}

// The typed value through one side of a type's selection (0 into its base, 1 out of it),
// in the order and with the steps of the conversion update.
int CliSide(const Catalogue *cat, int16_t type, int side, const UnitChoice &choice, double *value)
{
    const QuantityType *t = &cat->types[type];
    if (choice.derivation < 0)
        return side == 0 ? ToBaseValue(value, choice.root, cat->prefixes, t->units)
                         : FromBaseValue(value, choice.root, cat->prefixes, t->units);
    const Derivation *d = &t->derivations[choice.derivation];
    for (int i = d->termCount - 1; i >= 0; i--)
    {
        int status = ApplyTermPower(value, choice.terms[i], cat->prefixes,
                                    cat->types[d->terms[i].typeIndex].units, d->terms[i].exponent,
                                    side == 0 ? TERM_MULTIPLY : TERM_DIVIDE);
        if (status != CONVERT_OK)
            return status;
    }
    return CONVERT_OK;
}

// Between two types whose dimensions are inverse (fuel consumption and fuel economy): the
// base value of one is the reciprocal of the other's.
std::string CliReciprocal(const Catalogue *cat, int16_t from, const UnitChoice &source,
                          int16_t to, const UnitChoice &target, double value)
{
    double typed = value;
    int status = CliSide(cat, from, 0, source, &value);
    if (status == CONVERT_OK)
    {
        // a value too small for a double has no reciprocal within one either
        if (value == 0.0 && typed != 0.0)
            status = CONVERT_OVERFLOW;
        else if (value == 0.0 || std::isnan(value))
            status = CONVERT_UNDEFINED;
        else
        {
            value = (double)(1.0L / (long double)value);
            status = std::isinf(value) ? CONVERT_OVERFLOW : CliSide(cat, to, 1, target, &value);
        }
    }
    if (status == CONVERT_UNDEFINED)
        return CONVERT_TEXT_UNDEFINED;
    if (status == CONVERT_OVERFLOW)
        return CONVERT_TEXT_OVERFLOW;
    char text[LABEL_SIZE];
    snprintf(text, sizeof text, "%.16lG", value);
    return text;
}

// The value as the window's target field shows it, with the current selections.
std::string CliCompute(const Catalogue *cat, const char *value)
{
    char target[LABEL_SIZE];
    char sample[LABEL_SIZE];
    ComputeConversion(cat, value, target, sample);
    return CliToUtf8(target);
}

bool CliIsNumberText(const std::string &text)
{
    return text != CONVERT_TEXT_OVERFLOW && text != CONVERT_TEXT_UNDEFINED &&
           text != CONVERT_TEXT_UNSPECIFIED && text != CONVERT_TEXT_NO_TYPES;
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

// VALUE in every unit of the type, one aligned line each: value, symbol, name.
int CliTable(Catalogue *cat, int16_t type, const char *value, FILE *out)
{
    QuantityType *t = &cat->types[type];
    struct Row
    {
        std::string value, symbol, name;
    };
    std::vector<Row> rows;
    size_t valueWidth = 0, symbolWidth = 0;
    bool allNumbers = true;
    t->targetDerivation = -1;
    for (int16_t u = 0; u < t->unitCount; u++)
    {
        t->targetRootUnit = UnitRef{-1, u};
        Row row{CliCompute(cat, value), CliToUtf8(t->units[u].symbol ? t->units[u].symbol : ""),
                CliToUtf8(t->units[u].name ? t->units[u].name : "")};
        allNumbers = allNumbers && CliIsNumberText(row.value);
        valueWidth = std::max(valueWidth, CliColumns(row.value));
        symbolWidth = std::max(symbolWidth, CliColumns(row.symbol));
        rows.push_back(row);
    }
    for (const Row &row : rows)
        fprintf(out, "%*s%s  %s%*s  %s\n", (int)(valueWidth - CliColumns(row.value)), "",
                row.value.c_str(), row.symbol.c_str(), (int)(symbolWidth - CliColumns(row.symbol)),
                "", row.name.c_str());
    return allNumbers ? 0 : 1;
}

struct CliArgs
{
    const char              *dir = nullptr;
    const char              *typeName = nullptr;    // --type: the quantity type to read in
    const char              *search = nullptr;      // --search: the word to look for
    const char              *complete = nullptr;    // --complete: the words to list
    bool                     list = false;          // --list: the quantity types
    std::vector<const char *> positional;
};

// An option with a value, as "--name VALUE" or "--name=VALUE"; *i moves past what it took.
bool CliValueOption(int argc, char **argv, int *i, const char *name, const char **value)
{
    size_t n = strlen(name);
    if (strncmp(argv[*i], name, n) != 0)
        return false;
    if (argv[*i][n] == '=')
        *value = argv[*i] + n + 1;
    else if (argv[*i][n] == '\0' && *i + 1 < argc)
        *value = argv[++*i];
    else
        return false;
    return true;
}

// 0 to go on, otherwise 1 + the result of the command (help, version, or a usage error).
int CliParse(int argc, char **argv, CliArgs *args, FILE *out, FILE *err)
{
    bool options = true;
    for (int i = 1; i < argc; i++)
    {
        const char *a = argv[i];
        bool number = (a[0] == '-' || a[0] == '+') && (isdigit((unsigned char)a[1]) || a[1] == '.');
        if (!options || a[0] != '-' || number)
            args->positional.push_back(a);
        else if (strcmp(a, "--") == 0)
            options = false;
        else if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0)
        {
            fputs(USAGE_TEXT, out);
            return 1;
        }
        else if (strcmp(a, "--version") == 0)
        {
            fprintf(out, "%s\n", VERSION_TEXT);
            return 1;
        }
        else if (CliValueOption(argc, argv, &i, "--dir", &args->dir) ||
                 CliValueOption(argc, argv, &i, "--type", &args->typeName) ||
                 CliValueOption(argc, argv, &i, "--search", &args->search) ||
                 CliValueOption(argc, argv, &i, "--complete", &args->complete))
            continue;
        else if (strcmp(a, "--list") == 0)
            args->list = true;
        else
        {
            fprintf(err, "vexlor-convert: unknown option \"%s\"\n%s", a, USAGE_TEXT);
            return 3;
        }
    }
    bool finding = args->search || args->list || args->complete;
    if (finding ? !args->positional.empty() : args->positional.size() < 2)
    {
        fputs(USAGE_TEXT, err);
        return 3;
    }
    return 0;
}

// The result of one reading of the conversion, as the target field shows it.
std::string CliReadingResult(Catalogue *cat, const UnitReading &reading, const char *value)
{
    SelectUnitChoice(cat, reading.type, 0, reading.source);
    SelectUnitChoice(cat, reading.type, 1, reading.target);
    cat->currentType = reading.type;
    return CliCompute(cat, value);
}

// When other types read the texts as well as the chosen one (at the same rank), with other
// results, one line names the reading used and how to choose another.
void CliNoteOtherReadings(Catalogue *cat, const std::vector<UnitReading> &readings, const char *value,
                          const std::string &result, FILE *err)
{
    std::string others;
    for (size_t i = 1, shown = 0; i < readings.size() && readings[i].rank == readings[0].rank && shown < 3; i++)
        if (!value || CliReadingResult(cat, readings[i], value) != result)
        {
            others += std::string(shown++ ? " or " : "") + "--type \"" +
                      CliToUtf8(TypeDisplayName(cat, readings[i].type).c_str()) + "\"";
        }
    if (!others.empty())
        fprintf(err, "vexlor-convert: note: read as %s; %s reads it otherwise\n",
                CliToUtf8(TypeDisplayName(cat, readings[0].type).c_str()).c_str(), others.c_str());
}

int CliConvert(Catalogue *cat, const UnitNames &names, const CliArgs &args, FILE *out, FILE *err)
{
    const char *value = args.positional[0];
    std::string fromWords, toWords;
    if (!SplitUnitWords(cat, &names, args.positional.data() + 1, args.positional.size() - 1, &fromWords, &toWords))
    {
        fputs(USAGE_TEXT, err);
        return 2;
    }
    const char *fromText = fromWords.c_str();
    const char *toText = toWords.empty() ? nullptr : toWords.c_str();
    if (!CliIsDecimal(value))
    {
        fprintf(err, "vexlor-convert: \"%s\" is not a number\n", value);
        return 2;
    }
    std::string from = UnitTextFromUtf8(fromText, &names);
    std::string to = toText ? UnitTextFromUtf8(toText, &names) : std::string();
    for (const char *typed : {fromText, toText})
    {
        const char *fault = typed ? UnitTextFault(UnitTextFromUtf8(typed, &names).c_str()) : nullptr;
        if (fault)
        {
            fprintf(err, "vexlor-convert: \"%s\": %s\n", typed, fault);
            return 2;
        }
    }
    int16_t only = -1;
    if (args.typeName && (only = FindTypeByName(cat, CliToCp437(args.typeName).c_str())) < 0)
    {
        fprintf(err, "vexlor-convert: unknown quantity type \"%s\" (--list shows them)\n", args.typeName);
        return 2;
    }

    std::vector<UnitReading> readings =
        FindUnitReadings(cat, &names, from.c_str(), toText ? to.c_str() : nullptr, only);
    if (!toText)
    {
        if (readings.empty())
        {
            ReportUnknownUnit(cat, &names, fromText, err);
            return 2;
        }
        CliNoteOtherReadings(cat, readings, nullptr, std::string(), err);
        SelectUnitChoice(cat, readings[0].type, 0, readings[0].source);
        cat->currentType = readings[0].type;
        return CliTable(cat, readings[0].type, value, out);
    }

    std::string result;
    if (!readings.empty())
    {
        CliNoteOtherReadings(cat, readings, value, CliReadingResult(cat, readings[0], value), err);
        result = CliReadingResult(cat, readings[0], value);
    }
    else
    {
        // Two types that the source pairs convert by the reciprocal, and no others.
        std::vector<UnitReading> sources = FindUnitReadings(cat, &names, from.c_str(), nullptr, only);
        std::vector<UnitReading> targets = FindUnitReadings(cat, &names, to.c_str(), nullptr, -1);
        if (sources.empty() || targets.empty())
        {
            ReportUnknownUnit(cat, &names, sources.empty() ? fromText : toText, err);
            return 2;
        }
        const UnitReading *source = nullptr, *target = nullptr;
        for (const UnitReading &s : sources)
            for (const UnitReading &t : targets)
                if (!source && IsReciprocalPair(&names, s.type, t.type))
                {
                    source = &s;
                    target = &t;
                }
        if (!source)
        {
            fprintf(err, "vexlor-convert: \"%s\" and \"%s\" are units of different quantity types\n",
                    fromText, toText);
            return 2;
        }
        fprintf(err, "vexlor-convert: note: %s to %s by the reciprocal (1/x)\n",
                CliToUtf8(TypeDisplayName(cat, source->type).c_str()).c_str(),
                CliToUtf8(TypeDisplayName(cat, target->type).c_str()).c_str());
        result = CliReciprocal(cat, source->type, source->source, target->type, target->source,
                               strtod(value, nullptr));
    }
    fprintf(out, "%s\n", result.c_str());
    return CliIsNumberText(result) ? 0 : 1;
}

// --search, --list and --complete.
int CliFind(const Catalogue *cat, const UnitNames &names, const CliArgs &args, FILE *out, FILE *err)
{
    if (args.list)
    {
        ListTypes(cat, out);
        return 0;
    }
    if (args.complete)
    {
        if (ListCompletions(cat, &names, args.complete, out))
            return 0;
        fprintf(err, "vexlor-convert: --complete takes types or units, not \"%s\"\n", args.complete);
        return 2;
    }
    if (SearchUnits(cat, CliToCp437(args.search).c_str(), out) == 0)
        return 0;
    fprintf(err, "vexlor-convert: no unit's symbol or name holds \"%s\"\n", args.search);
    return 1;
}

}   // namespace

int RunConvert(int argc, char **argv, FILE *out, FILE *err)
{
    CliArgs args;
    int parsed = CliParse(argc, argv, &args, out, err);
    if (parsed != 0)
        return parsed - 1;
    Catalogue cat;
    std::string folder;
    if (!CliLoad(&cat, args.dir, &folder, err))
    {
        ReleaseCatalogue(&cat);
        return 1;
    }
    UnitNames names;
    LoadUnitNames(&cat, (folder + "/" + NAMES_FILE_NAME).c_str(), &names);
    bool finding = args.search || args.list || args.complete;
    int rc = finding ? CliFind(&cat, names, args, out, err) : CliConvert(&cat, names, args, out, err);
    ReleaseCatalogue(&cat);
    return rc;
}
