// The invariants of a catalogue, checked after a load and before a store.
#include "datafile.h"

#include <cstring>

static bool CkIndexOk(int16_t index, int16_t count)
{
    return index >= 0 && index < count;
}

// A negative half means "none"; a non-negative one must lie inside its array.
static bool CkRefOk(UnitRef ref, int16_t prefixCount, int16_t unitCount)
{
    return (ref.prefix < 0 || ref.prefix < prefixCount) && (ref.unit < 0 || ref.unit < unitCount);
}

static bool CkTextOk(bool checkTexts, const char *text)
{
    return !checkTexts || (text && strlen(text) < CAT_MAX_STRING_LEN);
}

int CheckCatalogueRecords(const Catalogue *cat, bool checkTexts)
{
    if (cat->typeCount < 0 || cat->prefixCount < 0)
        return 1;
    if ((cat->typeCount > 0 && !cat->types) || (cat->prefixCount > 0 && !cat->prefixes))
        return 1;
    if (cat->typeCount > 0 && !CkIndexOk(cat->currentType, cat->typeCount))
        return 1;

    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        const QuantityType *type = &cat->types[t];
        if (!CkTextOk(checkTexts, type->symbol))
            return 1;
        if (type->nameCount < 0 || type->derivationCount < 0 || type->unitCount < 0)
            return 1;
        if ((type->nameCount > 0 && !type->names) ||
            (type->derivationCount > 0 && !type->derivations) ||
            (type->unitCount > 0 && !type->units))
            return 1;
        // A type without names shows none, so its currentName is never read.
        if (type->nameCount > 0 && !CkIndexOk(type->currentName, type->nameCount))
            return 1;
        for (int16_t n = 0; n < type->nameCount; n++)
            if (!CkTextOk(checkTexts, type->names[n]))
                return 1;
        // A type without derivations is in the Root form whatever its indices hold.
        if (type->derivationCount > 0 &&
            (type->sourceDerivation >= type->derivationCount ||
             type->targetDerivation >= type->derivationCount))
            return 1;
        if (!CkRefOk(type->sourceRootUnit, cat->prefixCount, type->unitCount) ||
            !CkRefOk(type->targetRootUnit, cat->prefixCount, type->unitCount))
            return 1;

        for (int16_t d = 0; d < type->derivationCount; d++)
        {
            const Derivation *der = &type->derivations[d];
            if (der->termCount < 0 || der->termCount > CATALOGUE_MAX_TERMS ||
                (der->termCount > 0 && !der->terms))
                return 1;
            for (int16_t i = 0; i < der->termCount; i++)
            {
                const DerivationTerm *term = &der->terms[i];
                if (!CkIndexOk(term->typeIndex, cat->typeCount))
                    return 1;
                int16_t units = cat->types[term->typeIndex].unitCount;
                if (!CkRefOk(term->sourceUnit, cat->prefixCount, units) ||
                    !CkRefOk(term->targetUnit, cat->prefixCount, units))
                    return 1;
            }
        }
        for (int16_t u = 0; checkTexts && u < type->unitCount; u++)
        {
            const Unit *unit = &type->units[u];
            if (!CkTextOk(checkTexts, unit->name) || !CkTextOk(checkTexts, unit->symbol))
                return 1;
            if (unit->auxCount < 0 || (unit->auxCount > 0 && !unit->aux))
                return 1;
        }
    }
    for (int16_t p = 0; p < cat->prefixCount; p++)
        if (!CkTextOk(checkTexts, cat->prefixes[p].name) || !CkTextOk(checkTexts, cat->prefixes[p].symbol))
            return 1;
    return 0;
}

