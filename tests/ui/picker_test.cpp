// The list picker and its three pickers, run modally on the headless backend: the rows in
// sorted order, the preselection, type-ahead, Enter, Escape and a click beside the list,
// and the choices written back into the catalogue.
#include "ui.h"
#include "pmheadless.h"
#include "ui_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern const DLGTEMPLATE DlgPickerTemplate;

static const RESDIALOG PickerDialogs[] = {{DLG_PICKER, &DlgPickerTemplate}};
// Only the dialog table is filled; the 1 is its length and has to grow with PickerDialogs.
static const PMRESOURCES PickerResources = {nullptr, 0, nullptr, 0, PickerDialogs, 1,
                                            nullptr, 0, nullptr, 0, nullptr, 0};

// What the script saw of the picker: its rows once, and the selected row at every step.
struct PickerSeen
{
    std::vector<std::string> rows;
    std::vector<std::string> selected;  // before each step
    std::string              title;     // of the active window at the first step
    // Counts the runs of the hook. 0 means that no modal loop waited, which is how tests below
    // prove that no dialog was opened.
    int                      calls = 0;
};

typedef std::function<void(HWND dlg)> PickerStep;

// Shared between Run, which fills in the steps, and PickerHook, which moves next forward and fills
// seen.
struct PickerScript
{
    std::vector<PickerStep> steps;
    size_t                  next = 0;
    PickerSeen              seen;
};

static std::string ListText(HWND list, LONG index)
{
    char text[256] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
    return text;
}

// Each time the modal loop waits, the script records what the dialog shows and posts the
// input of its next step.
static int PickerHook(void *context)
{
    PickerScript *script = (PickerScript *)context;
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    // A window without this control, such as the unit picker's warning box, gives a null list: its
    // title is still taken, but rows and selected stay empty.
    HWND list = WinWindowFromID(active, ID_PICKER_LIST);
    PickerSeen &seen = script->seen;
    if (seen.calls++ == 0)
    {
        char title[128] = {};
        WinQueryWindowText(active, sizeof title, title);
        seen.title = title;
        LONG count = list ? (LONG)LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)) : 0;
        for (LONG i = 0; i < count; i++)
            seen.rows.push_back(ListText(list, i));
    }
    if (list)
    {
        // The selection is read before the step acts, so selected[i] is what step i found, and its
        // effect shows in selected[i + 1]. No selection comes back as -1, which the SHORT cast
        // keeps negative.
        SHORT sel = (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
        seen.selected.push_back(sel < 0 ? "<none>" : ListText(list, sel));
    }
    if (script->next >= script->steps.size())
        return 0;
    script->steps[script->next++](active);
    return 1;
}

static void PostKey(USHORT vk)
{
    PMEVENT ev = {};
    ev.type = PMEV_KEYDOWN;
    ev.vk = vk;
    HeadlessPostEvent(&ev);
    ev.type = PMEV_KEYUP;
    HeadlessPostEvent(&ev);
}

static void PostChar(char ch)
{
    PMEVENT ev = {};
    ev.type = PMEV_CHAR;
    ev.ch = (UCHAR)ch;
    HeadlessPostEvent(&ev);
}

static const PickerStep ENTER = [](HWND) { PostKey(VK_NEWLINE); };
static const PickerStep ESCAPE = [](HWND) { PostKey(VK_ESC); };
static PickerStep Type(char ch)
{
    return [ch](HWND) { PostChar(ch); };
}

