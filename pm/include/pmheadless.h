// Controls of the headless (in-memory) backend, for tests and scripted runs.
#pragma once

#include <cstdint>
#include "pmbackend.h"

// Desktop size for the next WinInitialize (default 1024 by 768).
void HeadlessConfigure(int32_t desktopWidth, int32_t desktopHeight);

// Called when the window system waits for input and the backend's event queue is empty.
// The hook may post events or advance the clock and return 1; returning 0 means there is
// no more input: the wait then delivers PMEV_QUIT. Null removes the hook.
typedef int (*HEADLESSIDLEHOOK)(void *context);
void HeadlessSetIdleHook(HEADLESSIDLEHOOK hook, void *context);

void     HeadlessPostEvent(const PMEVENT *ev);       // queued in order
void     HeadlessAdvanceClock(uint32_t ms);          // the virtual clock moves only here
uint64_t HeadlessClock(void);
void     HeadlessSetPointer(int32_t x, int32_t y);   // desktop pixels, lower-left origin

void        HeadlessSetClipboard(const char *utf8);
const char *HeadlessClipboard(void);                 // "" when empty
void        HeadlessSetPrimary(const char *utf8);    // the text last selected, as the clipboard
const char *HeadlessPrimary(void);                   // "" when empty
uint32_t    HeadlessAlarmCount(void);                // alarms sounded since start

// The surface's framebuffer as last presented (null if unknown); rows top first.
const uint32_t *HeadlessSurfacePixels(PMSURFACE s, int32_t *width, int32_t *height);
int  HeadlessSurfaceVisible(PMSURFACE s);
const char *HeadlessSurfaceTitle(PMSURFACE s);
// The surface's icon as last set: its number of sizes, and one of them (ARGB, rows top first;
// null when the index is out of range).
int32_t         HeadlessSurfaceIconCount(PMSURFACE s);
const uint32_t *HeadlessSurfaceIcon(PMSURFACE s, int32_t index, int32_t *width, int32_t *height);
int  HeadlessSurfaceKind(PMSURFACE s);              // PMSK_ it was made as; -1 if unknown
// PNG snapshots: one surface, or the whole desktop with the visible surfaces in z-order.
// 0 on success.
int  HeadlessSnapshotSurface(PMSURFACE s, const char *pngPath);
int  HeadlessSnapshotDesktop(const char *pngPath);
