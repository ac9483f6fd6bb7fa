// The program: its main routine, dialog procedures, pickers, term rows, drawing and help.
#pragma once

#include "pm.h"
#include "catalogue.h"
#include "resid.h"

// ---- lifecycle.cpp: process-wide handles, set during start-up, 0 until set
extern HAB  AppAnchorBlock;
extern HMQ  AppMessageQueue;
extern HWND MainWindowHandle;
extern char ProductTitle[128];

int  VexlorMain(void);                              // the main routine; 0 after a normal end
BOOL ShowStringMessage(USHORT id);
[[noreturn]] void AbortStartup(USHORT id);          // 0: no message
void PublishWindowTitle(void);
// Destroys the help instance, the main window, its icon, the queue and the anchor block as a
// run ends, and sets their handles to 0.
void ShutdownProgram(void);

// ---- the program's resources (resources/)
extern const PMRESOURCES VexlorResources;

// ---- mainwin.cpp
MRESULT EXPENTRY ConverterDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- update.cpp
// Reads the source value field of dialog, runs ComputeConversion and writes the sample line
// and then the target value field.
void  UpdateConversion(HWND dialog, Catalogue *cat);

// ---- splash.cpp
MRESULT EXPENTRY SplashDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- draw.cpp: owner-drawn buttons
const RECTL *DrawBevel(HPS hps, USHORT state, const RECTL *rect);   // the process-wide inner rectangle
void  DrawTextButton(const USERBUTTON *ub);
void  DrawLabelButton(const USERBUTTON *ub);
const RECTL *DrawBitmapButton(const USERBUTTON *ub, USHORT bitmapId);
void  DrawTwoPartLabel(HPS hps, const FONTMETRICS *fm, const RECTL *rect, const char *label);
LONG  MeasureTwoPartLabel(HPS hps, const FONTMETRICS *fm, const char *label);
LONG  QueryTwoPartLabelWidth(HWND hwnd, const char *label);

// ---- termrow.cpp
int   LayoutTermButtons(HWND window, Catalogue *cat, Derivation *derivation, USHORT side,
                        USHORT firstId, USHORT areaId);     // derivation null: the Root form
void  NormalizeUnitRef(UnitRef *ref, const QuantityType *type);

// ---- spokennames.cpp: what assistive tools read the main window's controls as (code page
// 437, cut to size). side 0 is the source, 1 the target.
#define SPOKEN_NAME_SIZE 160
// The type's name as the window shows it (its current display name), else its symbol.
const char *SpokenTypeName(const QuantityType *type);
void  FormatTypeSpokenName(char *out, size_t size, const QuantityType *type);
// "Source unit: kilometre", with ", power minus one" for an exponent other than 0 and 1.
void  FormatUnitSpokenName(char *out, size_t size, USHORT side, const Catalogue *cat, UnitRef ref,
                           const QuantityType *type, int16_t exponent);
// "Source form: Length per Time"; a null derivation (the Root form) is read as caption.
void  FormatFormSpokenName(char *out, size_t size, USHORT side, const Catalogue *cat,
                           const Derivation *derivation, const char *caption);

// ---- picker.cpp
struct PickerItem
{
    const char *symbolPrefix;   // written after the ", "
    const char *symbol;         // after symbolPrefix; in a plain row, the whole row text
    const char *namePrefix;     // written first
    const char *name;           // after namePrefix
};

// A picker's row, and the text it is asked to preselect or gives back: 127 characters and
// the NUL; a longer row is cut.
#define PICKER_TEXT_SIZE 128

struct PickerRequest
{
    int16_t     itemCount;      // number of rows
    uint8_t     joinedRows;     // non-zero: rows joined from the four texts; 0: symbol alone
    PickerItem *items;          // itemCount items, in any order
    char        text[PICKER_TEXT_SIZE]; // in: the row to preselect; out after OK: the chosen row
    char        spokenName[64]; // what assistive tools call the picker ("Quantity type"); "" none
};

MRESULT EXPENTRY ListPickerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void  PickQuantityType(HWND owner, Catalogue *cat);
void  PickDerivation(HWND owner, USHORT controlId, Catalogue *cat, int16_t *derivationIndex);
void  PickUnit(HWND owner, Catalogue *cat, QuantityType *type, UnitRef *ref);

// ---- help.cpp
extern HWND HelpInstanceHandle;     // 0 when no instance was created
extern BOOL HelpAvailable;
extern char HelpWindowTitle[128];
extern char HelpLibraryName[128];

ULONG ShowTableMessage(HWND owner, USHORT id, USHORT style, BOOL alarm);
void  StartHelpSupport(void);
void  RequestHelpForHelp(MPARAM mp2);
void  RequestExtendedHelp(MPARAM mp2);
void  RequestKeysHelp(MPARAM mp2);
void  RequestHelpIndex(MPARAM mp2);
void  RequestHelpPanel(USHORT panel);
