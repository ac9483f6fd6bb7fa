// Every unit of the shipped catalogue against GNU units, an independent oracle: wherever GNU
// units knows the unit under a single-word name (its symbol, its name written as one word,
// or the name with its qualifier in front, "year (Julian)" as julianyear), the size of the
// unit in the coherent SI unit of its type must agree within 1e-12 relative. The units that
// differ on purpose are listed with their reasons in tests/data/gnu-units-differences.txt;
// a difference missing from that list, and a listed unit that no longer differs, both fail.
//
// All queries go to one GNU units process, as "(NAME)/(SI UNIT)" with an empty "want" line,
// so that a known and conformable name prints one bare number; each query is followed by a
// sentinel number, so that an error message of any length stays with its query.
#include "vexlor_cat_test_support.h"

#include "readings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
const char SENTINEL[] = "1234567.25";

struct Probe                                // one unit and the names GNU units may know it by
{
    std::string type, symbol;               // code page 437, as in the catalogue
    double size;                            // aFactor: offsets are not compared
    std::vector<std::string> names;         // single-word candidates, in the order tried
};

// The coherent SI unit of every type, written for GNU units, from the source's dim lines.
std::map<std::string, std::string> SiUnitsByType(const std::string &source)
{
    static const std::map<std::string, std::string> base = {
        {"L", "m"}, {"M", "kg"}, {"T", "s"}, {"I", "A"}, {"Th", "K"}, {"N", "mol"},
        {"J", "cd"}, {"Ang", "radian"}, {"D", "bit"}};
    std::map<std::string, std::string> out;
    std::istringstream in(source);
    std::string line, type;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "type")
        {
            std::string utf8;
            words >> utf8;
            type.clear();
            uint32_t bad;
            Utf8ToCp437(utf8.data(), utf8.size(), &type, &bad);
        }
        else if (word == "dim" && !type.empty())
        {
            std::string expr = "1", factor;
            while (words >> factor && factor[0] != '#')
            {
                size_t digits = factor.find_first_of("-0123456789");
                std::string letters = factor.substr(0, digits);
                std::string power = digits == std::string::npos ? "1" : factor.substr(digits);
                if (base.count(letters))
                    expr += " " + base.at(letters) + "^" + power;
            }
            out[type] = expr;
        }
    }
    return out;
}

bool LettersOnly(const std::string &s, bool underscore)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (!(isascii(c) && isalpha(c)) && !(underscore && c == '_'))
            return false;
    return true;
}

// GNU units reads a leading US, UK or br as a prefix of its own, so such names would not mean
// what they say.
bool ReadAsRegionPrefix(const std::string &s)
{
    return s.rfind("US", 0) == 0 || s.rfind("UK", 0) == 0 || s.rfind("br", 0) == 0;
}

std::vector<std::string> CandidateNames(const Unit &u)
{
    std::vector<std::string> names;
    auto add = [&names](const std::string &n, bool underscore) {
        if (LettersOnly(n, underscore) && !ReadAsRegionPrefix(n))
            names.push_back(n);
    };
    add(u.symbol, true);
    std::string name = u.name, qualifier;
    size_t open = name.find(" (");
    if (open != std::string::npos)
    {
        size_t close = name.find(')', open);
        qualifier = name.substr(open + 2, close == std::string::npos ? std::string::npos : close - open - 2);
        name = name.substr(0, open);
    }
    // Blanks would be products and hyphens differences: the words are written together.
    std::string joined;
    for (char c : name)
        if (c != ' ' && c != '-')
            joined += c;
    add(joined, false);
    if (!qualifier.empty() && LettersOnly(qualifier, false))
    {
        std::string lower;
        for (char c : qualifier)
            lower += (char)tolower((unsigned char)c);
        add(lower + joined, false);
    }
    return names;
}

// Runs GNU units once over all queries; returns the answer to each ("" for no answer).
std::vector<std::string> AskGnuUnits(const std::vector<std::string> &queries)
{
    std::string in = TempPath("units-in.txt"), out = TempPath("units-out.txt");
    {
        std::ofstream f(in);
        for (const std::string &q : queries)
            f << q << "\n\n" << SENTINEL << "\n\n";
    }
    // The C locale and US English keep the locale's own gallon and pint out; -f '' reads the
    // standard units file alone.
    std::string command = "LC_ALL=C UNITS_ENGLISH=US '" VEXLOR_GNU_UNITS "' -f '' -t -d 15 < '" + in + "' > '" +
                          out + "' 2>&1";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    std::vector<std::string> answers;
    std::ifstream f(out);
    std::string line, answer;
    while (std::getline(f, line))
    {
        if (line == SENTINEL)
        {
            answers.push_back(answer);
            answer.clear();
        }
        else
            answer += (answer.empty() ? "" : "\n") + line;
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    return answers;
}

// A bare number, the answer for a known name of the right dimension; false otherwise.
bool BareNumber(const std::string &answer, double *value)
{
    if (answer.empty() || answer.find('\n') != std::string::npos)
        return false;
    char *end;
    *value = strtod(answer.c_str(), &end);
    while (*end == ' ')
        end++;
    return *end == 0 && end != answer.c_str();
}

// tests/data/gnu-units-differences.txt: "TYPE<tab>SYMBOL<tab>reason", UTF-8, '#' comments.
std::map<std::string, std::string> ListedDifferences(const std::string &path)
{
    std::map<std::string, std::string> listed;
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab1 = line.find('\t'), tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        EXPECT_NE(tab2, std::string::npos) << "a line without type, symbol and reason: " << line;
        if (tab2 == std::string::npos)
            continue;
        std::string key;
        uint32_t bad;
        EXPECT_EQ(Utf8ToCp437(line.data(), tab2, &key, &bad), 0) << line;
        EXPECT_GT(line.size(), tab2 + 1) << "a difference without its reason: " << line;
        listed[key] = line.substr(tab2 + 1);
    }
    return listed;
}