class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resources are set before the window system starts, and TearDown withdraws them after
        // it has ended. The owner gets an ID_SOURCE_DERIV button because the derivation picker
        // writes the chosen label into that control.
        PmSetResources(&PickerResources);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ULONG fcf = 0;
        owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 400, 300, NULLHANDLE, HWND_TOP,
                                ID_MAIN_FRAME, &fcf, NULL);
        WinCreateWindow(owner, WC_BUTTON, "", WS_VISIBLE | BS_USERBUTTON, 10, 10, 80, 20, owner, HWND_TOP,
                        ID_SOURCE_DERIV, NULL, NULL);
    }

    void TearDown() override
    {
        // Teardown runs backwards: the hook is cleared first, then the windows go before their
        // queue, and the queue before the anchor block it was created on.
        HeadlessSetIdleHook(nullptr, nullptr);
        WinDestroyWindow(owner);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        PmSetResources(nullptr);
    }

    // Runs pick with the script's steps answering the picker; returns what it saw.
    PickerSeen Run(std::vector<PickerStep> steps, const std::function<void()> &pick)
    {
        // pick blocks in the dialog's modal loop, and the hook answers from inside it. The hook
        // holds a pointer to this local script, so it must be cleared before Run returns.
        PickerScript script;
        script.steps = std::move(steps);
        HeadlessSetIdleHook(PickerHook, &script);
        pick();
        HeadlessSetIdleHook(nullptr, nullptr);
        // Unused steps mean that the dialog closed too soon or did not open: with three steps and
        // a close after the second, next is 2 and the size is 3.
        EXPECT_EQ(script.next, script.steps.size()) << "the picker ended before its script";
        return script.seen;
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND owner = NULLHANDLE;
};

// ---- the quantity type picker

class TypePickerTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        length = fx.AddType("L", {"Length", "Distance"});
        time = fx.AddType("T", {"Time"});
        velocity = fx.AddType("V", {"Speed", "Velocity"});
        cat = fx.Finish();
        cat->currentType = velocity;
    }
    void Pick(std::vector<PickerStep> steps) { seen = Run(std::move(steps), [this] { PickQuantityType(owner, cat); }); }

    UiCatalogue fx;
    Catalogue *cat = nullptr;
    int16_t length = 0, time = 0, velocity = 0;
    PickerSeen seen;
};

// There is one row per name, not per type: 2 + 1 + 2 names give five rows, each with its type's
// symbol after the comma.
TEST_F(TypePickerTest, RowsAreSortedAndTheCurrentNameIsPreselected)
{
    Pick({ESCAPE});
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"Distance, L", "Length, L", "Speed, V", "Time, T", "Velocity, V"}));
    EXPECT_EQ(seen.selected, (std::vector<std::string>{"Speed, V"}));
    EXPECT_EQ(cat->currentType, velocity);
    EXPECT_EQ(fx.Type(velocity).currentName, 0);
}

TEST_F(TypePickerTest, TypeAheadSelectsTheFirstRowWithThatCharacter)
{
    // A release of V would move to "Velocity, V" if it counted as typing, so the selection staying
    // on Distance shows that it is ignored.
    Pick({Type('T'), Type('x'), Type('V'), Type('s'), Type('D'),
          [](HWND dlg) { WinPostMsg(dlg, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_KEYUP, 1, 0), MPFROM2SHORT('V', 0)); },
          ENTER});
    EXPECT_EQ(seen.selected, (std::vector<std::string>{
                                 "Speed, V",        // preselected
                                 "Time, T",         // after T
                                 "Distance, L",     // x begins no row: the first row
                                 "Velocity, V",     // after V
                                 "Distance, L",     // s: case matters
                                 "Distance, L",     // after D
                                 "Distance, L",     // a key release does nothing
                             }));
    EXPECT_EQ(cat->currentType, length);
    EXPECT_EQ(fx.Type(length).currentName, 1) << "Distance is the second name of Length";
}

TEST_F(TypePickerTest, EnterKeypadEnterAndAClickBesideTheListChoose)
{
    struct Row
    {
        const char *name;
        PickerStep  choose;
    };
    const Row rows[] = {
        {"Enter", ENTER},
        {"keypad Enter", [](HWND) { PostKey(VK_ENTER); }},
        {"click on the dialog beside the list",
         [](HWND dlg) { WinPostMsg(dlg, WM_BUTTON1DOWN, MPFROM2SHORT(1, 1), MPFROM2SHORT(0, 0)); }},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        // The previous row's choice is stored in the catalogue, so it is undone here. Typing V
        // then moves from Speed to Velocity, and the name index going from 0 to 1 is what shows
        // that the choice was taken.
        cat->currentType = velocity;
        fx.Type(velocity).currentName = 0;
        Pick({Type('V'), r.choose});
        EXPECT_EQ(cat->currentType, velocity);
        EXPECT_EQ(fx.Type(velocity).currentName, 1);
    }
}

