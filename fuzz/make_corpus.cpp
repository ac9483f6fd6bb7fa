// Writes the seed corpus of the catalogue fuzzer: small valid data files made with the
// catalogue writer. Usage: fuzz_make_corpus DIRECTORY
#include "catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Gives each string its own malloc block, terminator included, so no two catalogue fields share
// one: "kilo" takes 5 bytes.
static char *MkText(const char *s)
{
    size_t n = strlen(s) + 1;
    char *p = (char *)malloc(n);
    memcpy(p, s, n);
    return p;
}

// The unit starts without aux records; a caller that wants some sets auxCount and aux afterwards,
// as MkVelocity does for foot. For a, the seeds pass the size in the type's first unit: 3600 for
// hour against 1 for second.
static Unit MkUnit(const char *name, const char *symbol, double a, double b, uint8_t noPrefix)
{
    Unit u = {MkText(name), MkText(symbol), a, b, noPrefix, 0, nullptr};
    return u;
}

static Prefix *MkPrefixes()
{
    Prefix *p = (Prefix *)calloc(2, sizeof(Prefix));
    p[0] = {MkText("kilo"), MkText("k"), 1e3};
    p[1] = {MkText("milli"), MkText("m"), 1e-3};
    return p;
}

// One type L "Length" with metre m, and the prefix kilo k: the smallest useful file.
static void MkExample(Catalogue *cat)
{
    // Clears the caller's uninitialised catalogue first; currentType is not set again here and so
    // stays 0, the index of the only type.
    memset(cat, 0, sizeof *cat);
    cat->typeCount = 1;
    cat->types = (QuantityType *)calloc(1, sizeof(QuantityType));
    QuantityType *t = &cat->types[0];
    t->symbol = MkText("L");
    t->nameCount = 1;
    t->names = (char **)calloc(1, sizeof(char *));
    t->names[0] = MkText("Length");
    // No derivation is chosen: the type has none, and 0 would already be an index into them.
    t->sourceDerivation = t->targetDerivation = -1;
    t->unitCount = 1;
    t->units = (Unit *)calloc(1, sizeof(Unit));
    t->units[0] = MkUnit("metre", "m", 1, 0, 0);
    t->sourceRootUnit = t->targetRootUnit = {-1, -1};
    cat->prefixCount = 1;
    cat->prefixes = (Prefix *)calloc(1, sizeof(Prefix));
    cat->prefixes[0] = {MkText("kilo"), MkText("k"), 1e3};
}

// Length, time and velocity as length / time, with aux records and reserved bytes.
static void MkVelocity(Catalogue *cat)
{
    memset(cat, 0, sizeof *cat);
    cat->typeCount = 3;
    cat->currentType = 2;
    memcpy(cat->reserved, "\x01\x02\x03\x04", 4);
    cat->types = (QuantityType *)calloc(3, sizeof(QuantityType));
    const char *symbols[] = {"L", "t", "v"};
    const char *names[] = {"Length", "Time", "Velocity"};
    for (int i = 0; i < 3; i++)
    {
        QuantityType *t = &cat->types[i];
        t->symbol = MkText(symbols[i]);
        t->nameCount = 1;
        t->names = (char **)calloc(1, sizeof(char *));
        t->names[0] = MkText(names[i]);
        // Holds for Length and Time; Velocity gets derivation 0 on both sides further down.
        t->sourceDerivation = t->targetDerivation = -1;
        t->sourceRootUnit = {-1, 0};
        t->targetRootUnit = {-1, 0};
    }
    cat->types[0].unitCount = 2;
    cat->types[0].units = (Unit *)calloc(2, sizeof(Unit));
    cat->types[0].units[0] = MkUnit("metre", "m", 1, 0, 0);
    cat->types[0].units[1] = MkUnit("foot", "ft", 0.3048, 0, 1);
    cat->types[0].units[1].auxCount = 1;
    cat->types[0].units[1].aux = (UnitAuxRecord *)calloc(1, sizeof(UnitAuxRecord));
    memset(cat->types[0].units[1].aux[0].bytes, 0x7E, 12);
    cat->types[1].unitCount = 2;
    cat->types[1].units = (Unit *)calloc(2, sizeof(Unit));
    cat->types[1].units[0] = MkUnit("second", "s", 1, 0, 0);
    cat->types[1].units[1] = MkUnit("hour", "h", 3600, 0, 1);

    QuantityType *v = &cat->types[2];
    // Only the first derivation is filled in; the second keeps the zeros of calloc, so the seed
    // also holds a derivation with termCount 0 and null terms.
    v->derivationCount = 2;
    v->derivations = (Derivation *)calloc(2, sizeof(Derivation));
    v->derivations[0].termCount = 2;
    v->derivations[0].terms = (DerivationTerm *)calloc(2, sizeof(DerivationTerm));
    // The first number picks the type by its index and the last is its power: Length to the 1
    // times Time to the -1. The types must therefore keep the order L, t, v.
    v->derivations[0].terms[0] = {0, {0, 0}, {-1, 0}, 1};
    v->derivations[0].terms[1] = {1, {-1, 1}, {-1, 0}, -1};
    v->sourceDerivation = 0;
    v->targetDerivation = 0;
    v->sourceRootUnit = v->targetRootUnit = {-1, -1};
    cat->prefixCount = 2;
    cat->prefixes = MkPrefixes();
}

// Only the header and an empty catalogue record.
static void MkEmpty(Catalogue *cat)
{
    memset(cat, 0, sizeof *cat);
    // With no types, index 0 would point at nothing; -1 is also what a refused load leaves.
    cat->currentType = -1;
}

// Exits with 2 for a wrong argument count and with 1 at the first file that cannot be written;
// seeds stored before it stay.
int main(int argc, char **argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: fuzz_make_corpus DIRECTORY\n");
        return 2;
    }
    struct
    {
        const char *file;
        void (*make)(Catalogue *);
    } seeds[] = {{"example.dta", MkExample}, {"velocity.dta", MkVelocity}, {"empty.dta", MkEmpty}};
    for (const auto &seed : seeds)
    {
        Catalogue cat;
        seed.make(&cat);
        std::string path = std::string(argv[1]) + "/" + seed.file;
        if (StoreCatalogueFile(&cat, 0, path.c_str()) != 0)
        {
            fprintf(stderr, "fuzz_make_corpus: cannot write %s\n", path.c_str());
            ReleaseCatalogue(&cat);
            return 1;
        }
    }
    return 0;
}