std::string Shown(const std::string &cp437)
{
    std::string out;
    for (unsigned char c : cp437)
        AppendUtf8(&out, Cp437ToUnicode(c));
    return out;
}

using GnuUnitsOracle = ShippedCatalogueTest;
}

TEST_F(GnuUnitsOracle, EveryUnitItKnowsAgreesOrIsAListedDifference)
{
    std::map<std::string, std::string> si = SiUnitsByType(ReadText(VEXLOR_CATALOGUE_SOURCE));
    std::vector<Probe> probes;
    std::vector<std::string> queries;
    for (int16_t t = 0; t < cat.typeCount; t++)
    {
        const QuantityType &q = cat.types[t];
        ASSERT_TRUE(si.count(q.symbol)) << "no dim line for type " << Shown(q.symbol);
        for (int16_t i = 0; i < q.unitCount; i++)
        {
            Probe p{q.symbol, q.units[i].symbol, q.units[i].aFactor, CandidateNames(q.units[i])};
            for (const std::string &n : p.names)
                queries.push_back("(" + n + ")/(" + si[q.symbol] + ")");
            probes.push_back(p);
        }
    }
    std::vector<std::string> answers = AskGnuUnits(queries);
    ASSERT_EQ(answers.size(), queries.size()) << "GNU units answered out of step";

    std::map<std::string, std::string> listed =
        ListedDifferences(std::string(VEXLOR_TESTS_DATA_DIR) + "/gnu-units-differences.txt");
    std::set<std::string> differing;
    std::string unlisted;
    size_t next = 0, compared = 0;
    for (const Probe &p : probes)
    {
        bool known = false, agrees = false;
        std::string seen;
        for (const std::string &n : p.names)
        {
            double g;
            if (!BareNumber(answers[next++], &g))
                continue;
            known = true;
            if (std::fabs(p.size - g) <= 1e-12 * std::fabs(g))
                agrees = true;
            char buf[96];
            snprintf(buf, sizeof buf, " %s=%.15g", n.c_str(), g);
            seen += buf;
        }
        if (!known)
            continue;
        compared++;
        std::string key = p.type + "\t" + p.symbol;
        if (agrees)
            continue;
        differing.insert(key);
        if (!listed.count(key))
        {
            char buf[64];
            snprintf(buf, sizeof buf, "%.17g", p.size);
            unlisted += Shown(key) + "\tcatalogue " + buf + ", GNU units" + seen + "\n";
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "differences from GNU units that are not listed:\n" << unlisted;
    for (const auto &[key, reason] : listed)
        EXPECT_TRUE(differing.count(key)) << "listed but no longer differs: " << Shown(key) << " (" << reason << ")";
    // Most units are known to GNU units under one of the names; far fewer means the queries
    // went wrong, not the catalogue.
    EXPECT_GT(compared, probes.size() / 3) << compared << " of " << probes.size() << " units compared";
    RecordProperty("compared", (int)compared);
    std::printf("[ GNU units ] %zu of %zu units compared, %zu listed differences\n", compared, probes.size(),
                differing.size());
}

// The names vexlor-convert reads beside the symbols, against GNU units: every alias of the
// names file, the plural of every one-word unit name and the kilo- and milli- forms of the
// one-word names of units that take prefixes. vexlor-convert must read each; where GNU
// units reads it as a unit of the same dimension, the sizes agree within 1e-12 relative, or
// the unit it is read as is a listed difference of gnu-units-differences.txt, or the text
// is listed with its reason in tests/data/gnu-units-name-differences.txt.
namespace
{
bool PlainWord(const std::string &s)
{
    for (unsigned char c : s)
        if (!isascii(c) || !(isalnum(c) || c == '/' || c == '^'))
            return false;
    return !s.empty();
}

std::string Plural(const std::string &word)
{
    size_t n = word.size();
    auto endsWith = [&](const char *tail) { return word.size() >= strlen(tail) && word.compare(n - strlen(tail), std::string::npos, tail) == 0; };
    if (endsWith("s") || endsWith("x") || endsWith("ch") || endsWith("sh"))
        return word + "es";
    if (n >= 2 && word[n - 1] == 'y' && !strchr("aeiou", word[n - 2]))
        return word.substr(0, n - 1) + "ies";
    return word + "s";
}

// The texts to compare: each once, in the order found.
std::vector<std::string> NameTexts(const Catalogue *cat, const UnitNames &names)
{
    std::vector<std::string> texts;
    std::set<std::string> seen;
    auto add = [&](const std::string &t) {
        if (PlainWord(t) && !ReadAsRegionPrefix(t) && seen.insert(t).second)
            texts.push_back(t);
    };
    for (const UnitAlias &a : names.aliases)
        add(a.text);
    for (int16_t t = 0; t < cat->typeCount; t++)
        for (int16_t u = 0; u < cat->types[t].unitCount; u++)
        {
            const Unit &unit = cat->types[t].units[u];
            std::string name = unit.name ? unit.name : "";
            if (!LettersOnly(name, false))
                continue;
            add(Plural(name));
            if (!unit.noPrefix)
            {
                add("kilo" + name);
                add("milli" + name);
            }
        }
    return texts;
}
}

TEST(GnuUnitsNames, EveryNameItReadsAgreesOrIsAListedDifference)
{
    Catalogue cat;
    ASSERT_EQ(LoadCatalogueFile(&cat, VEXLOR_DATA_DIR "/Vexlor.Dta"), 0);
    UnitNames names;
    ASSERT_EQ(LoadUnitNames(&cat, VEXLOR_DATA_DIR "/Vexlor.Als", &names), 0);
    std::map<std::string, std::string> si = SiUnitsByType(ReadText(VEXLOR_CATALOGUE_SOURCE));

    struct Read
    {
        std::string text;
        int16_t     type;
        double      size;
        std::string key;        // the unit read: TYPE<tab>SYMBOL, as the symbols' list has it
    };
    std::vector<Read> reads;
    std::vector<std::string> queries;
    std::string unread;
    for (const std::string &text : NameTexts(&cat, names))
    {
        std::vector<UnitReading> r = FindUnitReadings(&cat, &names, {text}, -1);
        if (r.empty() || r[0].choices[0].derivation >= 0)
        {
            unread += (r.empty() ? " " : " (as a derivation) ") + text;
            continue;
        }
        const QuantityType &type = cat.types[r[0].type];
        UnitRef ref = r[0].choices[0].root;
        double size = type.units[ref.unit].aFactor * (ref.prefix >= 0 ? cat.prefixes[ref.prefix].factor : 1.0);
        reads.push_back(Read{text, r[0].type, size, std::string(type.symbol) + "\t" + type.units[ref.unit].symbol});
        queries.push_back("(" + text + ")/(" + si[type.symbol] + ")");
    }
    EXPECT_EQ(unread, "") << "names vexlor-convert does not read as a unit";
    std::vector<std::string> answers = AskGnuUnits(queries);
    ASSERT_EQ(answers.size(), queries.size()) << "GNU units answered out of step";

    std::map<std::string, std::string> listed;
    std::istringstream in(ReadText(std::string(VEXLOR_TESTS_DATA_DIR) + "/gnu-units-name-differences.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
        {
            size_t tab = line.find('\t');
            EXPECT_TRUE(tab != std::string::npos && tab + 1 < line.size()) << "a name without its reason: " << line;
            listed[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
        }
    std::map<std::string, std::string> units =
        ListedDifferences(std::string(VEXLOR_TESTS_DATA_DIR) + "/gnu-units-differences.txt");
    std::set<std::string> differing;
    std::string unlisted;
    size_t compared = 0;
    for (size_t i = 0; i < reads.size(); i++)
    {
        double g;
        if (!BareNumber(answers[i], &g))
            continue;
        compared++;
        if (std::fabs(reads[i].size - g) <= 1e-12 * std::fabs(g) || units.count(reads[i].key))
            continue;
        differing.insert(reads[i].text);
        if (!listed.count(reads[i].text))
        {
            char buf[128];
            snprintf(buf, sizeof buf, "\tvexlor-convert %.17g (%s), GNU units %.15g\n", reads[i].size,
                     Shown(cat.types[reads[i].type].symbol).c_str(), g);
            unlisted += reads[i].text + buf;
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "names read otherwise than GNU units reads them, not listed:\n" << unlisted;
    for (const auto &[text, reason] : listed)
        EXPECT_TRUE(differing.count(text)) << "listed but no longer differs: " << text << " (" << reason << ")";
    EXPECT_GT(compared, reads.size() / 3) << compared << " of " << reads.size() << " names compared";
    std::printf("[ GNU units ] %zu of %zu names compared, %zu listed differences\n", compared, reads.size(),
                differing.size());
    ReleaseCatalogue(&cat);
}
