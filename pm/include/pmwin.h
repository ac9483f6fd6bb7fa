// Window services: anchor block and queue, windows and messages, dialogs, controls,
// frames, menus, message boxes, timers, resources and painting helpers.
#pragma once

#include "pmdef.h"

// ---- reserved window handles
#define HWND_DESKTOP     ((HWND)1)
#define HWND_OBJECT      ((HWND)2)
#define HWND_TOP         ((HWND)3)
#define HWND_BOTTOM      ((HWND)4)

// ---- window classes (pre-registered; a class name may also be a registered string)
#define WC_FRAME         ((PCSZ)(uintptr_t)0xFFFF0001u)
#define WC_BUTTON        ((PCSZ)(uintptr_t)0xFFFF0003u)
#define WC_MENU          ((PCSZ)(uintptr_t)0xFFFF0004u)
#define WC_STATIC        ((PCSZ)(uintptr_t)0xFFFF0005u)
#define WC_ENTRYFIELD    ((PCSZ)(uintptr_t)0xFFFF0006u)
#define WC_LISTBOX       ((PCSZ)(uintptr_t)0xFFFF0007u)
#define WC_SCROLLBAR     ((PCSZ)(uintptr_t)0xFFFF0008u)
#define WC_TITLEBAR      ((PCSZ)(uintptr_t)0xFFFF0009u)
#define WC_DIALOGCLIENT  ((PCSZ)(uintptr_t)0xFFFF000Au)   // ours: no such class is created by the program
#define WC_IS_ATOM(cls)  ((((uintptr_t)(cls)) >> 16) == 0xFFFFu)

// ---- window styles
#define WS_VISIBLE       0x80000000u
#define WS_DISABLED      0x40000000u
#define WS_CLIPCHILDREN  0x20000000u
#define WS_CLIPSIBLINGS  0x10000000u
#define WS_PARENTCLIP    0x08000000u
#define WS_SAVEBITS      0x04000000u
#define WS_SYNCPAINT     0x02000000u
#define WS_MINIMIZED     0x01000000u
#define WS_MAXIMIZED     0x00800000u
#define WS_ANIMATE       0x00400000u
#define WS_GROUP         0x00010000u
#define WS_TABSTOP       0x00020000u
#define WS_MULTISELECT   0x00040000u

// ---- frame styles and frame creation flags
#define FS_ICON          0x00000001u
#define FS_ACCELTABLE    0x00000002u
#define FS_SHELLPOSITION 0x00000004u
#define FS_TASKLIST      0x00000008u
#define FS_NOBYTEALIGN   0x00000010u
#define FS_NOMOVEWITHOWNER 0x00000020u
#define FS_SYSMODAL      0x00000040u
#define FS_DLGBORDER     0x00000080u
#define FS_BORDER        0x00000100u
#define FS_SCREENALIGN   0x00000200u
#define FS_MOUSEALIGN    0x00000400u
#define FS_SIZEBORDER    0x00000800u

#define FCF_TITLEBAR     0x00000001u
#define FCF_SYSMENU      0x00000002u
#define FCF_MENU         0x00000004u
#define FCF_SIZEBORDER   0x00000008u
#define FCF_MINBUTTON    0x00000010u
#define FCF_MAXBUTTON    0x00000020u
#define FCF_MINMAX       (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL   0x00000040u
#define FCF_HORZSCROLL   0x00000080u
#define FCF_DLGBORDER    0x00000100u
#define FCF_BORDER       0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST     0x00000800u
#define FCF_NOBYTEALIGN  0x00001000u

// frame control ids
#define FID_SYSMENU      0x8002
#define FID_TITLEBAR     0x8003
#define FID_MINMAX       0x8004
#define FID_MENU         0x8005
#define FID_CLIENT       0x8008

// ---- dialog ids
#define DID_OK           1
#define DID_CANCEL       2
#define DID_ERROR        0xFFFF

