// The names the main window's controls are read out by: a term button's unit and power, a
// form button's factors, the type button's type, each cut to its buffer.
#include <gtest/gtest.h>

#include <string>

#include "ui.h"
#include "ui_catalogue.h"

class SpokenNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kilo = u.AddPrefix("kilo", "k");
        length = u.AddType("L", {"Length", "Distance"});
        u.AddUnit(length, "metre", "m");
        time = u.AddType("T", {"Time"});
        u.AddUnit(time, "second", "s");
        area = u.AddType("A");                      // no display name: its symbol stands in
        velocity = u.AddType("V", {"Velocity"});
        u.AddDerivation(velocity, {{length, 1}, {time, -1}});
        u.AddDerivation(velocity, {{time, -1}});
        u.AddDerivation(velocity, {{length, 2}, {area, 1}, {time, -2}, {length, -1}});
        u.AddDerivation(velocity, {});
        cat = u.Finish();
    }

    std::string Unit(USHORT side, int16_t type, UnitRef ref, int16_t exponent, size_t size = SPOKEN_NAME_SIZE)
    {
        char out[SPOKEN_NAME_SIZE] = "";
        FormatUnitSpokenName(out, size, side, cat, ref, &cat->types[type], exponent);
        return out;
    }

    std::string Form(USHORT side, int derivation)
    {
        char out[SPOKEN_NAME_SIZE] = "";
        const Derivation *d = derivation < 0 ? nullptr : &cat->types[velocity].derivations[derivation];
        FormatFormSpokenName(out, sizeof out, side, cat, d, "Root");
        return out;
    }

    UiCatalogue u;
    Catalogue *cat = nullptr;
    int16_t kilo = 0, length = 0, time = 0, area = 0, velocity = 0;
};

TEST_F(SpokenNamesTest, ATermButtonIsReadAsItsUnitAndPower)
{
    struct Row
    {
        const char *name;
        std::string got, want;
    };
    const Row rows[] = {
        {"source, first power", Unit(0, length, {kilo, 0}, 1), "Source unit: kilometre"},
        {"root unit", Unit(0, length, {-1, 0}, 0), "Source unit: metre"},
        {"target, minus one", Unit(1, time, {-1, 0}, -1), "Target unit: second, power minus one"},
        {"square", Unit(1, length, {-1, 0}, 2), "Target unit: metre, power two"},
        {"past the words", Unit(0, time, {-1, 0}, -15), "Source unit: second, power minus 15"},
        {"no unit", Unit(0, length, {-1, -1}, 1), "Source unit: none"},
        {"cut to the buffer", Unit(0, length, {kilo, 0}, 1, 16), "Source unit: ki"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.want);
    }
}

TEST_F(SpokenNamesTest, AFormButtonIsReadAsItsFactors)
{
    EXPECT_EQ(Form(0, 0), "Source form: Length per Time");
    EXPECT_EQ(Form(1, 1), "Target form: one per Time");
    // each half from the last stored term, as the caption writes it
    EXPECT_EQ(Form(0, 2), "Source form: A times Length, power two per Length times Time, power two");
    EXPECT_EQ(Form(0, 3), "Source form: Root");
    EXPECT_EQ(Form(1, -1), "Target form: Root");
}

TEST_F(SpokenNamesTest, TheTypeButtonIsReadAsTheTypesShownName)
{
    char out[SPOKEN_NAME_SIZE];
    cat->types[length].currentName = 1;
    FormatTypeSpokenName(out, sizeof out, &cat->types[length]);
    EXPECT_STREQ(out, "Quantity type: Distance");
    FormatTypeSpokenName(out, sizeof out, &cat->types[area]);
    EXPECT_STREQ(out, "Quantity type: A");
}