TEST_F(TypePickerTest, EscapeChangesNothing)
{
    Pick({Type('T'), ESCAPE});
    EXPECT_EQ(cat->currentType, velocity);
    EXPECT_EQ(fx.Type(velocity).currentName, 0);
}

// The preselection goes by the name without the symbol. "Rate, Q" sorts before "Rate, R1", so it
// is highlighted although the current type is R1, and Enter alone moves the catalogue to Q.
TEST_F(PickerTest, ANameOfTwoTypesPreselectsTheFirstRowAndChoosesItsType)
{
    UiCatalogue fx;
    int16_t r1 = fx.AddType("R1", {"Rate"});
    int16_t q = fx.AddType("Q", {"Flow", "Rate"});
    Catalogue *cat = fx.Finish();
    cat->currentType = r1;
    PickerSeen seen = Run({ENTER}, [&] { PickQuantityType(owner, cat); });
    EXPECT_EQ(seen.selected, (std::vector<std::string>{"Rate, Q"}));
    EXPECT_EQ(cat->currentType, q);
    EXPECT_EQ(fx.Type(q).currentName, 1);
}

// The full row would be 130 + 3 = 133 characters. Cut to 127 it has no symbol left, so choosing it
// matches no type and the current one stays. The sorting is not by byte value either: 'P' (80) is
// less than 'a' (97), yet the row of a's comes before "Plain, P".
TEST_F(PickerTest, ARowCutAt127CharactersKeepsThePreviousChoice)
{
    UiCatalogue fx;
    const std::string longName(130, 'a');
    int16_t plain = fx.AddType("P", {"Plain"});
    fx.AddType("W", {longName});
    Catalogue *cat = fx.Finish();
    cat->currentType = plain;
    PickerSeen seen = Run({Type('a'), ENTER}, [&] { PickQuantityType(owner, cat); });
    ASSERT_EQ(seen.rows.size(), 2u);
    EXPECT_EQ(seen.rows[0], std::string(127, 'a')) << "the row loses its \", W\"";
    EXPECT_EQ(cat->currentType, plain);
    EXPECT_EQ(fx.Type(plain).currentName, 0);
}

TEST_F(PickerTest, ACatalogueWithoutNamesRunsNoDialog)
{
    UiCatalogue fx;
    fx.AddType("X", {});
    Catalogue *cat = fx.Finish();
    PickerSeen seen = Run({}, [&] { PickQuantityType(owner, cat); });
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(cat->currentType, 0);
}

// ---- the derivation picker

class DerivationPickerTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        length = fx.AddType("L", {"Length"});
        fx.AddUnit(length, "metre", "m");
        time = fx.AddType("T", {"Time"});
        fx.AddUnit(time, "second", "s");
        velocity = fx.AddType("V", {"Velocity"});
        fx.AddUnit(velocity, "metre per second", "mps");
        // A label puts positive powers first and negative ones in parentheses after a slash,
        // whatever order the terms are given in, so the first two derivations differ in their data
        // but not in their text.
        fx.AddDerivation(velocity, {{length, 1}, {time, -1}});   // L/(T)
        fx.AddDerivation(velocity, {{time, -1}, {length, 1}});   // also L/(T)
        fx.AddDerivation(velocity, {{length, 2}});              // L2
        unitless = fx.AddType("U", {"Unitless"});
        fx.AddDerivation(unitless, {{length, 1}});
        fx.AddDerivation(unitless, {{time, 1}});
        cat = fx.Finish();
        cat->currentType = velocity;
    }
    PickerSeen Pick(std::vector<PickerStep> steps, int16_t *index)
    {
        // The label goes to the ID_SOURCE_DERIV control whichever index is passed, so a test may
        // hand in targetDerivation and still read the result with ControlText.
        return Run(std::move(steps), [&] { PickDerivation(owner, ID_SOURCE_DERIV, cat, index); });
    }
    std::string ControlText()
    {
        char text[256] = {};
        WinQueryDlgItemText(owner, ID_SOURCE_DERIV, sizeof text, text);
        return text;
    }

    UiCatalogue fx;
    Catalogue *cat = nullptr;
    int16_t length = 0, time = 0, velocity = 0, unitless = 0;
};

