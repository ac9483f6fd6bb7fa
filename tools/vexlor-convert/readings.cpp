// Choosing the quantity type of a conversion among those that read its unit texts.
#include "readings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool RdPrefers(const UnitNames *names, int16_t type, const char *text)
{
    if (!names || !text)
        return false;
    for (const auto &p : names->prefers)
        if (p.first == type && p.second == text)
            return true;
    return false;
}

bool RdEqualsFold(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b))
            return false;
    return *a == *b;
}

}   // namespace

std::vector<UnitReading> FindUnitReadings(const Catalogue *cat, const UnitNames *names, const char *from,
                                          const char *to, int16_t onlyType)
{
    std::vector<UnitReading> readings;
    std::vector<bool> preferred;
    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        if (onlyType >= 0 && t != onlyType)
            continue;
        UnitReading r = {t, UnitChoice(), UnitChoice(), READ_EXACT};
        int fromRank = READ_EXACT, toRank = READ_EXACT;
        if (!MatchUnitText(cat, t, from, &r.source, names, &fromRank))
            continue;
        if (to && !MatchUnitText(cat, t, to, &r.target, names, &toRank))
            continue;
        r.rank = std::max(fromRank, toRank);
        readings.push_back(r);
        preferred.push_back(RdPrefers(names, t, from) || RdPrefers(names, t, to));
    }
    std::vector<size_t> order(readings.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (readings[a].rank != readings[b].rank)
            return readings[a].rank < readings[b].rank;
        return preferred[a] && !preferred[b];
    });
    std::vector<UnitReading> sorted;
    for (size_t i : order)
        sorted.push_back(readings[i]);
    return sorted;
}

int16_t FindTypeByName(const Catalogue *cat, const char *text)
{
    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        const QuantityType *type = &cat->types[t];
        for (int16_t n = 0; n < type->nameCount; n++)
            if (type->names[n] && RdEqualsFold(type->names[n], text))
                return t;
    }
    for (int16_t t = 0; t < cat->typeCount; t++)
        if (cat->types[t].symbol && strcmp(cat->types[t].symbol, text) == 0)
            return t;
    return -1;
}

bool IsReciprocalPair(const UnitNames *names, int16_t a, int16_t b)
{
    if (!names)
        return false;
    for (const auto &p : names->reciprocals)
        if ((p.first == a && p.second == b) || (p.first == b && p.second == a))
            return true;
    return false;
}

std::string TypeDisplayName(const Catalogue *cat, int16_t type)
{
    const QuantityType *t = &cat->types[type];
    if (t->nameCount > 0 && t->currentName >= 0 && t->currentName < t->nameCount && t->names[t->currentName])
        return t->names[t->currentName];
    return t->symbol ? t->symbol : "";
}

bool SplitUnitWords(const Catalogue *cat, const UnitNames *names, const char *const *words, size_t count,
                    std::string *from, std::string *to)
{
    if (count == 0 || count > MAX_UNIT_WORDS)
        return false;
    auto join = [&](size_t a, size_t b) {
        std::string text;
        for (size_t i = a; i < b; i++)
            text += (i > a ? " " : "") + std::string(words[i]);
        return text;
    };
    *from = join(0, count > 1 ? 1 : count);
    *to = join(1, count);
    if (count == 1)
        return true;
    for (int pass = 0; pass < 2; pass++)
        for (size_t k = 1; k < count; k++)
        {
            std::string a = UnitTextFromUtf8(join(0, k).c_str(), names);
            std::string b = UnitTextFromUtf8(join(k, count).c_str(), names);
            bool reads = false;
            if (pass == 0)
                reads = !FindUnitReadings(cat, names, a.c_str(), b.c_str(), -1).empty();
            else
                for (const UnitReading &s : FindUnitReadings(cat, names, a.c_str(), nullptr, -1))
                    for (const UnitReading &t : FindUnitReadings(cat, names, b.c_str(), nullptr, -1))
                        reads = reads || IsReciprocalPair(names, s.type, t.type);
            if (reads)
            {
                *from = join(0, k);
                *to = join(k, count);
                return true;
            }
        }
    // no split reads: all the words may be one unit, whose table is asked for ("1 sq ft")
    std::string all = UnitTextFromUtf8(join(0, count).c_str(), names);
    if (!FindUnitReadings(cat, names, all.c_str(), nullptr, -1).empty())
    {
        *from = join(0, count);
        to->clear();
    }
    return true;
}
