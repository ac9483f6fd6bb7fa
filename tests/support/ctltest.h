// Control tests: the window system started on the headless backend, an owner window that
// records what its controls tell it, and helpers to read the record.
#pragma once

#include "wininternal.h"
#include "pmdrive.h"
#include "pmheadless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct CtlEvent                 // one message the owner received
{
    ULONG  msg;                 // WM_CONTROL, WM_COMMAND, WM_SYSCOMMAND, WM_HELP, WM_CHAR
    USHORT id;                  // control or command id (WM_CHAR: the KC_ flags)
    USHORT code;                // notification (WM_CHAR: the VK_ key; WM_COMMAND: the source)
    ULONG  state;               // BN_PAINT: fsState; WM_CHAR: the character
    bool   posted;              // came through the queue rather than WinSendMsg
};

// "WM_CONTROL(1, BN_PAINT, 0x0100) sent" and the like, for failure messages.
std::string CtlEventText(const CtlEvent &e);
std::string CtlEventsText(const std::vector<CtlEvent> &events);

class CtlTest : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // A child of the owner window, owned by it; x, y in the owner's pixels.
    HWND Create(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id);
    // Dispatches what is queued, paints and presents.
    void Run();
    // The events recorded since the last call, then forgets them.
    std::vector<CtlEvent> Take();
    // Only the events of one message (and, for WM_CONTROL, one notification code).
    std::vector<CtlEvent> Take(ULONG msg, USHORT code = 0xFFFF);
    // The desktop point of a window point.
    POINTL OnDesktop(HWND hwnd, LONG x, LONG y);
    // A key press (and release unless pressOnly) delivered straight to a window, as the
    // core would deliver it from the keyboard.
    void SendKey(HWND hwnd, USHORT vk, USHORT mods = 0, bool release = true);
    void SendChar(HWND hwnd, UCHAR ch, USHORT mods = 0);

    HAB  hab = NULLHANDLE;
    HMQ  hmq = NULLHANDLE;
    HWND owner = NULLHANDLE;    // a top-level window at (100, 100), 400 by 300
};
