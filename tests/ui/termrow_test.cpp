// The term button rows: placement of the buttons, the "1" and the bar for the Root form
// and for derivations with numerator and denominator terms, unit normalising, and the
// identifiers of two sides laid out one after the other.
#include "ui.h"
#include "labels.h"
#include "pmheadless.h"
#include "ui_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Row areas in pixels: the source at (200, 100) and the target at (200, 20), both 54 high,
// so that the row height is 26.
static const LONG AREA_X = 200, SOURCE_Y = 100, TARGET_Y = 20, AREA_CX = 248, AREA_CY = 54;
static const LONG H = AREA_CY / 2 - 1;

struct Placed                   // where a window is, in the main window
{
    bool visible;
    LONG x, y, cx, cy;
};

// Two hidden windows are equal wherever they lie, because a layout that hides a window need not
// move it. Position and size count only when both are visible.
static bool operator==(const Placed &a, const Placed &b)
{
    if (a.visible != b.visible)
        return false;
    return !a.visible || (a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy);
}

// Lets a failed comparison print the two placements in words instead of raw bytes.
static std::ostream &operator<<(std::ostream &os, const Placed &p)
{
    if (!p.visible)
        return os << "hidden";
    return os << "(" << p.x << ", " << p.y << ") " << p.cx << " by " << p.cy;
}

class TermRowTest : public ::testing::Test
{
protected:
    // Only the window system and the catalogue are set up here. A test that lays out buttons calls
    // MakeWindow itself, so window may still be null in TearDown.
    void SetUp() override
    {
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        BuildCatalogue();
    }

    void TearDown() override
    {
        if (window)
            WinDestroyWindow(window);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // Length (m, km), Time (s), Mass (kg), and types expressed through them; Unitless has
    // no units of its own.
    void BuildCatalogue()
    {
        // Units are numbered within their type in the order they are added, so metre is unit 0 of
        // Length and kilometre unit 1.
        length = fx.AddType("L", {"Length"});
        fx.AddUnit(length, "metre", "m");
        fx.AddUnit(length, "kilometre", "km");
        time = fx.AddType("T", {"Time"});
        fx.AddUnit(time, "second", "s");
        mass = fx.AddType("M", {"Mass"});
        fx.AddUnit(mass, "kilogram", "kg");
        unitless = fx.AddType("U", {"Unitless"});
        derived = fx.AddType("D", {"Derived"});
        // A UnitRef holds the prefix and then the unit, with -1 for none. The three values are
        // equal; the type in each term decides whether unit 0 means m, s or kg.
        const UnitRef m = {-1, 0}, s = {-1, 0}, kg = {-1, 0};
        // A term gives the type, the exponent and one unit for each side. The order of the terms
        // matters, since the button identifiers follow it.
        velocity = fx.AddDerivation(derived, {{length, 1, m, m}, {time, -1, s, s}});
        frequency = fx.AddDerivation(derived, {{time, -1, s, s}});
        area = fx.AddDerivation(derived, {{length, 2, m, m}});
        force = fx.AddDerivation(derived, {{mass, 1, kg, kg}, {length, 1, m, m}, {time, -2, s, s}});
        zero = fx.AddDerivation(derived, {{length, 1, m, m}, {time, 0, s, s}});
        // Both terms leave their units out, which makes them unspecified. Length has a unit to
        // fall back on and Unitless has none, so one derivation covers both outcomes.
        unspecified = fx.AddDerivation(derived, {{length, 1}, {unitless, -1}});
        empty = fx.AddDerivation(derived, {});
        cat = fx.Finish();
        // The Root form takes its type from here, which is why the Root cases expect a button as
        // wide as "m".
        cat->currentType = length;
    }

    // A main window with the two row areas, the "1"s and the bars, as the main window's
    // template has them: the "1"s hidden, the bars shown.
    void MakeWindow()
    {
        // The areas are created without WS_VISIBLE and serve only as rectangles to lay out in. The
        // "1"s and the bars start at (0, 0) with small sizes, so an expected place can only come
        // from the layout.
        ULONG fcf = 0;
        window = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 500, 200, NULLHANDLE, HWND_TOP,
                                 ID_MAIN_FRAME, &fcf, NULL);
        ASSERT_NE(window, NULLHANDLE);
        Child(WC_STATIC, "", SS_TEXT, AREA_X, SOURCE_Y, AREA_CX, AREA_CY, ID_SOURCE_AREA);
        Child(WC_STATIC, "", SS_TEXT, AREA_X, TARGET_Y, AREA_CX, AREA_CY, ID_TARGET_AREA);
        Child(WC_BUTTON, "1", BS_USERBUTTON, 0, 0, 10, 10, ID_SOURCE_ONE);
        Child(WC_BUTTON, "1", BS_USERBUTTON, 0, 0, 10, 10, ID_TARGET_ONE);
        Child(WC_STATIC, "", WS_VISIBLE | SS_FGNDFRAME, 0, 0, 10, 1, ID_SOURCE_BAR);
        Child(WC_STATIC, "", WS_VISIBLE | SS_FGNDFRAME, 0, 0, 10, 1, ID_TARGET_BAR);
    }