TEST_F(DerivationPickerTest, TwoEqualLabelsChooseTheLowerIndex)
{
    int16_t &index = fx.Type(velocity).sourceDerivation;
    // The choice is read back by its label, and derivation 0 is the first to carry "L/(T)". Enter
    // without any movement therefore turns 1 into 0.
    index = 1;
    PickerSeen seen = Pick({ENTER}, &index);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"L/(T)", "L/(T)", "L2", "Root"}));
    EXPECT_EQ(seen.selected, (std::vector<std::string>{"L/(T)"}));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ControlText(), "L/(T)");
}

TEST_F(DerivationPickerTest, TheRootRowChoosesMinusOneAndCancelChangesNothing)
{
    int16_t &index = fx.Type(velocity).targetDerivation;
    index = 2;
    WinSetDlgItemText(owner, ID_SOURCE_DERIV, "before");
    PickerSeen seen = Pick({Type('R'), ESCAPE}, &index);
    EXPECT_EQ(seen.selected, (std::vector<std::string>{"L2", "Root"}));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(ControlText(), "before");

    Pick({Type('R'), ENTER}, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ControlText(), "Root");

    seen = Pick({ESCAPE}, &index);
    EXPECT_EQ(seen.selected, (std::vector<std::string>{"Root"})) << "-1 preselects the Root row";
}

TEST_F(DerivationPickerTest, ATypeWithoutUnitsHasNoRootRow)
{
    cat->currentType = unitless;
    int16_t &index = fx.Type(unitless).sourceDerivation;
    // -1 would select the Root row, but a type without units has none, so the highlight falls back
    // to the first row. Typing T then picks the second derivation, index 1.
    index = -1;
    PickerSeen seen = Pick({Type('T'), ENTER}, &index);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"L", "T"}));
    EXPECT_EQ(seen.selected.front(), "L") << "nothing to preselect: the first row";
    EXPECT_EQ(index, 1);
}

// ---- the unit picker

class UnitPickerTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        milli = fx.AddPrefix("milli", "m");
        kilo = fx.AddPrefix("kilo", "k");
        length = fx.AddType("L", {"Length"});
        metre = fx.AddUnit(length, "metre", "m");
        minute = fx.AddUnit(length, "minute", "min", 1);
        // milli on inch gives the symbol "min", the same as minute's own, and the read-back test
        // below depends on this clash. The extra 1 on minute keeps prefixes off that unit.
        inch = fx.AddUnit(length, "inch", "in");
        unitless = fx.AddType("U", {"Unitless"});
        cat = fx.Finish();
    }
    PickerSeen Pick(std::vector<PickerStep> steps, int16_t type, UnitRef *ref)
    {
        return Run(std::move(steps), [&] { PickUnit(owner, cat, &fx.Type(type), ref); });
    }

    UiCatalogue fx;
    Catalogue *cat = nullptr;
    int16_t milli = 0, kilo = 0, length = 0, metre = 0, minute = 0, inch = 0, unitless = 0;
};

// metre and inch take both prefixes and minute takes none: 3 plain rows and 2 x 2 prefixed ones
// make 7.
TEST_F(UnitPickerTest, OneRowPerUnitAndPerPrefixOfAUnitThatTakesThem)
{
    UnitRef ref = {-1, -1};
    PickerSeen seen = Pick({ESCAPE}, length, &ref);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"inch, in", "kiloinch, kin", "kilometre, km", "metre, m",
                                                   "milliinch, min", "millimetre, mm", "minute, min"}));
    EXPECT_EQ(seen.selected, (std::vector<std::string>{"metre, m"})) << "an unspecified unit shows unit 0";
    // Showing unit 0 is display only: after Escape the reference still says unspecified.
    EXPECT_EQ(ref.unit, -1);
}