// ---- messages
#define WM_NULL             0x0000
#define WM_CREATE           0x0001
#define WM_DESTROY          0x0002
#define WM_ENABLE           0x0004
#define WM_SHOW             0x0005
#define WM_MOVE             0x0006
#define WM_SIZE             0x0007
#define WM_ADJUSTWINDOWPOS  0x0008
#define WM_SETWINDOWPARAMS  0x000A   // mp1: PWNDPARAMS
#define WM_QUERYWINDOWPARAMS 0x000B  // mp1: PWNDPARAMS
#define WM_ACTIVATE         0x000D   // mp1: TRUE when activated, mp2: the window
#define WM_SETSELECTION     0x000E
#define WM_SETFOCUS         0x000F   // mp1: the other window, mp2: TRUE when gaining focus
#define WM_COMMAND          0x0020   // mp1: command id (low 16 bits); mp2: MPFROM2SHORT(source, pointer)
#define WM_SYSCOMMAND       0x0021
#define WM_HELP             0x0022
#define WM_PAINT            0x0023
#define WM_TIMER            0x0024   // mp1: timer id (low 16 bits)
#define WM_CLOSE            0x0029
#define WM_QUIT             0x002A
#define WM_SETICON          0x002B   // mp1: HPOINTER
#define WM_QUERYICON        0x002C
#define WM_CONTROL          0x0030   // mp1: MPFROM2SHORT(control id, notification); mp2: control data
#define WM_QUERYDLGCODE     0x003A
#define WM_INITDLG          0x003B   // mp1: focus window, mp2: the creation parameters
#define WM_MATCHMNEMONIC    0x003C
#define WM_MENUSELECT       0x0040
#define WM_MENUEND          0x0041
#define WM_MOUSEMOVE        0x0070   // mp1: MPFROM2SHORT(x, y) in window coordinates
#define WM_BUTTON1DOWN      0x0071
#define WM_BUTTON1UP        0x0072
#define WM_BUTTON1DBLCLK    0x0073
#define WM_BUTTON2DOWN      0x0074
#define WM_BUTTON2UP        0x0075
#define WM_BUTTON2DBLCLK    0x0076
#define WM_BUTTON3DOWN      0x0077
#define WM_BUTTON3UP        0x0078
#define WM_BUTTON3DBLCLK    0x0079
#define WM_CHAR             0x007A   // mp1: MPFROMSH2CH(KC_ flags, repeat, scan); mp2: MPFROM2SHORT(char, VK_)
#define WM_VSCROLL          0x0080   // mp1: 0; mp2: MPFROM2SHORT(0, SB_ command). The mouse wheel
#define WM_HSCROLL          0x0081   //   sends them to the window under the pointer, one row a time
#define WM_MINMAXFRAME      0x0046
#define WM_USER             0x1000

// ---- scroll commands (WM_VSCROLL, WM_HSCROLL)
#define SB_LINEUP           1
#define SB_LINEDOWN         2
#define SB_LINELEFT         1
#define SB_LINERIGHT        2
#define SB_PAGEUP           3
#define SB_PAGEDOWN         4
#define SB_PAGELEFT         3
#define SB_PAGERIGHT        4
#define PM_WHEEL_LINES      3        // rows (or columns) one notch of the mouse wheel scrolls