    // A failed ASSERT leaves only this helper, not the test that called MakeWindow; the failure is
    // still recorded.
    void Child(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id)
    {
        ASSERT_NE(WinCreateWindow(window, cls, text, style, x, y, cx, cy, window, HWND_TOP, id, NULL, NULL),
                  NULLHANDLE);
    }

    // A window that does not exist is reported as not visible, so it compares equal to a hidden
    // one. A test that must tell them apart looks the window up by its identifier.
    Placed Where(USHORT id)
    {
        HWND h = WinWindowFromID(window, id);
        SWP swp = {};
        if (!h || !WinQueryWindowPos(h, &swp))
            return {false, -1, -1, -1, -1};
        return {WinIsWindowVisible(h) != FALSE, swp.x, swp.y, swp.cx, swp.cy};
    }

    // The width the layout gives a label, measured the same way.
    LONG Width(UnitRef ref, int16_t type, int16_t exponent)
    {
        char label[LABEL_SIZE];
        FormatTermLabel(label, ref, cat->prefixes, cat->types[type].units, exponent);
        return (SHORT)(QueryTwoPartLabelWidth(window, label) & 0xFFFF);
    }

    UiCatalogue fx;
    Catalogue *cat = nullptr;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND window = NULLHANDLE;
    int16_t length = 0, time = 0, mass = 0, unitless = 0, derived = 0;
    // These are indexes of derivations within the type derived, not types of their own.
    int16_t velocity = 0, frequency = 0, area = 0, force = 0, zero = 0, unspecified = 0, empty = 0;
};

// Side 0 is the source and side 1 the target. firstId goes to the first stored term, and later
// terms take the identifiers after it.
struct LayoutCall               // one LayoutTermButtons call; derivation -1: the Root form
{
    int16_t derivation;
    USHORT  side;
    USHORT  firstId;
};

struct LayoutCase
{
    std::string             name;
    std::vector<LayoutCall> calls;
    std::vector<std::pair<USHORT, Placed>> windows;   // every window checked, by id
};

