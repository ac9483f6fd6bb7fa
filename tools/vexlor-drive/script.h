// vexlor-drive scripts: one command a line, read before the program starts.
#pragma once

#include <string>
#include <vector>

#include "pmdef.h"

enum DriveKind
{
    DRV_CLICK,              // click ID
    DRV_CLICK_AT,           // click-at X Y
    DRV_CLICK_ROW,          // click-row "TEXT"
    DRV_KEY,                // key [CTRL+][SHIFT+][ALT+]NAME
    DRV_TYPE,               // type "TEXT"
    DRV_WAIT,               // wait MS
    DRV_EXPECT,             // expect ID "TEXT"
    DRV_EXPECT_TITLE,       // expect-title "TEXT"
    DRV_EXPECT_CLIPBOARD,   // expect-clipboard "TEXT"
    DRV_CLIPBOARD,          // clipboard "TEXT"
    DRV_PRINT,              // print ID
    DRV_SHOT,               // shot FILE.png
    DRV_WHEEL,              // wheel X Y [SHIFT+]UP|DOWN|LEFT|RIGHT [NOTCHES]
    DRV_EXPECT_FOCUS,       // expect-focus ID: the control of the active window with the keyboard
};

struct DriveCommand
{
    DriveKind           kind;
    int                 line;       // 1-based line of the script
    std::vector<USHORT> ids;        // a control id, or a path of ids "1/256"
    LONG                x, y;       // click-at, wheel; wait: x is the time in ms
    LONG                wheelX, wheelY; // wheel: notches right and up (negative: left, down)
    USHORT              vk, mods;   // key
    std::string         utf8;       // the quoted text as written
    std::string         cp437;      // the same text in code page 437
};

// Reads the script at path. On failure returns 1 with a message naming the line in error.
int ReadDriveScript(const char *path, std::vector<DriveCommand> *out, std::string *error);
