// Graphics services: presentation spaces, colours, lines, text, font metrics, bitmaps.
#pragma once

#include "pmdef.h"

// ---- colour indices; each maps to one fixed RGB value of the palette
#define CLR_ERROR       (-255)
#define CLR_FALSE       (-5)
#define CLR_TRUE        (-4)
#define CLR_DEFAULT     (-3)
#define CLR_WHITE       (-2)
#define CLR_BLACK       (-1)
#define CLR_BACKGROUND  0      // the window background (white)
#define CLR_BLUE        1
#define CLR_RED         2
#define CLR_PINK        3
#define CLR_GREEN       4
#define CLR_CYAN        5
#define CLR_YELLOW      6
#define CLR_NEUTRAL     7      // the default foreground (black)
#define CLR_DARKGRAY    8
#define CLR_DARKBLUE    9
#define CLR_DARKRED     10
#define CLR_DARKPINK    11
#define CLR_DARKGREEN   12
#define CLR_DARKCYAN    13
#define CLR_BROWN       14
#define CLR_PALEGRAY    15

// ---- GpiQueryTextBox points
#define TXTBOX_TOPLEFT      0
#define TXTBOX_BOTTOMLEFT   1
#define TXTBOX_TOPRIGHT     2
#define TXTBOX_BOTTOMRIGHT  3
#define TXTBOX_CONCAT       4
#define TXTBOX_COUNT        5

// ---- WinDrawBitmap flags
#define DBM_NORMAL      0x0000
#define DBM_INVERT      0x0001
#define DBM_HALFTONE    0x0002
#define DBM_STRETCH     0x0004
#define DBM_IMAGEATTRS  0x0008

#define GPI_ERROR       0
#define GPI_OK          1
#define GPI_ALTERROR    (-1)

#define FACESIZE 32

typedef struct _FONTMETRICS     // values in the presentation space's pixels
{
    CHAR   szFamilyname[FACESIZE];
    CHAR   szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;          // 437
    LONG   lEmHeight;           // the character height
    LONG   lXHeight;
    LONG   lMaxAscender;
    LONG   lMaxDescender;
    LONG   lLowerCaseAscent;
    LONG   lLowerCaseDescent;
    LONG   lInternalLeading;
    LONG   lExternalLeading;
    LONG   lAveCharWidth;
    LONG   lMaxCharInc;
    LONG   lEmInc;              // the em width
    LONG   lMaxBaselineExt;     // line spacing
    SHORT  sCharSlope;
    SHORT  sInlineDir;
    SHORT  sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT  sXDeviceRes;
    SHORT  sYDeviceRes;
    SHORT  sFirstChar;
    SHORT  sLastChar;
    SHORT  sDefaultChar;
    SHORT  sBreakChar;
    SHORT  sNominalPointSize;
    SHORT  sMinimumPointSize;
    SHORT  sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG   lSubscriptXSize;
    LONG   lSubscriptYSize;
    LONG   lSubscriptXOffset;
    LONG   lSubscriptYOffset;
    LONG   lSuperscriptXSize;   // from the font's own tables where it has them
    LONG   lSuperscriptYSize;
    LONG   lSuperscriptXOffset;
    LONG   lSuperscriptYOffset;
    LONG   lUnderscoreSize;
    LONG   lUnderscorePosition;
    LONG   lStrikeoutSize;
    LONG   lStrikeoutPosition;
    SHORT  sKerningPairs;
    SHORT  sFamilyClass;
    LONG   lMatch;
    LONG   FaceNameAtom;
    BYTE   panose[12];
    LONG   reserved[4];
} FONTMETRICS, *PFONTMETRICS;

typedef struct _BITMAPINFOHEADER
{
    ULONG  cbFix;               // size of this record
    USHORT cx;                  // width in pixels
    USHORT cy;                  // height in pixels
    USHORT cPlanes;             // 1
    USHORT cBitCount;           // bits per pixel of the stored picture
} BITMAPINFOHEADER, *PBITMAPINFOHEADER;

BOOL    GpiSetColor(HPS hps, LONG lColor);
LONG    GpiQueryColor(HPS hps);
BOOL    GpiSetBackColor(HPS hps, LONG lColor);
LONG    GpiQueryBackColor(HPS hps);
BOOL    GpiMove(HPS hps, const POINTL *pptl);
LONG    GpiLine(HPS hps, const POINTL *pptl);          // both end points are drawn
BOOL    GpiQueryCurrentPosition(HPS hps, PPOINTL pptl);
BOOL    GpiSetCurrentPosition(HPS hps, const POINTL *pptl);
LONG    GpiCharStringAt(HPS hps, const POINTL *pptl, LONG lCount, PCCH pchString);  // baseline at the point
LONG    GpiCharString(HPS hps, LONG lCount, PCCH pchString);
BOOL    GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints);
BOOL    GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
BOOL    GpiQueryCharBox(HPS hps, PSIZEF psizfxSize);
BOOL    GpiSetCharBox(HPS hps, const SIZEF *psizfxBox);
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
BOOL    GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);
BOOL    GpiDeleteBitmap(HBITMAP hbm);