TEST_F(TermRowTest, ButtonsTheOneAndTheBarArePlacedAsAFraction)
{
    MakeWindow();
    const UnitRef none = {-1, -1}, unit0 = {-1, 0};
    // Expected places are built from measured widths, so the cases hold for whatever font is in
    // use. The exponent is part of the label: m2 and s2 carry a superscript, while s and s0 are
    // expected to be equally wide.
    const LONG m = Width(unit0, length, 1), s = Width(unit0, time, -1), kg = Width(unit0, mass, 1);
    const LONG m2 = Width(unit0, length, 2), s2 = Width(unit0, time, -2), s0 = Width(unit0, time, 0);
    const LONG blank = Width(none, unitless, -1);
    // The real font decides the widths; the cases below assume only these orders.
    ASSERT_GT(m, s);
    // These orders decide which row is flush left and which is centred. If s were wider than m,
    // the velocity case would have to centre the numerator instead.
    ASSERT_GT(kg + m, s2);
    ASSERT_EQ(s0, s);
    // For the source, numY is 100 + 26 + 3 = 129 and aloneY is 100 + 13 = 113. The denominator
    // fills 100 to 125 and the bar lies at numY - 2 = 127, with one free pixel on either side of
    // it. y grows upwards, so the numerator has the larger value.
    const LONG numY = SOURCE_Y + H + 3, aloneY = SOURCE_Y + H / 2;
    const Placed hidden = {false, 0, 0, 0, 0};

    // Identifiers follow the stored order whichever row a term lands in. For kg m/s2 the terms are
    // 1038 kg, 1039 m and 1040 s; the numerator runs in reverse, so m starts at AREA_X and kg
    // follows at AREA_X + m. The case with a blank label allows either row to be the wider one,
    // since no order between blank and m is assumed.
    const LayoutCase cases[] = {
        {"velocity m/s: the wider numerator flush left, the denominator centred under it",
         {{velocity, 0, ID_FIRST_TERM}},
         {{1038, {true, AREA_X, numY, m, H}},
          {1039, {true, AREA_X + (m - s) / 2, SOURCE_Y, s, H}},
          {ID_SOURCE_ONE, hidden},
          {ID_SOURCE_BAR, {true, AREA_X, numY - 2, m, 1}}}},
        {"frequency 1/s: the 1 takes the numerator's place",
         {{frequency, 0, ID_FIRST_TERM}},
         {{1038, {true, AREA_X, SOURCE_Y, s, H}},
          {ID_SOURCE_ONE, {true, AREA_X, numY, s, H}},
          {ID_SOURCE_BAR, {true, AREA_X, numY - 2, s, 1}}}},
        {"area m2: one row, centred in the area's height, no bar",
         {{area, 0, ID_FIRST_TERM}},
         {{1038, {true, AREA_X, aloneY, m2, H}},
          {ID_SOURCE_ONE, hidden},
          {ID_SOURCE_BAR, hidden}}},
        {"kg m/s2: each row in the reverse of the stored order",
         {{force, 0, ID_FIRST_TERM}},
         {{1040, {true, AREA_X + (kg + m - s2) / 2, SOURCE_Y, s2, H}},
          {1039, {true, AREA_X, numY, m, H}},
          {1038, {true, AREA_X + m, numY, kg, H}},
          {ID_SOURCE_ONE, hidden},
          {ID_SOURCE_BAR, {true, AREA_X, numY - 2, kg + m, 1}}}},
        {"exponent 0 goes to the denominator row without a superscript",
         {{zero, 0, ID_FIRST_TERM}},
         {{1038, {true, AREA_X, numY, m, H}},
          {1039, {true, AREA_X + (m - s0) / 2, SOURCE_Y, s0, H}},
          {ID_SOURCE_BAR, {true, AREA_X, numY - 2, m, 1}}}},
        {"the Root form: one button flush left, the 1 and the bar hidden",
         {{-1, 0, ID_FIRST_TERM}},
         {{1038, {true, AREA_X, aloneY, m, H}},
          {ID_SOURCE_ONE, hidden},
          {ID_SOURCE_BAR, hidden}}},
        {"unspecified units: unit 0 where the type has one, a blank label where it has none",
         {{unspecified, 0, ID_FIRST_TERM}},
         {{1039, {true, AREA_X + (blank > m ? 0 : (m - blank) / 2), SOURCE_Y, blank, H}},
          {1038, {true, AREA_X + (blank > m ? (blank - m) / 2 : 0), numY, m, H}}}},
        {"two sides: a three-term source takes 1038 to 1040, the Root target 1041",
         {{force, 0, ID_FIRST_TERM}, {-1, 1, ID_FIRST_TERM + 3}},
         {{1038, {true, AREA_X + m, numY, kg, H}},
          {1040, {true, AREA_X + (kg + m - s2) / 2, SOURCE_Y, s2, H}},
          {1041, {true, AREA_X, TARGET_Y + H / 2, m, H}},
          {ID_SOURCE_BAR, {true, AREA_X, numY - 2, kg + m, 1}},
          {ID_TARGET_ONE, hidden},
          {ID_TARGET_BAR, hidden}}},
    };
    for (const LayoutCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Term buttons of the previous case are removed, as they would otherwise be found under
        // the same identifiers. The "1" and the bar stay, so a case that expects them hidden also
        // shows that the layout undoes what an earlier case left, such as the "1" of the frequency
        // before the area.
        for (USHORT id = ID_FIRST_TERM; id < ID_FIRST_TERM + 8; id++)
            WinDestroyWindow(WinWindowFromID(window, id));
        for (const LayoutCall &call : c.calls)
        {
            // A null derivation selects the Root form.
            Derivation *d = call.derivation < 0 ? nullptr : &fx.Deriv(derived, call.derivation);
            USHORT areaId = call.side == 0 ? ID_SOURCE_AREA : ID_TARGET_AREA;
            EXPECT_EQ(LayoutTermButtons(window, cat, d, call.side, call.firstId, areaId), 0);
        }
        for (const auto &[id, expected] : c.windows)
        {
            SCOPED_TRACE("window " + std::to_string(id));
            EXPECT_EQ(Where(id), expected);
        }
    }
}

