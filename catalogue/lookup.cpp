// Lookups by text over the catalogue records, and the release of a catalogue.
#include "catalogue.h"

#include <cstdlib>
#include <cstring>

static bool LkTextEquals(const char *a, const char *b)
{
    return a && b && strcmp(a, b) == 0;
}

int16_t FindQuantityType(const Catalogue *cat, const char *symbol)
{
    if (!cat || !cat->types)
        return -1;
    for (int16_t i = 0; i < cat->typeCount; i++)
        if (LkTextEquals(cat->types[i].symbol, symbol))
            return i;
    return -1;
}

int16_t FindTypeName(const QuantityType *type, const char *name)
{
    if (!type || !type->names)
        return -1;
    for (int16_t i = 0; i < type->nameCount; i++)
        if (LkTextEquals(type->names[i], name))
            return i;
    return -1;
}

UnitRef ParseUnitText(const Catalogue *cat, const QuantityType *type, const char *text)
{
    UnitRef none = {-1, -1};
    if (!cat || !type || !type->units || !text)
        return none;

    // An exact unit symbol wins over any reading as prefix plus unit, whatever noPrefix says.
    for (int16_t u = 0; u < type->unitCount; u++)
        if (LkTextEquals(type->units[u].symbol, text))
            return UnitRef{-1, u};

    if (!cat->prefixes)
        return none;
    size_t textLen = strlen(text);
    // Units are the outer loop, so a lower unit index wins over a lower prefix index.
    for (int16_t u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        if (unit->noPrefix || !unit->symbol)
            continue;
        for (int16_t p = 0; p < cat->prefixCount; p++)
        {
            const char *ps = cat->prefixes[p].symbol;
            if (!ps)
                continue;
            size_t pl = strlen(ps);
            if (pl <= textLen && memcmp(text, ps, pl) == 0 && strcmp(text + pl, unit->symbol) == 0)
                return UnitRef{p, u};
        }
    }
    return none;
}

// Every pointer is checked as well as its count, so that a catalogue the reader abandoned
// half-way (arrays allocated zeroed, not yet filled) is released by the same code.
// Texts of a loaded catalogue live in its file bytes (storage) and are freed with them; its
// names and units arrays live in one block (arrays), freed last.
static void LkFreeText(const Catalogue *cat, char *text)
{
    if (!cat->storage)
        free(text);
}

void ReleaseCatalogue(Catalogue *cat)
{
    if (!cat)
        return;
    if (cat->types)
    {
        for (int16_t t = 0; t < cat->typeCount; t++)
        {
            QuantityType *type = &cat->types[t];
            LkFreeText(cat, type->symbol);
            if (type->names)
            {
                for (int16_t n = 0; n < type->nameCount; n++)
                    LkFreeText(cat, type->names[n]);
                if (!cat->arrays)
                    free(type->names);
            }
            if (type->derivations)
            {
                for (int16_t d = 0; d < type->derivationCount; d++)
                    free(type->derivations[d].terms);
                free(type->derivations);
            }
            if (type->units)
            {
                // A loaded catalogue's units own nothing but aux records, which are rare.
                for (int16_t u = 0; u < type->unitCount; u++)
                {
                    Unit *unit = &type->units[u];
                    if (!cat->storage)
                    {
                        free(unit->name);
                        free(unit->symbol);
                    }
                    if (unit->aux)
                        free(unit->aux);
                }
                if (!cat->arrays)
                    free(type->units);
            }
        }
        free(cat->types);
    }
    if (cat->prefixes)
    {
        for (int16_t p = 0; p < cat->prefixCount; p++)
        {
            LkFreeText(cat, cat->prefixes[p].name);
            LkFreeText(cat, cat->prefixes[p].symbol);
        }
        free(cat->prefixes);
    }
    // The counts stay as they were; the two top-level arrays are forgotten so that a second
    // release by mistake frees nothing twice.
    cat->types = nullptr;
    cat->prefixes = nullptr;
    free(cat->storage);
    cat->storage = nullptr;
    free(cat->arrays);
    cat->arrays = nullptr;
}
