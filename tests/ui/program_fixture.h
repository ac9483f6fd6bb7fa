// Whole-program tests: a temporary directory holding a Vexlor.Dta written from a small
// catalogue, the window system started with the program's own resources, and an idle hook
// that dismisses every modal window it sees, counting them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "ui.h"
#include "ui_catalogue.h"
#include "wintest.h"

// Types of the test catalogue, by index.
enum { T_LENGTH = 0, T_TIME = 1, T_VELOCITY = 2 };
// Derivations of the velocity.
enum { D_TWO_TERMS = 0, D_THREE_TERMS = 1 };

// Length (m, km) and time (s, h) have no derivations; velocity (m/s) has L T^-1 and
// L^2 L^-1 T^-1.
inline void BuildTestCatalogue(UiCatalogue *u)
{
    u->AddPrefix("kilo", "k");
    int16_t l = u->AddType("L", {"Length"});
    u->AddUnit(l, "metre", "m");
    u->AddUnit(l, "inch", "in");
    int16_t t = u->AddType("T", {"Time"});
    u->AddUnit(t, "second", "s");
    u->AddUnit(t, "hour", "h");
    int16_t v = u->AddType("V", {"Velocity", "Speed"});
    u->AddUnit(v, "metre per second", "m/s");
    u->AddDerivation(v, {{l, 1}, {t, -1}});
    u->AddDerivation(v, {{l, 2}, {l, -1}, {t, -1}});
}

// Counts the modal windows that open over the main window and closes each with Esc.
struct ModalCounter
{
    static std::set<HWND> seen;
    static int Hook(void *)
    {
        HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        if (!active || active == MainWindowHandle)
            return 0;
        seen.insert(active);
        PmDriveKey(VK_ESC, 0);
        return 1;
    }
};
inline std::set<HWND> ModalCounter::seen;

class ProgramTest : public WinTest
{
protected:
    ProgramTest(LONG width = 1024, LONG height = 768) : WinTest(&VexlorResources, width, height) {}

    void SetUp() override
    {
        home_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "vexlor-ui-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        WinTest::SetUp();
        AppAnchorBlock = hab;
        AppMessageQueue = hmq;
        ModalCounter::seen.clear();
        HeadlessSetIdleHook(ModalCounter::Hook, nullptr);
    }

    void TearDown() override
    {
        if (MainWindowHandle)
        {
            WinSendMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
            WinDestroyWindow(MainWindowHandle);
        }
        HeadlessSetIdleHook(nullptr, nullptr);
        MainWindowHandle = AppMessageQueue = AppAnchorBlock = NULLHANDLE;
        WinTest::TearDown();
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }

    // Writes the test catalogue with the given current selections as Vexlor.Dta.
    void WriteCatalogue(int16_t type, int16_t sourceDerivation, int16_t targetDerivation)
    {
        UiCatalogue u;
        BuildTestCatalogue(&u);
        Catalogue *cat = u.Finish();
        cat->currentType = type;
        u.Type(type).sourceDerivation = sourceDerivation;
        u.Type(type).targetDerivation = targetDerivation;
        ASSERT_EQ(StoreCatalogueFile(cat, 1, CATALOGUE_FILE_NAME), 0);
    }

    // Loads the main window as the main routine does and lets it paint.
    void OpenMainWindow()
    {
        MainWindowHandle = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ConverterDlgProc, NULLHANDLE,
                                      DLG_MAIN, nullptr);
        ASSERT_NE(MainWindowHandle, NULLHANDLE);
        PmDriveRunUntilIdle();
    }

    HWND Item(ULONG id) { return WinWindowFromID(MainWindowHandle, id); }

    std::string Text(ULONG id)
    {
        char buf[256] = "";
        WinQueryWindowText(Item(id), sizeof buf, buf);
        return buf;
    }

    void Command(USHORT id)
    {
        WinSendMsg(MainWindowHandle, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        PmDriveRunUntilIdle();
    }

    // The ids of the term buttons, from 1038 as far as they run.
    int TermButtonCount()
    {
        int n = 0;
        while (WinIsWindow(hab, Item(ID_FIRST_TERM + n)))
            n++;
        return n;
    }

    std::filesystem::path home_, dir_;
};