TEST_F(TermRowTest, UnspecifiedUnitsAreNormalisedOnlyWhereTheTypeHasUnits)
{
    MakeWindow();
    Derivation *d = &fx.Deriv(derived, unspecified);
    LayoutTermButtons(window, cat, d, 0, ID_FIRST_TERM, ID_SOURCE_AREA);

    // The layout writes the normalised units back into the catalogue, so they are read from there
    // after the call.
    DerivationTerm &withUnits = fx.Term(derived, unspecified, 0), &without = fx.Term(derived, unspecified, 1);
    EXPECT_EQ(withUnits.sourceUnit.prefix, -1);
    EXPECT_EQ(withUnits.sourceUnit.unit, 0);
    EXPECT_EQ(without.sourceUnit.unit, -1);
    // The other side is left for its own layout.
    EXPECT_EQ(withUnits.targetUnit.unit, -1);

    char text[64] = {};
    WinQueryWindowText(WinWindowFromID(window, ID_FIRST_TERM), sizeof text, text);
    EXPECT_STREQ(text, "\x01m");
    WinQueryWindowText(WinWindowFromID(window, ID_FIRST_TERM + 1), sizeof text, text);
    EXPECT_STREQ(text, "") << "a label without a unit symbol";

    // The Root form normalises the side's Root unit of the current type.
    fx.Type(length).targetRootUnit = {-1, -1};
    // Only the target's unit is left unspecified. The source gets a prefix and a unit other than
    // the defaults, so that a change to the wrong side would show.
    fx.Type(length).sourceRootUnit = {0, 1};
    // The first identifier is moved up by 2, past the two buttons laid out above.
    LayoutTermButtons(window, cat, nullptr, 1, ID_FIRST_TERM + 2, ID_TARGET_AREA);
    EXPECT_EQ(fx.Type(length).targetRootUnit.unit, 0);
    EXPECT_EQ(fx.Type(length).sourceRootUnit.prefix, 0) << "a specified unit is never touched";
    EXPECT_EQ(fx.Type(length).sourceRootUnit.unit, 1);
}

TEST_F(TermRowTest, NormalizeUnitRefFillsOnlyAnUnspecifiedUnit)
{
    struct Row
    {
        const char *name;
        UnitRef     in;
        int16_t     type;
        UnitRef     out;
    };
    // In the first row the prefix 3 is dropped together with the missing unit, giving {-1, 0}: a
    // prefix means nothing without its unit. In the third row there is no unit 0 to choose, so the
    // reference stays as it was.
    const Row rows[] = {
        {"unspecified becomes unit 0 without prefix", {3, -1}, length, {-1, 0}},
        {"a specified unit keeps its prefix", {1, 1}, length, {1, 1}},
        {"a type without units leaves it unspecified", {-1, -1}, unitless, {-1, -1}},
        {"any negative unit is unspecified", {-1, -7}, time, {-1, 0}},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        // The function changes the reference in place, so each row works on a copy.
        UnitRef ref = r.in;
        NormalizeUnitRef(&ref, &cat->types[r.type]);
        EXPECT_EQ(ref.prefix, r.out.prefix);
        EXPECT_EQ(ref.unit, r.out.unit);
    }
}

TEST_F(TermRowTest, ADerivationWithoutTermsLaysOutNothing)
{
    MakeWindow();
    // The frequency layout first makes the "1" and the bar visible at known places. Both are then
    // compared in full, which hidden windows would not be.
    LayoutTermButtons(window, cat, &fx.Deriv(derived, frequency), 0, ID_FIRST_TERM, ID_SOURCE_AREA);
    Placed one = Where(ID_SOURCE_ONE), bar = Where(ID_SOURCE_BAR);
    // With the button of the first layout gone, a button found under this identifier later could
    // only come from the empty derivation.
    WinDestroyWindow(WinWindowFromID(window, ID_FIRST_TERM));

    EXPECT_EQ(LayoutTermButtons(window, cat, &fx.Deriv(derived, empty), 0, ID_FIRST_TERM, ID_SOURCE_AREA), 0);
    EXPECT_EQ(WinWindowFromID(window, ID_FIRST_TERM), NULLHANDLE);
    EXPECT_EQ(Where(ID_SOURCE_ONE), one) << "the 1 stays as the previous layout left it";
    EXPECT_EQ(Where(ID_SOURCE_BAR), bar);
}
