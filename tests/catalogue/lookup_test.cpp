#include "catalogue_test_support.h"

#include <cstring>

namespace {

// The catalogue of the lookups: six types under three prefixes, and the same types without
// prefixes.
struct LookupCatalogue
{
    CatalogueBuilder b;
    Catalogue *cat = nullptr;
    Catalogue noPrefixes = {};              // shares cat's types; never released

    LookupCatalogue()
    {
        b.AddPrefix("milli", "m", 1e-3);
        b.AddPrefix("kilo", "k", 1e3);
        b.AddPrefix("kilo-ex", "kx", 1);
        int16_t length = b.AddType("L", {"Length", "Distance", "Length"});   // "L" twice: the first wins
        b.AddUnit(length, "metre", "m", 1, 0, 0);
        b.AddUnit(length, "minute", "min", 60, 0, 1);
        // A lower unit index wins over a lower prefix index: "kxs" is k + xs before kx + s.
        int16_t order = b.AddType("X");
        b.AddUnit(order, "ex-second", "xs", 1, 0, 0);
        b.AddUnit(order, "second", "s", 1, 0, 0);
        // "km" is both the symbol of unit 1 and k + m.
        int16_t exact = b.AddType("L");
        b.AddUnit(exact, "metre", "m", 1, 0, 0);
        b.AddUnit(exact, "kilometre", "km", 1000, 0, 0);
        int16_t empty = b.AddType("E");
        b.AddUnit(empty, "one", "1", 1, 0, 0);
        b.AddUnit(empty, "unity", "", 1, 0, 0);
        b.AddType("N");
        int16_t fixed = b.AddType("F");
        b.AddUnit(fixed, "metre", "m", 1, 0, 1);
        cat = b.Finish();
        noPrefixes = *cat;
        noPrefixes.prefixCount = 0;
        noPrefixes.prefixes = nullptr;
    }
    const QuantityType *Type(int i) const { return &cat->types[i]; }
};

TEST(ParseUnitText, ReadsExactSymbolsThenPrefixPlusSymbol)
{
    LookupCatalogue lc;
    struct Row
    {
        const char *name;
        const Catalogue *cat;
        int type;
        const char *text;
        UnitRef expected;
    } rows[] = {
        {"exact symbol of a noPrefix unit", lc.cat, 0, "min", {-1, 1}},
        {"milli metre", lc.cat, 0, "mm", {0, 0}},
        {"kilo metre", lc.cat, 0, "km", {1, 0}},
        {"prefix before a noPrefix unit", lc.cat, 0, "kmin", {-1, -1}},
        {"exact symbol also readable as prefix", lc.cat, 0, "m", {-1, 0}},
        {"unknown text", lc.cat, 0, "furlong", {-1, -1}},
        {"prefix alone", lc.cat, 0, "k", {-1, -1}},
        {"case matters", lc.cat, 0, "KM", {-1, -1}},
        {"lower unit index wins", lc.cat, 1, "kxs", {1, 0}},
        {"exact symbol wins over prefix reading", lc.cat, 2, "km", {-1, 1}},
        {"empty text finds the empty symbol", lc.cat, 3, "", {-1, 1}},
        {"empty text without an empty symbol", lc.cat, 0, "", {-1, -1}},
        {"prefix plus empty symbol", lc.cat, 3, "k", {1, 1}},
        {"type without units", lc.cat, 4, "m", {-1, -1}},
        {"noPrefix unit with a prefix", lc.cat, 5, "km", {-1, -1}},
        {"no prefixes: exact symbol", &lc.noPrefixes, 0, "min", {-1, 1}},
        {"no prefixes: prefix reading", &lc.noPrefixes, 0, "km", {-1, -1}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        UnitRef r = ParseUnitText(row.cat, lc.Type(row.type), row.text);
        EXPECT_EQ(r.prefix, row.expected.prefix);
        EXPECT_EQ(r.unit, row.expected.unit);
    }
}

TEST(FindQuantityType, FirstEqualSymbolWins)
{
    LookupCatalogue lc;
    EXPECT_EQ(FindQuantityType(lc.cat, "L"), 0);      // types 0 and 2 share the symbol
    EXPECT_EQ(FindQuantityType(lc.cat, "F"), 5);
    EXPECT_EQ(FindQuantityType(lc.cat, "l"), -1);
    EXPECT_EQ(FindQuantityType(lc.cat, "L "), -1);
    EXPECT_EQ(FindQuantityType(lc.cat, ""), -1);

    Catalogue none = {0, nullptr, -1, 0, nullptr, {}, nullptr, nullptr};
    EXPECT_EQ(FindQuantityType(&none, "L"), -1);
}

TEST(FindTypeName, FirstEqualNameWins)
{
    LookupCatalogue lc;
    EXPECT_EQ(FindTypeName(lc.Type(0), "Length"), 0);
    EXPECT_EQ(FindTypeName(lc.Type(0), "Distance"), 1);
    EXPECT_EQ(FindTypeName(lc.Type(0), "Dist"), -1);
    EXPECT_EQ(FindTypeName(lc.Type(1), "Length"), -1);   // a type without names
}

TEST(ReleaseCatalogue, FreesOnlyWhatExists)
{
    // Types with no names, derivations or units, a derivation with no terms, a unit with no
    // aux records: LeakSanitizer and AddressSanitizer check that all of it, and nothing
    // more, is freed.
    TCatalogue c;
    c.types.resize(2);
    c.types[0].symbol = "A";
    c.types[1].symbol = "B";
    c.types[1].derivations.resize(1);
    c.types[1].units = {MakeUnit("u", "u")};
    Catalogue cat;
    BuildCatalogue(c, &cat);
    ReleaseCatalogue(&cat);
    EXPECT_EQ(cat.typeCount, 2);                // counts are not reset
    EXPECT_EQ(cat.types, nullptr);
    ReleaseCatalogue(&cat);                     // a second release frees nothing twice

    Catalogue empty = {0, nullptr, -1, 0, nullptr, {}, nullptr, nullptr};
    ReleaseCatalogue(&empty);
}

} // namespace
