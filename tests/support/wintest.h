// Window-system tests: a fixture that starts the window system on the headless backend with
// the test's own resources, scripted steps for modal loops, and message-sequence checks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wininternal.h"
#include "pmheadless.h"
#include "pmdrive.h"

// Starts the window system (desktop 640 by 480 unless told) in SetUp and ends it in TearDown.
class WinTest : public ::testing::Test
{
protected:
    explicit WinTest(const PMRESOURCES *res = nullptr, LONG desktopWidth = 640, LONG desktopHeight = 480);
    void SetUp() override;
    void TearDown() override;

    HAB hab = 0;
    HMQ hmq = 0;

private:
    const PMRESOURCES *res_;
    LONG width_, height_;
};

// Steps run one per idle wait of a message loop (a modal dialog's): each step queues input
// or checks state. When the steps run out the backend has no more input and the program is
// asked to end, so a test never hangs.
typedef std::function<void()> ScriptStep;
void RunScript(std::vector<ScriptStep> steps);     // installs the idle hook; steps run later
void StopScript(void);                              // removes the hook and what is left

// ---- message sequences

enum                            // flags of an expected message
{
    MSGF_SENT     = 0x01,       // came through WinSendMsg
    MSGF_POSTED   = 0x02,       // came from the queue (posted or input)
    MSGF_OWNER    = 0x04,       // reached the owner window, not the watched window itself
    MSGF_OPTIONAL = 0x08,       // may be missing
};

// A parameter an expected message must carry; MP_ANY where its value does not matter.
typedef std::optional<MPARAM> MsgParam;
inline constexpr std::nullopt_t MP_ANY = std::nullopt;

struct MsgExpect
{
    ULONG    msg;
    ULONG    flags;             // MSGF_; neither SENT nor POSTED: either
    MsgParam mp1 = MP_ANY;      // compared whole when given
    MsgParam mp2 = MP_ANY;
};

struct MsgSeen
{
    ULONG msg;
    bool  posted;
    bool  owner;
    MPARAM mp1, mp2;
};

#define WM_TESTMARKER (WM_USER + 0x7FF)     // ends the messages of one action

// Records the messages of the watched windows (and, flagged as such, of their owner).
// Messages of no interest to sequences (WM_PAINT, mouse moves) are left out unless asked for.
struct MsgLog
{
    std::vector<MsgSeen> seen;
    bool withPaint = false;
    bool withMouseMove = false;
};
extern MsgLog g_msgLog;

// Records one message; a test's window or dialog procedure calls it first thing.
void MsgLogAdd(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool owner);
// Subclasses hwnd so that its messages are recorded (owner: flagged as the owner's).
void MsgLogWatch(HWND hwnd, bool owner);
void MsgLogClear(void);
// Sends the marker to hwnd, then checks the log up to the marker against expected (each
// message, its flags and the parameters it gives), printing both lists by name with their
// parameters on a mismatch, and clears the log.
void ExpectMessages(HWND hwnd, const std::vector<MsgExpect> &expected, const char *what);
const char *MsgName(ULONG msg);

// The pixel at (x, y) of a top-level window's framebuffer (window coordinates, lower left).
uint32_t FramePixel(HWND top, LONG x, LONG y);