// WNDPARAMS for WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS
#define WPM_TEXT            0x0001
#define WPM_CTLDATA         0x0002
#define WPM_PRESPARAMS      0x0004
#define WPM_CCHTEXT         0x0008
typedef struct _WNDPARAMS
{
    ULONG fsStatus;         // WPM_ flags: which fields are set or asked for
    ULONG cchText;          // text length (set), or buffer size including the NUL (query)
    PSZ   pszText;          // code page 437
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

// ---- WM_CHAR key flags and virtual keys
#define KC_NONE             0x0000
#define KC_CHAR             0x0001
#define KC_VIRTUALKEY       0x0002
#define KC_SCANCODE         0x0004
#define KC_SHIFT            0x0008
#define KC_CTRL             0x0010
#define KC_ALT              0x0020
#define KC_KEYUP            0x0040
#define KC_PREVDOWN         0x0080
#define KC_LONEKEY          0x0100
#define KC_DEADKEY          0x0200
#define KC_COMPOSITE        0x0400
#define KC_INVALIDCOMP      0x0800

#define VK_BUTTON1          0x01
#define VK_BUTTON2          0x02
#define VK_BUTTON3          0x03
#define VK_BREAK            0x04
#define VK_BACKSPACE        0x05
#define VK_TAB              0x06
#define VK_BACKTAB          0x07
#define VK_NEWLINE          0x08
#define VK_SHIFT            0x09
#define VK_CTRL             0x0A
#define VK_ALT              0x0B
#define VK_ALTGRAF          0x0C
#define VK_PAUSE            0x0D
#define VK_CAPSLOCK         0x0E
#define VK_ESC              0x0F
#define VK_SPACE            0x10
#define VK_PAGEUP           0x11
#define VK_PAGEDOWN         0x12
#define VK_END              0x13
#define VK_HOME             0x14
#define VK_LEFT             0x15
#define VK_UP               0x16
#define VK_RIGHT            0x17
#define VK_DOWN             0x18
#define VK_PRINTSCRN        0x19
#define VK_INSERT           0x1A
#define VK_DELETE           0x1B
#define VK_SCRLLOCK         0x1C
#define VK_NUMLOCK          0x1D
#define VK_ENTER            0x1E   // the numeric keypad's Enter; the main Enter is VK_NEWLINE
#define VK_SYSRQ            0x1F
#define VK_F1               0x20
#define VK_F2               0x21
#define VK_F3               0x22
#define VK_F4               0x23
#define VK_F5               0x24
#define VK_F6               0x25
#define VK_F7               0x26
#define VK_F8               0x27
#define VK_F9               0x28
#define VK_F10              0x29
#define VK_F11              0x2A
#define VK_F12              0x2B
#define VK_MENU             VK_F10

// ---- mouse keyboard-state flags in the high half of mp2 of button messages
#define KC_MOUSE_SHIFT      KC_SHIFT

// ---- buttons
#define BS_PUSHBUTTON       0x0000
#define BS_CHECKBOX         0x0001
#define BS_AUTOCHECKBOX     0x0002
#define BS_RADIOBUTTON      0x0003
#define BS_AUTORADIOBUTTON  0x0004
#define BS_3STATE           0x0005
#define BS_AUTO3STATE       0x0006
#define BS_USERBUTTON       0x0007
#define BS_PRIMARYSTYLES    0x000F
#define BS_HELP             0x0100
#define BS_SYSCOMMAND       0x0200
#define BS_DEFAULT          0x0400
#define BS_NOPOINTERFOCUS   0x0800
#define BS_NOBORDER         0x1000
#define BS_NOCURSORSELECT   0x2000
#define BS_AUTOSIZE         0x4000

#define BDS_HILITED         0x0100
#define BDS_DISABLED        0x0200
#define BDS_DEFAULT         0x0400

#define BN_CLICKED          1
#define BN_DBLCLICKED       2
#define BN_PAINT            3

#define BM_CLICK            0x0120
#define BM_QUERYCHECKINDEX  0x0121
#define BM_QUERYHILITE      0x0122
#define BM_SETHILITE        0x0123
#define BM_QUERYCHECK       0x0124
#define BM_SETCHECK         0x0125
#define BM_SETDEFAULT       0x0126

typedef struct _USERBUTTON  // control data of BN_PAINT, valid during the notification only
{
    HWND  hwnd;             // the button
    HPS   hps;              // presentation space to draw in, in the button's own pixels
    ULONG fsState;          // BDS_ flags now
    ULONG fsStateOld;       // BDS_ flags before
} USERBUTTON, *PUSERBUTTON;

// ---- entry fields
#define ES_LEFT             0x00000000u
#define ES_CENTER           0x00000001u
#define ES_RIGHT            0x00000002u
#define ES_AUTOSCROLL       0x00000004u
#define ES_MARGIN           0x00000008u
#define ES_AUTOTAB          0x00000010u
#define ES_READONLY         0x00000020u
#define ES_COMMAND          0x00000040u
#define ES_UNREADABLE       0x00000080u

#define EN_SETFOCUS         0x0001
#define EN_KILLFOCUS        0x0002
#define EN_CHANGE           0x0004
#define EN_SCROLL           0x0008
#define EN_MEMERROR         0x0010
#define EN_OVERFLOW         0x0020
#define EN_INSERTMODETOGGLE 0x0040

#define EM_QUERYCHANGED     0x0140
#define EM_QUERYSEL         0x0141   // answer MRFROM2SHORT(first, after last)
#define EM_SETSEL           0x0142   // mp1: MPFROM2SHORT(first, after last)
#define EM_SETTEXTLIMIT     0x0143
#define EM_CUT              0x0144
#define EM_COPY             0x0145
#define EM_CLEAR            0x0146
#define EM_PASTE            0x0147
#define EM_QUERYFIRSTCHAR   0x0148
#define EM_SETFIRSTCHAR     0x0149
#define EM_QUERYREADONLY    0x014A
#define EM_SETREADONLY      0x014B
#define EM_SETINSERTMODE    0x014C

#define ENTRYFIELD_DEFAULT_LIMIT 32  // characters an entry field holds unless told otherwise

// ---- static controls (the DT_ text flags may be combined with SS_TEXT)
#define SS_TEXT             0x0001
#define SS_GROUPBOX         0x0002
#define SS_ICON             0x0003
#define SS_BITMAP           0x0004
#define SS_FGNDRECT         0x0005
#define SS_HALFTONERECT     0x0006
#define SS_BKGNDRECT        0x0007
#define SS_FGNDFRAME        0x0008
#define SS_HALFTONEFRAME    0x0009
#define SS_BKGNDFRAME       0x000A
#define SS_SYSICON          0x000B
#define SS_AUTOSIZE         0x0040

#define DT_LEFT             0x00000000u
#define DT_QUERYEXTENT      0x00000002u
#define DT_UNDERSCORE       0x00000010u
#define DT_STRIKEOUT        0x00000020u
#define DT_TEXTATTRS        0x00000040u
#define DT_EXTERNALLEADING  0x00000080u
#define DT_CENTER           0x00000100u
#define DT_RIGHT            0x00000200u
#define DT_TOP              0x00000000u
#define DT_VCENTER          0x00000400u
#define DT_BOTTOM           0x00000800u
#define DT_HALFTONE         0x00001000u
#define DT_MNEMONIC         0x00002000u
#define DT_WORDBREAK        0x00004000u
#define DT_ERASERECT        0x00008000u

// ---- list boxes
#define LS_MULTIPLESEL      0x00000001u
#define LS_OWNERDRAW        0x00000002u
#define LS_NOADJUSTPOS      0x00000004u
#define LS_HORZSCROLL       0x00000008u

#define LIT_END             (-1)
#define LIT_SORTASCENDING   (-2)
#define LIT_SORTDESCENDING  (-3)
#define LIT_NONE            (-1)
#define LIT_FIRST           (-1)
#define LIT_MEMERROR        (-2)
#define LIT_ERROR           (-3)

#define LSS_SUBSTRING       0x0001
#define LSS_PREFIX          0x0002
#define LSS_CASESENSITIVE   0x0004

#define LM_QUERYITEMCOUNT   0x0160
#define LM_INSERTITEM       0x0161   // mp1: position or LIT_END / LIT_SORTASCENDING; mp2: text; answer: index
#define LM_SETTOPINDEX      0x0162
#define LM_DELETEITEM       0x0163
#define LM_SELECTITEM       0x0164   // mp1: index (LIT_NONE: deselect); mp2: TRUE to select
#define LM_QUERYSELECTION   0x0165   // mp1: start item (LIT_FIRST); answer: index or LIT_NONE
#define LM_SETITEMTEXT      0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT    0x0168   // mp1: MPFROM2SHORT(index, buffer size); mp2: buffer; answer: length
#define LM_SETITEMHANDLE    0x0169
#define LM_QUERYITEMHANDLE  0x016A
#define LM_SEARCHSTRING     0x016B   // mp1: MPFROM2SHORT(LSS_ flags, start or LIT_FIRST); mp2: text
#define LM_SETITEMHEIGHT    0x016C
#define LM_QUERYTOPINDEX    0x016D
#define LM_DELETEALL        0x016E

#define LN_SELECT           1
#define LN_SETFOCUS         2
#define LN_KILLFOCUS        3
#define LN_SCROLL           4
#define LN_ENTER            5

// ---- menus
#define MIS_TEXT            0x0001
#define MIS_BITMAP          0x0002
#define MIS_SEPARATOR       0x0004
#define MIS_OWNERDRAW       0x0008
#define MIS_SUBMENU         0x0010
#define MIS_MULTMENU        0x0020
#define MIS_SYSCOMMAND      0x0040
#define MIS_HELP            0x0080
#define MIS_STATIC          0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK           0x0400
#define MIS_BREAKSEPARATOR  0x0800

#define MIA_NODISMISS       0x0020
#define MIA_FRAMED          0x1000
#define MIA_CHECKED         0x2000
#define MIA_DISABLED        0x4000
#define MIA_HILITED         0x8000

#define MIT_END             (-1)
#define MIT_NONE            (-1)
#define MIT_MEMERROR        (-1)
#define MIT_ERROR           (-1)
#define MIT_FIRST           (-2)
#define MIT_LAST            (-3)

#define MM_INSERTITEM       0x0180   // mp1: PMENUITEM; mp2: text; answer: position or MIT_ERROR
#define MM_DELETEITEM       0x0181
#define MM_QUERYITEM        0x0182   // mp1: MPFROM2SHORT(id, TRUE to search submenus); mp2: PMENUITEM
#define MM_SETITEM          0x0183
#define MM_QUERYITEMCOUNT   0x0184
#define MM_STARTMENUMODE    0x0185
#define MM_ENDMENUMODE      0x0186
#define MM_REMOVEITEM       0x0188
#define MM_SELECTITEM       0x0189
#define MM_QUERYSELITEMID   0x018A
#define MM_QUERYITEMTEXT    0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMTEXT      0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190  // mp1: position; answer: id or MIT_ERROR
#define MM_QUERYITEMATTR    0x0191
#define MM_SETITEMATTR      0x0192

typedef struct _MENUITEM
{
    SHORT  iPosition;       // MIT_END to append
    USHORT afStyle;         // MIS_ flags
    USHORT afAttribute;     // MIA_ flags
    USHORT id;              // command id
    HWND   hwndSubMenu;     // the pull-down of this item, or 0
    ULONG  hItem;           // text handle or bitmap; unused for MIS_TEXT
} MENUITEM, *PMENUITEM;

// system commands (WM_SYSCOMMAND mp1)
#define SC_SIZE             0x8000
#define SC_MOVE             0x8001
#define SC_MINIMIZE         0x8002
#define SC_MAXIMIZE         0x8003
#define SC_CLOSE            0x8004
#define SC_NEXT             0x8005
#define SC_APPMENU          0x8006
#define SC_SYSMENU          0x8007
#define SC_RESTORE          0x8008
#define SC_TASKMANAGER      0x8011

// ---- message boxes and alarms
#define MB_OK               0x0000
#define MB_OKCANCEL         0x0001
#define MB_RETRYCANCEL      0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO            0x0004
#define MB_YESNOCANCEL      0x0005
#define MB_CANCEL           0x0006
#define MB_ENTER            0x0007
#define MB_ENTERCANCEL      0x0008
#define MB_NOICON           0x0000
#define MB_ICONQUESTION     0x0010
#define MB_ICONEXCLAMATION  0x0020
#define MB_ICONASTERISK     0x0030
#define MB_ICONHAND         0x0040
#define MB_QUERY            MB_ICONQUESTION
#define MB_WARNING          MB_ICONEXCLAMATION
#define MB_INFORMATION      MB_ICONASTERISK
#define MB_CRITICAL         MB_ICONHAND
#define MB_ERROR            MB_CRITICAL
#define MB_DEFBUTTON1       0x0000
#define MB_DEFBUTTON2       0x0100
#define MB_DEFBUTTON3       0x0200
#define MB_APPLMODAL        0x0000
#define MB_SYSTEMMODAL      0x1000
#define MB_HELP             0x2000
#define MB_MOVEABLE         0x4000

#define MBID_OK             1
#define MBID_CANCEL         2
#define MBID_ABORT          3
#define MBID_RETRY          4
#define MBID_IGNORE         5
#define MBID_YES            6
#define MBID_NO             7
#define MBID_HELP           8
#define MBID_ENTER          9
#define MBID_ERROR          0xFFFF
// The control id of a message box's text, by which scripts and tests read what a box says.
#define MBID_TEXT           100

#define WA_WARNING          0
#define WA_NOTE             1
#define WA_ERROR            2

// ---- window positions
#define SWP_SIZE            0x0001
#define SWP_MOVE            0x0002
#define SWP_ZORDER          0x0004
#define SWP_SHOW            0x0008
#define SWP_HIDE            0x0010
#define SWP_NOREDRAW        0x0020
#define SWP_NOADJUST        0x0040
#define SWP_ACTIVATE        0x0080
#define SWP_DEACTIVATE      0x0100
#define SWP_MINIMIZE        0x0400
#define SWP_MAXIMIZE        0x0800
#define SWP_RESTORE         0x1000

typedef struct _SWP         // a window's placement, in its parent's pixels
{
    ULONG fl;               // SWP_ flags
    LONG  cy;               // height
    LONG  cx;               // width
    LONG  y;                // lower edge in the parent
    LONG  x;                // left edge in the parent
    HWND  hwndInsertBehind;
    HWND  hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

// ---- queue messages
typedef struct _QMSG
{
    HWND   hwnd;
    ULONG  msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG  time;            // milliseconds on the backend's clock
    POINTL ptl;             // pointer position on the desktop
    ULONG  reserved;
} QMSG, *PQMSG;

#define PM_REMOVE           0x0001
#define PM_NOREMOVE         0x0000

// ---- WinQueryWindow relations and window words
#define QW_NEXT             0
#define QW_PREV             1
#define QW_TOP              2
#define QW_BOTTOM           3
#define QW_OWNER            4
#define QW_PARENT           5
#define QW_NEXTTOP          6
#define QW_PREVTOP          7
#define QW_FRAMEOWNER       8

#define QWL_USER            0      // the first window word of a class with window data
#define QWS_ID              (-1)
#define QWL_STYLE           (-2)
#define QWP_PFNWP           (-3)
#define QWL_HMQ             (-4)

// ---- system values
#define SV_CXSCREEN         20
#define SV_CYSCREEN         21
#define SV_CXBORDER         3
#define SV_CYBORDER         4
#define SV_CXDLGFRAME       9
#define SV_CYDLGFRAME       10
#define SV_CYTITLEBAR       30
#define SV_CXMINMAXBUTTON   31
#define SV_DBLCLKTIME       1

// anchor block and queue
HAB     WinInitialize(ULONG flOptions);
BOOL    WinTerminate(HAB hab);
// SIGTERM, SIGINT and SIGHUP, from WinInitialize on, end every message loop with WM_QUIT.
// The signal that did so, or 0 (it stays known after WinTerminate).
int     PmQuitSignal(void);
HMQ     WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL    WinDestroyMsgQueue(HMQ hmq);
HAB     WinQueryAnchorBlock(HWND hwnd);
BOOL    WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
BOOL    WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL    WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL    WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);

// classes and windows
BOOL    WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND    WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                        LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                        HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams);
BOOL    WinDestroyWindow(HWND hwnd);
BOOL    WinIsWindow(HAB hab, HWND hwnd);
HWND    WinWindowFromID(HWND hwndParent, ULONG id);
HWND    WinQueryWindow(HWND hwnd, LONG cmd);
BOOL    WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL    WinSetOwner(HWND hwnd, HWND hwndNewOwner);
USHORT  WinQueryWindowUShort(HWND hwnd, LONG index);
ULONG   WinQueryWindowULong(HWND hwnd, LONG index);
BOOL    WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID   WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL    WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PFNWP   WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
LONG    WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