TEST_F(UnitPickerTest, ThePreselectionFollowsTheReference)
{
    struct Row
    {
        const char *name;
        UnitRef     ref;
        const char *selected;
    };
    // A reference is {prefix, unit}, with -1 for no prefix or an unspecified unit: {0, 0} is milli
    // on metre, and {1, -1} is kilo on unit 0, shown as kilometre.
    const Row rows[] = {
        {"a unit without prefix", {-1, 2}, "inch, in"},
        {"a prefix on a unit", {0, 0}, "millimetre, mm"},
        {"a prefix on an unspecified unit: that prefix on unit 0", {1, -1}, "kilometre, km"},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        UnitRef ref = r.ref;
        PickerSeen seen = Pick({ESCAPE}, length, &ref);
        EXPECT_EQ(seen.selected, (std::vector<std::string>{r.selected}));
        EXPECT_EQ(ref.prefix, r.ref.prefix);
        EXPECT_EQ(ref.unit, r.ref.unit);
    }
}

TEST_F(UnitPickerTest, TheChosenRowIsReadBackByItsSymbols)
{
    struct Row
    {
        const char             *name;
        std::vector<PickerStep> steps;
        UnitRef                 chosen;
    };
    // A unit's own symbol is preferred to a split into prefix and unit. "kin" is no unit's symbol,
    // so it becomes k + in, {1, 2}; "min" is minute, {-1, 1}, although its row was made from milli
    // and inch, {0, 2}.
    const Row rows[] = {
        {"a prefixed row", {Type('k'), ENTER}, {1, 2}},        // kiloinch, kin
        {"a plain row", {Type('i'), ENTER}, {-1, 2}},          // inch, in
        // m selects "metre, m", the row below is "milliinch, min": its symbol text "min" is
        // minute's exact symbol, which wins.
        {"an exact symbol wins over prefix and unit",
         {Type('m'), PickerStep([](HWND) { PostKey(VK_DOWN); }), ENTER}, {-1, 1}},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        UnitRef ref = {-1, 0};
        Pick(r.steps, length, &ref);
        EXPECT_EQ(ref.prefix, r.chosen.prefix);
        EXPECT_EQ(ref.unit, r.chosen.unit);
    }
}

TEST_F(UnitPickerTest, ATypeWithoutUnitsIsRefusedWithAWarning)
{
    // Enter here dismisses the warning box, which has no list and so yields no rows. The reference
    // starts at {1, -1}, and both parts must come back unchanged.
    UnitRef ref = {1, -1};
    PickerSeen seen = Pick({ENTER}, unitless, &ref);
    EXPECT_EQ(seen.title, "Warning");
    EXPECT_TRUE(seen.rows.empty());
    EXPECT_EQ(ref.prefix, 1);
    EXPECT_EQ(ref.unit, -1);
}

TEST_F(PickerTest, AUnitPickerOfMoreThan32767RowsIsRefused)
{
    UiCatalogue fx;
    // One unit with 32767 prefixes gives 32767 prefixed rows and 1 plain one, 32768 in all, one
    // more than a signed 16-bit count can hold. This refusal is silent: calls stays 0, so not even
    // a warning box waits for input.
    for (int i = 0; i < 32767; i++)
    {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'p');
        fx.AddPrefix(name, name);
    }
    int16_t type = fx.AddType("L", {"Length"});
    fx.AddUnit(type, "metre", "m");
    Catalogue *cat = fx.Finish();
    UnitRef ref = {-1, 0};
    PickerSeen seen = Run({}, [&] { PickUnit(owner, cat, &fx.Type(type), &ref); });
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(ref.unit, 0);
}
