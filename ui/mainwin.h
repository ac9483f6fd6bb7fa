// What the main routine learns from the main window's initialisation.
#pragma once

#include "pm.h"

// TRUE when the last WM_INITDLG of the main window found no usable catalogue (the data
// file missing or not a catalogue, or no memory for the record). The window has then
// destroyed itself, so that WinLoadDlg gives no window.
BOOL ConverterStartFailed(void);

// Where the last initialisation looked for the data file and why each place failed, one
// line per place ("the current folder: not found."), code page 437; "" after a good start.
const char *ConverterStartReport(void);