LONG    WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);   // cchBufferMax counts the NUL
LONG    WinQueryWindowTextLength(HWND hwnd);
BOOL    WinSetWindowText(HWND hwnd, PCSZ pszText);
BOOL    WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG   WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);

BOOL    WinShowWindow(HWND hwnd, BOOL fShow);
BOOL    WinIsWindowVisible(HWND hwnd);
BOOL    WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL    WinIsWindowEnabled(HWND hwnd);
BOOL    WinQueryWindowPos(HWND hwnd, PSWP pswp);          // HWND_DESKTOP gives the desktop size
BOOL    WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL    WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL    WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HWND    WinWindowFromPoint(HWND hwndParent, PPOINTL pptl, BOOL fChildren);
LONG    WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

HWND    WinQueryActiveWindow(HWND hwndDesktop);
BOOL    WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND    WinQueryFocus(HWND hwndDesktop);
BOOL    WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
BOOL    WinSetCapture(HWND hwndDesktop, HWND hwnd);      // 0 releases the capture
HWND    WinQueryCapture(HWND hwndDesktop);
BOOL    WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);

// painting
BOOL    WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);  // null: the whole window
BOOL    WinUpdateWindow(HWND hwnd);
HPS     WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL    WinEndPaint(HPS hps);
HPS     WinGetPS(HWND hwnd);
BOOL    WinReleasePS(HPS hps);
BOOL    WinFillRect(HPS hps, const RECTL *prcl, LONG lColor);
LONG    WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);
BOOL    WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL *pwrcSrc, const POINTL *pptlDst,
                      LONG clrFore, LONG clrBack, ULONG fl);  // with DBM_STRETCH pptlDst is a PRECTL

