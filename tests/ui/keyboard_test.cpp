// The whole program used from the keyboard, on the shipped catalogue: where the focus is
// after each picker, Shift+Esc, and who has the keyboard after a window is hidden,
// minimised or closed. Each row is a vexlor-drive script; a failed check names its line.
#include <gtest/gtest.h>

#include <string>

#include "drive_fixture.h"

class KeyboardTest : public LifecycleTest
{
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        Provide("Vexlor.Dta");
        Provide("VEXLOR.HLP");
    }

    struct Row
    {
        const char *name;
        const char *script;
    };

    void RunRows(const Row *rows, size_t count)
    {
        for (size_t i = 0; i < count; i++)
        {
            SCOPED_TRACE(rows[i].name);
            DriveResult r = Drive(rows[i].script);
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, "");
        }
    }
};

// A keyboard-only run through the three pickers, chosen in and cancelled: after each the
// keyboard is back on the button that opened it, also when that was a term button that the
// refresh made anew, and the tab order is still the term buttons first.
TEST_F(KeyboardTest, EveryPickerGivesTheKeyboardBackToTheButtonThatOpenedIt)
{
    DriveResult r = Drive(R"vxs(key ENTER                       # the splash
expect-focus 1024
key SPACE                       # the quantity type picker
expect-focus 256
key ESC
expect-focus 1024
key TAB
expect-focus 1025
key TAB
expect-focus 1026
key SPACE                       # the source derivation picker, chosen in
expect-focus 256
key ENTER
expect-focus 1026
key SHIFT+TAB
key SHIFT+TAB
expect-focus 1024
key SHIFT+TAB                   # the term buttons lie at the top of the tab order: the
expect-focus 1039               # source's time unit, then its length unit above it
key SPACE                       # the time unit, cancelled
key ESC
expect-focus 1039
key SPACE                       # and chosen in: the button is made anew
type "h"
key ENTER
expect-focus 1039
key TAB
expect-focus 1024
key ENTER                       # Enter presses the focused button: the type picker
type "L"
key ENTER
expect 1024 "Length"
expect-focus 1024
key SHIFT+TAB
expect-focus 1038
key SHIFT+TAB
expect-focus 1039
key SPACE                       # the target unit of a type without derivations
type "c"
key ENTER
expect-focus 1039
type "x"                        # a character on a button does nothing, the focus stays
expect-focus 1039
key TAB
key TAB
expect-focus 1024
)vxs");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// Shift+Esc opens the system menu of the main window; in a window without one it is an Esc.
TEST_F(KeyboardTest, ShiftEscIsAnEscWhereThereIsNoSystemMenu)
{
    const Row rows[] = {
        {"it closes the splash", R"vxs(key SHIFT+ESC
expect-title "Tarnovelquimbrastone"
)vxs"},
        {"it cancels a picker", R"vxs(key ENTER
key SPACE
type "L"
key SHIFT+ESC
expect-title "Tarnovelquimbrastone"
expect 1024 "Velocity"
expect-focus 1024
)vxs"},
        {"it closes the About box, and in the main window it opens the system menu", R"vxs(key ENTER
key SHIFT+ESC                   # the system menu
key UP                          # round to its last item, About...
key ENTER
expect 1 "OK"
key SHIFT+ESC
expect-title "Tarnovelquimbrastone"
expect-focus 1024
)vxs"},
    };
    RunRows(rows, sizeof rows / sizeof rows[0]);
}

// In every order of opening a picker and showing, minimising, hiding or closing the help
// window, the next keys reach the window that should have them: the picker while it waits,
// else the main window with the focus where it was. The main window lies at the lower left
// of the 1024 by 768 desktop with its type button at (320, 280), the help window beside it
// on the right.
TEST_F(KeyboardTest, TheKeyboardPassesOnFromAWindowThatIsHiddenMinimizedOrClosed)
{
    const Row rows[] = {
        {"the help window minimised while a picker waits", R"vxs(key ENTER
key F1
click-at 320 280                # the picker
click-at 800 250                # the help window, in front again
expect-title "Tarnovelquimbrastone Help"
key ALT+SPACE
key DOWN                        # Minimize
key ENTER
expect-focus 256
type "L"
key ENTER
expect 1024 "Length"
expect-focus 1024
)vxs"},
        {"the help window closed with Alt+F4 while a picker waits", R"vxs(key ENTER
key F1
click-at 320 280
click-at 800 250
key ALT+F4
expect-focus 256
key ESC
expect-focus 1024
)vxs"},
        {"the help window hidden with Esc while a picker waits", R"vxs(key ENTER
key F1
click-at 320 280
click-at 800 250
key ESC
expect-focus 256
key ESC
expect-focus 1024
)vxs"},
        {"a picker closed while the help window shows", R"vxs(key ENTER
key F1
click-at 320 280
expect-focus 256
key ESC
expect-title "Tarnovelquimbrastone"
expect-focus 1024
)vxs"},
        {"the help window minimised, then a picker opened and closed", R"vxs(key ENTER
key TAB
key F1
key ALT+SPACE
key DOWN
key ENTER
expect-title "Tarnovelquimbrastone"
expect-focus 1025
key SHIFT+TAB
key SPACE
expect-focus 256
key ESC
expect-focus 1024
)vxs"},
        {"the About box closed while the help window shows", R"vxs(key ENTER
key F1
click-at 320 280                # the main window takes the keyboard from the help window
key ESC
key ALT+SPACE
key UP
key ENTER
expect 1 "OK"
key ESC
expect-title "Tarnovelquimbrastone"
expect-focus 1024
)vxs"},
        {"a click on the main window while a picker waits brings the picker back", R"vxs(key ENTER
key F1
click-at 320 280
click-at 800 250
click-at 100 100                # the main window, disabled while the picker waits
expect-focus 256
key ESC
expect-focus 1024
)vxs"},
    };
    RunRows(rows, sizeof rows / sizeof rows[0]);
}
