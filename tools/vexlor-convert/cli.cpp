// The command line of vexlor-convert, in the order of its work: the options, the conversion
// text (from the arguments, or one a line from standard input), its values and unit texts,
// and the reading of the unit texts against the catalogue; result.cpp converts what was
// read, through convert/'s own walk of a side, and gives the result text.
#include "cli.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "datadir.h"
#include "finding.h"
#include "format.h"
#include "readings.h"
#include "request.h"
#include "result.h"
#include "texts.h"
#include "unittext.h"
#include "valueexpr.h"

namespace {

// The most words the unit and the target of one term are divided from.
const size_t CLI_MAX_UNIT_WORDS = 32;

const char *CLI_VERSION_TEXT = "vexlor-convert 1.0";
const char *CLI_USAGE_TEXT =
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
int CliFindingOption(int argc, char **argv, int *i, ConvertOptions *opts, FILE *err)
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
int CliParse(int argc, char **argv, ConvertOptions *opts, FILE *out, FILE *err)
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
            fputs(CLI_USAGE_TEXT, out);
            return 1;
        }
        else if (strcmp(a, "--version") == 0 || strcmp(a, "-V") == 0)
        {
            fprintf(out, "%s\n", CLI_VERSION_TEXT);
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
            fprintf(err, "vexlor-convert: unknown option \"%s\"\n%s", a, CLI_USAGE_TEXT);
            return 3;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// The conversion asked for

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

// A reading's choices as the request's sources and targets.
void CliTake(const UnitReading &r, size_t sourceCount, ConvertReading *reading)
{
    reading->type = reading->targetType = r.type;
    reading->sources.assign(r.choices.begin(), r.choices.begin() + (long)sourceCount);
    reading->targets.assign(r.choices.begin() + (long)sourceCount, r.choices.end());
}

std::string CliTypeName(const Catalogue *cat, int16_t type)
{
    return Utf8Text(TypeDisplayName(cat, type).c_str());
}

// Why one of the texts reads in no type (or not in the --type); "" when each reads. Without
// explain the message names the text but suggests nothing, which spares the search for near
// names while the words of a conversion are still being divided.
std::string CliUnreadText(const Catalogue *cat, const ConvertOptions &opts, const std::vector<std::string> &typed,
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
int CliReadUnits(const Catalogue *cat, const ConvertOptions &opts, const std::vector<std::string> &sources,
                 const std::vector<std::string> &targets, ConvertReading *reading, std::string *message,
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
            reading->others.push_back(ConvertReading());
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
    *message = "\"" + JoinTexts(all, 0, all.size(), "\" and \"") +
               "\" are units of different quantity types";
    return 2;
}

// Divides the last term's words between its unit and the target: the first division at
// which both read, else all of them as the unit (every unit of its type). 0, or 2 with
// *message for the most telling division (the longest unit that reads alone).
int CliDivideWords(const Catalogue *cat, const ConvertOptions &opts, const std::vector<std::string> &words,
                   ConvertRequest *request, ConvertReading *reading, std::string *message)
{
    // Each division reads both parts again: a line of many words would take long, and
    // no unit and target have more than a few.
    if (words.size() > CLI_MAX_UNIT_WORDS)
    {
        *message = "too many words for a unit and a target (" + std::to_string(words.size()) + ")";
        return 2;
    }
    auto divide = [&](size_t j) {
        request->sources.back() = JoinTexts(words, 0, j, " ");
        request->targets.clear();
        if (j < words.size())
            request->targets = CliTargetParts(JoinTexts(words, j, words.size(), " "));
    };
    size_t sourceReads = 0;             // the last division whose unit reads alone
    for (size_t j = 1; j <= words.size(); j++)
    {
        divide(j);
        std::string why;
        if (CliReadUnits(cat, opts, request->sources, request->targets, reading, &why, false) == 0)
            return 0;
        ConvertReading alone;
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
int CliReadText(const Catalogue *cat, const ConvertOptions &opts, const std::string &text, ConvertRequest *request,
                ConvertReading *reading, std::string *message)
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
        request->sources.push_back(JoinTexts(term.words, 0, term.words.size(), " "));
    }
    return CliDivideWords(cat, opts, terms.back().words, request, reading, message);
}

// Reads the arguments VALUE FROM [TO] as given, each a word of its own ("sq ft" as one
// unit), when VALUE is a value alone; otherwise the arguments joined as one text.
int CliReadArguments(const Catalogue *cat, const ConvertOptions &opts, const std::vector<const char *> &args,
                     ConvertRequest *request, ConvertReading *reading, std::string *message)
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
    ConvertRequest whole;
    ConvertReading wholeReading;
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
// Runs

// The note on how a conversion was read: by the reciprocal, or in one of several types that
// read its texts as well and give other results, with the --type that chooses another.
void CliNoteReadings(Catalogue *cat, const ConvertRequest &rq, const ConvertReading &rd, const ConvertOptions &opts,
                     const std::string &result, const std::string &where, FILE *err)
{
    std::string note = rd.note, others;
    for (size_t i = 0, shown = 0; i < rd.others.size() && shown < 3; i++)
    {
        std::string text, message;
        ConvertAsRead(cat, rq, rd.others[i], opts, &text, &message);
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
int CliRunOne(Catalogue *cat, const ConvertOptions &opts, const std::vector<const char *> &args,
              const std::string &line, const std::string &where, FILE *out, FILE *err)
{
    ConvertRequest request;
    ConvertReading reading;
    std::string message, text;
    int rc = args.empty() ? CliReadText(cat, opts, line, &request, &reading, &message)
                          : CliReadArguments(cat, opts, args, &request, &reading, &message);
    if (rc == 0)
    {
        rc = ConvertAsRead(cat, request, reading, opts, &text, &message);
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
int CliRunLines(Catalogue *cat, const ConvertOptions &opts, FILE *in, FILE *out, FILE *err)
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
int CliFind(const Catalogue *cat, const ConvertOptions &opts, FILE *out, FILE *err)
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
    if (SearchUnits(cat, Cp437Text(opts.search).c_str(), out) == 0)
        return 0;
    fprintf(err, "vexlor-convert: no unit's symbol or name holds \"%s\"\n", opts.search);
    return 1;
}

}   // namespace

int RunConvert(int argc, char **argv, FILE *out, FILE *err, FILE *in)
{
    ConvertOptions opts;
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
    if (opts.typeName && (opts.onlyType = FindTypeByName(&cat, Cp437Text(opts.typeName).c_str())) < 0)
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