// dialogs
HWND    WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
ULONG   WinProcessDlg(HWND hwndDlg);
ULONG   WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
BOOL    WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// resources of a module (NULLHANDLE: the program's own)
LONG     WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);   // cchMax counts the NUL
LONG     WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL     WinDestroyPointer(HPOINTER hptr);

// message boxes, alarms, timers
ULONG   WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle);
BOOL    WinAlarm(HWND hwndDesktop, ULONG rgfType);
ULONG   WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL    WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// accessibility: what assistive tools (screen readers) are told of a window where its drawn
// text is not enough. Texts in code page 437; null or "" removes the window's own, so that
// its text serves again. FALSE for a stale handle. A change is announced to the tools.
#define ACCLIVE_OFF         0      // a text change is not announced unless the user goes there
#define ACCLIVE_POLITE      1      // announced when the reader is idle
#define ACCLIVE_ASSERTIVE   2      // announced at once
BOOL    WinSetAccessibleName(HWND hwnd, PCSZ pszName);
BOOL    WinSetAccessibleDescription(HWND hwnd, PCSZ pszDescription);
// How changes of the window's text are announced: ACCLIVE_OFF (the default), _POLITE, _ASSERTIVE.
BOOL    WinSetAccessibleLive(HWND hwnd, ULONG ulLive);


// ---- command sources: the low 16 bits of mp2 of WM_COMMAND and WM_HELP
#ifndef CMDSRC_PUSHBUTTON
#define CMDSRC_PUSHBUTTON   1
#define CMDSRC_MENU         2
#define CMDSRC_ACCELERATOR  3
#define CMDSRC_FONTDLG      4
#define CMDSRC_FILEDLG      5
#define CMDSRC_OTHER        0
#endif
