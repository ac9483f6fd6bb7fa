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
#include "pmcp437.h"
#include "unittext.h"

namespace {

const char *VERSION_TEXT = "vexlor-convert 1.0";
const char *USAGE_TEXT =
    "Usage: vexlor-convert [--dir DIR] VALUE FROM [TO]\n"
    "Converts VALUE from the unit FROM to the unit TO, or, without TO, into every unit of\n"
    "FROM's quantity type. A unit is a symbol with an optional prefix (km, ft, degC, uF) or a\n"
    "product of such (km/h, kg*m/s^2, N.m, W/(m2*K)).\n"
    "  --dir DIR   read Vexlor.Dta from DIR (default: the current directory, then the\n"
    "              installed data directory)\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

// A value as the source field reads it, but whole: an optional sign, digits with an
// optional decimal point, and an optional exponent. Nothing else (no hexadecimal, no inf).
bool CliIsDecimal(const char *s)
{
    // Each step moves s past the part it accepts, so the final test only has to see whether
    // something is left over.
    if (*s == '+' || *s == '-')
        s++;
    size_t digits = strspn(s, "0123456789");
    s += digits;
    if (*s == '.')
    {
        s++;
        size_t fraction = strspn(s, "0123456789");
        // Digits on both sides of the point are counted together: "5." and ".5" each have one and
        // pass, while "." and the empty text have none and fail.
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
        // An exponent mark must be followed by digits, so "1e" and "1e+" are refused.
        size_t exponent = strspn(s, "0123456789");
        if (exponent == 0)
            return false;
        s += exponent;
    }
    // Rejects whatever follows the number: "12km" stops at k and "0x10" at x.
    return *s == '\0';
}

std::string CliToCp437(const char *utf8)
{
    // CP437 takes one byte for a character and UTF-8 at least one, so the input length plus the
    // terminator is enough room. The string is then cut to the length returned.
    std::string out(strlen(utf8) + 1, '\0');
    out.resize(PmUtf8ToCp437(utf8, &out[0], out.size()));
    return out;
}

std::string CliToUtf8(const char *cp437)
{
    // No CP437 character needs more than three bytes in UTF-8, which gives the factor; the extra
    // byte is for the terminator.
    std::string out(strlen(cp437) * 3 + 1, '\0');
    out.resize(PmCp437ToUtf8(cp437, &out[0], out.size()));
    return out;
}

// The places the catalogue is read from, in order; the first that reads wins.
bool CliLoad(Catalogue *cat, const char *dir, FILE *err)
{
    // A directory named by the user is the only place tried. Falling back to another catalogue
    // could give results from units the user did not ask for.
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
    // Releases what the failed attempt may have left in cat before the same object is loaded
    // again.
    ReleaseCatalogue(cat);
    char installed[4096];
    if (QueryInstalledDataDir(installed, sizeof installed) == 0)
    {
        std::string path = std::string(installed) + "/" + CATALOGUE_FILE_NAME;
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

// The dimension of a type as powers of the types that have no derivation, by its first
// derivation; empty for a type that reaches itself through its derivations.
typedef std::map<int16_t, int> Dimension;

// Adds the powers of type to dim by recursion through the terms. Callers pass an empty dim and
// give up on it when the result is false, as it may then be half filled.
bool CliDimension(const Catalogue *cat, int16_t type, std::vector<bool> *open, Dimension *dim)
{
    const QuantityType *t = &cat->types[type];
    // A type without a derivation, or whose first one has no terms, is a base of its own with
    // power 1.
    if (t->derivationCount <= 0 || t->derivations[0].termCount <= 0)
    {
        (*dim)[type] += 1;
        return true;
    }
    // The open marks cover the types on the current path. Meeting one again means a cycle, which
    // would recurse without end; the mark is cleared on the way out, so a type may still occur in
    // several terms.
    if ((*open)[type])
        return false;
    (*open)[type] = true;
    const Derivation *d = &t->derivations[0];
    for (int16_t i = 0; i < d->termCount; i++)
    {
        // The term gets a map of its own so that the exponent scales only its powers. If a speed
        // is length^1 time^-1, a term speed^2 adds length 2 and time -2.
        Dimension term;
        if (!CliDimension(cat, d->terms[i].typeIndex, open, &term))
            return false;
        for (const auto &power : term)
            (*dim)[power.first] += power.second * d->terms[i].exponent;
    }
    (*open)[type] = false;
    // Powers that cancelled out are removed, since a leftover entry of 0 would make two equal
    // dimensions compare as different maps.
    for (auto it = dim->begin(); it != dim->end();)
        it = it->second == 0 ? dim->erase(it) : std::next(it);
    return true;
}

bool CliInverse(const Catalogue *cat, int16_t a, int16_t b)
{
    std::vector<bool> open(cat->typeCount, false);
    Dimension da, db;
    // One set of marks serves both calls because a successful call leaves them all cleared. An
    // empty dimension is its own inverse, so without the last test any two dimensionless types
    // would count as reciprocal.
    if (!CliDimension(cat, a, &open, &da) || !CliDimension(cat, b, &open, &db) || da.empty())
        return false;
    // With length as a base type, {length: 2} and {length: -2} match once the second is negated.
    for (auto &power : db)
        power.second = -power.second;
    return da == db;
}

// The typed value through one side of a type's selection (0 into its base, 1 out of it),
// in the order and with the steps of the conversion update.
int CliSide(const Catalogue *cat, int16_t type, int side, const UnitChoice &choice, double *value)
{
    const QuantityType *t = &cat->types[type];
    // A negative derivation means the choice is a single unit of the type itself, held in root;
    // otherwise there is one choice for each term of that derivation.
    if (choice.derivation < 0)
        return side == 0 ? ToBaseValue(value, choice.root, cat->prefixes, t->units)
                         : FromBaseValue(value, choice.root, cat->prefixes, t->units);
    const Derivation *d = &t->derivations[choice.derivation];
    // The terms run from last to first. Floating-point rounding depends on the order, so changing
    // it could alter the last digits.
    for (int i = d->termCount - 1; i >= 0; i--)
    {
        int status = ApplyTermPower(value, choice.terms[i], cat->prefixes,
                                    cat->types[d->terms[i].typeIndex].units, d->terms[i].exponent,
                                    side == 0 ? TERM_MULTIPLY : TERM_DIVIDE);
        // The value is left partly converted here, so a caller may use only the status.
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
    // The value is a copy, so both sides can work on it in place: into the base of from, inverted,
    // then out of the base of to.
    int status = CliSide(cat, from, 0, source, &value);
    if (status == CONVERT_OK)
    {
        // Zero has no reciprocal, so it is reported as undefined before the division.
        if (value == 0.0 || std::isnan(value))
            status = CONVERT_UNDEFINED;
        else
        {
            value = (double)(1.0L / (long double)value);
            // The reciprocal of a very small value can exceed the range of double: 1e-310 would
            // give 1e310, which becomes infinite and is reported as an overflow.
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
    // The units come from the selections stored in cat, so currentType and both sides of that type
    // must be set before the call. The sample text is not used.
    ComputeConversion(cat, value, target, sample);
    return CliToUtf8(target);
}

// The conversion reports failure through its result text, so a number is recognised by not being
// one of these messages.
bool CliIsNumberText(const std::string &text)
{
    return text != CONVERT_TEXT_OVERFLOW && text != CONVERT_TEXT_UNDEFINED &&
           text != CONVERT_TEXT_UNSPECIFIED && text != CONVERT_TEXT_NO_TYPES;
}

// Columns of a UTF-8 text: its characters.
size_t CliColumns(const std::string &text)
{
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped: "µm" has three bytes but
    // counts as two.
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
    // The rows are collected before printing because the column widths are known only after the
    // last one.
    std::vector<Row> rows;
    size_t valueWidth = 0, symbolWidth = 0;
    bool allNumbers = true;
    // The caller has already selected the source side and the current type. Only the target side
    // changes here: no derivation, then each unit in turn without a prefix.
    t->targetDerivation = -1;
    for (int16_t u = 0; u < t->unitCount; u++)
    {
        t->targetRootUnit = UnitRef{-1, u};
        Row row{CliCompute(cat, value), CliToUtf8(t->units[u].symbol ? t->units[u].symbol : ""),
                CliToUtf8(t->units[u].name ? t->units[u].name : "")};
        // One failed row makes the exit code 1, but the whole table is still printed.
        allNumbers = allNumbers && CliIsNumberText(row.value);
        valueWidth = std::max(valueWidth, CliColumns(row.value));
        symbolWidth = std::max(symbolWidth, CliColumns(row.symbol));
        rows.push_back(row);
    }
    // The padding is printed as an empty string of the missing width, since a printf width on the
    // text itself would count bytes and misalign rows with non-ASCII symbols. Values are aligned
    // right, symbols left.
    for (const Row &row : rows)
        fprintf(out, "%*s%s  %s%*s  %s\n", (int)(valueWidth - CliColumns(row.value)), "",
                row.value.c_str(), row.symbol.c_str(), (int)(symbolWidth - CliColumns(row.symbol)),
                "", row.name.c_str());
    return allNumbers ? 0 : 1;
}

// The first type that reads text, from index start on; -1 when none does.
int16_t CliFindType(const Catalogue *cat, const std::string &text, int16_t start, UnitChoice *choice)
{
    // The start index lets a caller resume behind an earlier match; a start past the last type
    // gives -1.
    for (int16_t t = start; t < cat->typeCount; t++)
        if (MatchUnitText(cat, t, text.c_str(), choice))
            return t;
    return -1;
}

// The pointers refer to the strings of argv and are not owned. A null dir means the default places
// are searched.
struct CliArgs
{
    const char              *dir = nullptr;
    std::vector<const char *> positional;
};

// 0 to go on, otherwise 1 + the result of the command (help, version, or a usage error).
int CliParse(int argc, char **argv, CliArgs *args, FILE *out, FILE *err)
{
    bool options = true;
    for (int i = 1; i < argc; i++)
    {
        const char *a = argv[i];
        // Lets a negative value through as an argument: "-5" and "-.5" are numbers, while "-h"
        // remains an option. The cast is needed because isdigit is undefined for negative char
        // values.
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
        else if (strcmp(a, "--dir") == 0 && i + 1 < argc)
            args->dir = argv[++i];
        else if (strncmp(a, "--dir=", 6) == 0)
            args->dir = a + 6;
        else
        {
            // A "--dir" that is the last argument has no value to take and ends up here too.
            fprintf(err, "vexlor-convert: unknown option \"%s\"\n%s", a, USAGE_TEXT);
            return 3;
        }
    }
    // Counted only after the loop, so --help and --version work without a value or a unit.
    if (args->positional.size() < 2 || args->positional.size() > 3)
    {
        fputs(USAGE_TEXT, err);
        return 3;
    }
    return 0;
}

// Returns 0 for a numeric result, 1 when the result is one of the messages, and 2 when the value
// or a unit cannot be used.
int CliConvert(Catalogue *cat, const CliArgs &args, FILE *out, FILE *err)
{
    const char *value = args.positional[0];
    const char *fromText = args.positional[1];
    const char *toText = args.positional.size() > 2 ? args.positional[2] : nullptr;
    if (!CliIsDecimal(value))
    {
        fprintf(err, "vexlor-convert: \"%s\" is not a number\n", value);
        return 2;
    }
    // Matching is done on the CP437 form, while the error messages repeat the argument as it was
    // typed.
    std::string from = CliToCp437(fromText);
    std::string to = toText ? CliToCp437(toText) : std::string();

    UnitChoice source, target;
    int16_t fromType = CliFindType(cat, from, 0, &source);
    if (fromType < 0)
    {
        fprintf(err, "vexlor-convert: unknown unit \"%s\"\n", fromText);
        return 2;
    }
    if (!toText)
    {
        // Side 0 is the source; CliTable sets the target side itself.
        SelectUnitChoice(cat, fromType, 0, source);
        cat->currentType = fromType;
        return CliTable(cat, fromType, value, out);
    }

    // The first type that reads both texts.
    int16_t type = fromType;
    // Each step reads source again for the next type that knows FROM, so at the end both choices
    // belong to the same type. If types 2 and 5 read FROM and only 5 reads TO, the loop goes from
    // 2 to 5 and stops; with no such type it ends at -1.
    while (type >= 0 && !MatchUnitText(cat, type, to.c_str(), &target))
        type = CliFindType(cat, from, (int16_t)(type + 1), &source);
    std::string result;
    if (type >= 0)
    {
        SelectUnitChoice(cat, type, 0, source);
        SelectUnitChoice(cat, type, 1, target);
        cat->currentType = type;
        result = CliCompute(cat, value);
    }
    else
    {
        int16_t toType = CliFindType(cat, to, 0, &target);
        if (toType < 0)
        {
            fprintf(err, "vexlor-convert: unknown unit \"%s\"\n", toText);
            return 2;
        }
        // The loop above may have overwritten source while trying later types. Searching from 0
        // again finds fromType and restores its choice.
        CliFindType(cat, from, 0, &source);
        if (!CliInverse(cat, fromType, toType))
        {
            fprintf(err, "vexlor-convert: \"%s\" and \"%s\" are units of different quantity types\n",
                    fromText, toText);
            return 2;
        }
        // CliIsDecimal has already accepted the text, so strtod does not meet the hexadecimal or
        // infinity forms it would also read.
        result = CliReciprocal(cat, fromType, source, toType, target, strtod(value, nullptr));
    }
    fprintf(out, "%s\n", result.c_str());
    return CliIsNumberText(result) ? 0 : 1;
}

}   // namespace

int RunConvert(int argc, char **argv, FILE *out, FILE *err)
{
    CliArgs args;
    int parsed = CliParse(argc, argv, &args, out, err);
    // Undoes the offset of CliParse: 1 after help or version becomes exit code 0, and 3 after a
    // usage error becomes 2.
    if (parsed != 0)
        return parsed - 1;
    Catalogue cat;
    if (!CliLoad(&cat, args.dir, err))
    {
        // The catalogue is released on this path as well, since a failed load may have left part
        // of it filled. Exit code 1 is shared with a result that is not a number.
        ReleaseCatalogue(&cat);
        return 1;
    }
    int rc = CliConvert(&cat, args, out, err);
    ReleaseCatalogue(&cat);
    return rc;
}
