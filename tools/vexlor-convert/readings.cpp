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

std::vector<UnitReading> FindUnitReadings(const Catalogue *cat, const UnitNames *names,
                                          const std::vector<std::string> &texts, int16_t onlyType)
{
    std::vector<UnitReading> readings;
    std::vector<bool> preferred;
    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        if (onlyType >= 0 && t != onlyType)
            continue;
        UnitReading r = {t, std::vector<UnitChoice>(texts.size()), READ_EXACT};
        bool reads = true, prefers = false;
        for (size_t i = 0; i < texts.size() && reads; i++)
        {
            int rank = READ_EXACT;
            reads = MatchUnitText(cat, t, texts[i].c_str(), &r.choices[i], names, &rank);
            r.rank = std::max(r.rank, rank);
            prefers = prefers || RdPrefers(names, t, texts[i].c_str());
        }
        if (!reads)
            continue;
        readings.push_back(r);
        preferred.push_back(prefers);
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
