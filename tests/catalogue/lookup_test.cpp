#include "catalogue_test_support.h"

#include <cstring>

namespace {

// Catalogue records built in place for the lookups; every text is a literal.
struct LookupCatalogue
{
    Unit lengthUnits[2] = {{(char *)"metre", (char *)"m", 1, 0, 0, 0, nullptr},
                           {(char *)"minute", (char *)"min", 60, 0, 1, 0, nullptr}};
    // A lower unit index wins over a lower prefix index: "kxs" is k + xs before kx + s.
    Unit orderUnits[2] = {{(char *)"ex-second", (char *)"xs", 1, 0, 0, 0, nullptr},
                          {(char *)"second", (char *)"s", 1, 0, 0, 0, nullptr}};
    // "km" is both the symbol of unit 1 and k + m.
    Unit exactUnits[2] = {{(char *)"metre", (char *)"m", 1, 0, 0, 0, nullptr},
                          {(char *)"kilometre", (char *)"km", 1000, 0, 0, 0, nullptr}};
    Unit emptyUnits[2] = {{(char *)"one", (char *)"1", 1, 0, 0, 0, nullptr},
                          {(char *)"unity", (char *)"", 1, 0, 0, 0, nullptr}};
    Unit fixedUnits[1] = {{(char *)"metre", (char *)"m", 1, 0, 1, 0, nullptr}};
    Prefix prefixes[3] = {{(char *)"milli", (char *)"m", 1e-3},
                          {(char *)"kilo", (char *)"k", 1e3},
                          {(char *)"kilo-ex", (char *)"kx", 1}};
    char *lengthNames[3] = {(char *)"Length", (char *)"Distance", (char *)"Length"};
    QuantityType types[6] = {};
    Catalogue cat = {};
    Catalogue noPrefixes = {};

    LookupCatalogue()
    {
        Unit *units[] = {lengthUnits, orderUnits, exactUnits, emptyUnits, nullptr, fixedUnits};
        int16_t counts[] = {2, 2, 2, 2, 0, 1};
        const char *symbols[] = {"L", "X", "L", "E", "N", "F"};   // "L" twice: the first wins
        for (int i = 0; i < 6; i++)
        {
            types[i].symbol = (char *)symbols[i];
            types[i].units = units[i];
            types[i].unitCount = counts[i];
        }
        types[0].names = lengthNames;
        types[0].nameCount = 3;
        cat = {6, types, 0, 3, prefixes, {}, nullptr, nullptr};
        noPrefixes = {6, types, 0, 0, nullptr, {}, nullptr, nullptr};
    }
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
        {"exact symbol of a noPrefix unit", &lc.cat, 0, "min", {-1, 1}},
        {"milli metre", &lc.cat, 0, "mm", {0, 0}},
        {"kilo metre", &lc.cat, 0, "km", {1, 0}},
        {"prefix before a noPrefix unit", &lc.cat, 0, "kmin", {-1, -1}},
        {"exact symbol also readable as prefix", &lc.cat, 0, "m", {-1, 0}},
        {"unknown text", &lc.cat, 0, "furlong", {-1, -1}},
        {"prefix alone", &lc.cat, 0, "k", {-1, -1}},
        {"case matters", &lc.cat, 0, "KM", {-1, -1}},
        {"lower unit index wins", &lc.cat, 1, "kxs", {1, 0}},
        {"exact symbol wins over prefix reading", &lc.cat, 2, "km", {-1, 1}},
        {"empty text finds the empty symbol", &lc.cat, 3, "", {-1, 1}},
        {"empty text without an empty symbol", &lc.cat, 0, "", {-1, -1}},
        {"prefix plus empty symbol", &lc.cat, 3, "k", {1, 1}},
        {"type without units", &lc.cat, 4, "m", {-1, -1}},
        {"noPrefix unit with a prefix", &lc.cat, 5, "km", {-1, -1}},
        {"no prefixes: exact symbol", &lc.noPrefixes, 0, "min", {-1, 1}},
        {"no prefixes: prefix reading", &lc.noPrefixes, 0, "km", {-1, -1}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        UnitRef r = ParseUnitText(row.cat, &lc.types[row.type], row.text);
        EXPECT_EQ(r.prefix, row.expected.prefix);
        EXPECT_EQ(r.unit, row.expected.unit);
    }
}

TEST(FindQuantityType, FirstEqualSymbolWins)
{
    LookupCatalogue lc;
    EXPECT_EQ(FindQuantityType(&lc.cat, "L"), 0);      // types 0 and 2 share the symbol
    EXPECT_EQ(FindQuantityType(&lc.cat, "F"), 5);
    EXPECT_EQ(FindQuantityType(&lc.cat, "l"), -1);
    EXPECT_EQ(FindQuantityType(&lc.cat, "L "), -1);
    EXPECT_EQ(FindQuantityType(&lc.cat, ""), -1);

    Catalogue none = {0, nullptr, -1, 0, nullptr, {}, nullptr, nullptr};
    EXPECT_EQ(FindQuantityType(&none, "L"), -1);
}

TEST(FindTypeName, FirstEqualNameWins)
{
    LookupCatalogue lc;
    EXPECT_EQ(FindTypeName(&lc.types[0], "Length"), 0);
    EXPECT_EQ(FindTypeName(&lc.types[0], "Distance"), 1);
    EXPECT_EQ(FindTypeName(&lc.types[0], "Dist"), -1);
    EXPECT_EQ(FindTypeName(&lc.types[1], "Length"), -1);   // a type without names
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
