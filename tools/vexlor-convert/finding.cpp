// Searches, lists and suggestions over the catalogue's units and types.
#include "finding.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "readings.h"
#include "texts.h"

namespace {

// The longest typed text that near names are looked for.
const size_t FD_MAX_SUGGESTED_TEXT = 64;

std::string FdLower(std::string text)
{
    for (char &ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = (char)(ch - 'A' + 'a');
    return text;
}

// The edit distance of two texts, a swap of two neighbours counting as one edit.
size_t FdDistance(const std::string &a, const std::string &b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); i++)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); j++)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); i++)
        for (size_t j = 1; j <= b.size(); j++)
        {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}   // namespace

int SearchUnits(const Catalogue *cat, const char *word, FILE *out)
{
    std::string want = FdLower(word);
    struct Row
    {
        std::string symbol, name, type;
    };
    std::vector<Row> rows;
    size_t symbolWidth = 0, nameWidth = 0;
    for (int16_t t = 0; t < cat->typeCount; t++)
        for (int16_t u = 0; u < cat->types[t].unitCount; u++)
        {
            const Unit *unit = &cat->types[t].units[u];
            if (FdLower(unit->symbol ? unit->symbol : "").find(want) == std::string::npos &&
                FdLower(unit->name ? unit->name : "").find(want) == std::string::npos)
                continue;
            rows.push_back(Row{Utf8Text(unit->symbol), Utf8Text(unit->name),
                               Utf8Text(TypeDisplayName(cat, t).c_str())});
            symbolWidth = std::max(symbolWidth, TextColumns(rows.back().symbol));
            nameWidth = std::max(nameWidth, TextColumns(rows.back().name));
        }
    for (const Row &row : rows)
        fprintf(out, "%s%*s  %s%*s  %s\n", row.symbol.c_str(), (int)(symbolWidth - TextColumns(row.symbol)), "",
                row.name.c_str(), (int)(nameWidth - TextColumns(row.name)), "", row.type.c_str());
    return rows.empty() ? 1 : 0;
}

void ListTypes(const Catalogue *cat, FILE *out)
{
    size_t width = 0;
    for (int16_t t = 0; t < cat->typeCount; t++)
        width = std::max(width, TextColumns(Utf8Text(cat->types[t].symbol)));
    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        const QuantityType *type = &cat->types[t];
        std::string symbol = Utf8Text(type->symbol), names;
        for (int16_t n = 0; n < type->nameCount; n++)
            names += (n ? ", " : "") + Utf8Text(type->names[n]);
        fprintf(out, "%s%*s  %s\n", symbol.c_str(), (int)(width - TextColumns(symbol)), "", names.c_str());
    }
}

std::string UnknownUnitMessage(const Catalogue *cat, const UnitNames *names, const char *typed)
{
    std::string want = FdLower(typed);
    size_t limit = want.size() <= 3 ? 1 : want.size() <= 6 ? 2 : 3;
    // a text far longer than any name is near none, and would be slow to measure
    if (want.size() > FD_MAX_SUGGESTED_TEXT)
        limit = 0;
    std::vector<std::pair<size_t, std::string>> near;
    auto consider = [&](const char *cp437) {
        std::string text = Utf8Text(cp437);
        if (text.empty())
            return;
        if (limit == 0)
            return;
        size_t d = FdDistance(want, FdLower(text));
        if (d <= limit)
            near.push_back({d, text});
    };
    for (int16_t t = 0; t < cat->typeCount; t++)
        for (int16_t u = 0; u < cat->types[t].unitCount; u++)
        {
            consider(cat->types[t].units[u].symbol);
            consider(cat->types[t].units[u].name);
        }
    if (names)
        for (const UnitAlias &a : names->aliases)
            consider(a.text.c_str());
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> shown;
    for (const auto &n : near)
        if (shown.size() < 3 && std::find(shown.begin(), shown.end(), n.second) == shown.end())
            shown.push_back(n.second);
    std::string message = "unknown unit \"" + std::string(typed) + "\"";
    for (size_t i = 0; i < shown.size(); i++)
        message += (i == 0 ? "; did you mean \"" : i + 1 == shown.size() ? " or \"" : ", \"") + shown[i] + "\"";
    return shown.empty() ? message : message + "?";
}

bool ListCompletions(const Catalogue *cat, const UnitNames *names, const char *kind, FILE *out)
{
    if (strcmp(kind, "types") == 0)
    {
        for (int16_t t = 0; t < cat->typeCount; t++)
            for (int16_t n = 0; n < cat->types[t].nameCount; n++)
                fprintf(out, "%s\n", Utf8Text(cat->types[t].names[n]).c_str());
        return true;
    }
    if (strcmp(kind, "units") != 0)
        return false;
    for (int16_t t = 0; t < cat->typeCount; t++)
        for (int16_t u = 0; u < cat->types[t].unitCount; u++)
            if (cat->types[t].units[u].symbol && cat->types[t].units[u].symbol[0])
                fprintf(out, "%s\n", Utf8Text(cat->types[t].units[u].symbol).c_str());
    if (names)
        for (const UnitAlias &a : names->aliases)
            fprintf(out, "%s\n", Utf8Text(a.text.c_str()).c_str());
    return true;
}
