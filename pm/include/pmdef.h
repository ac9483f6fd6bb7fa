// Base types, handles and parameter macros of the window system's programming interface.
// Our own definitions: sizes are fixed (ULONG is 32 bits on every platform), and message
// parameters are pointer-sized so that they can carry addresses on 64-bit systems.
#pragma once

#include <cstddef>
#include <cstdint>

#define EXPENTRY
#define APIENTRY

typedef int32_t  LONG;
typedef uint32_t ULONG;
typedef int16_t  SHORT;
typedef uint16_t USHORT;
typedef uint8_t  UCHAR;
typedef uint8_t  BYTE;
typedef char     CHAR;
typedef ULONG    BOOL;
typedef void     VOID;
typedef void    *PVOID;
typedef char    *PSZ;
typedef const char *PCSZ;
typedef char    *PCH;
typedef const char *PCCH;
typedef LONG    *PLONG;
typedef ULONG   *PULONG;

#ifndef TRUE
#define TRUE  1
#define FALSE 0
#endif

// Handles are opaque non-zero 32-bit values; 0 is "no handle".
typedef ULONG LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HMODULE;
typedef LHANDLE HSWITCH;
typedef LHANDLE HPROGRAM;
typedef ULONG   PID;
#define NULLHANDLE ((LHANDLE)0)

// Message parameters and results: pointer-sized.
typedef void *MPARAM;
typedef void *MRESULT;
typedef MRESULT (EXPENTRY *PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define MPVOID                ((MPARAM)0)
#define MPFROMP(p)            ((MPARAM)(void *)(p))
#define MPFROMHWND(h)         ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c)         ((MPARAM)(uintptr_t)(UCHAR)(c))
#define MPFROMSHORT(s)        ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2)  ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, c1, c2) ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
#define MPFROMLONG(l)         ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp)       ((void *)(mp))
#define HWNDFROMMP(mp)        ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp)       ((UCHAR)(uintptr_t)(mp))
#define CHAR2FROMMP(mp)       ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp)       ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp)       ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp)      ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp)      ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp)        ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p)            ((MRESULT)(void *)(p))
#define MRFROMSHORT(s)        ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2)  ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l)         ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr)       ((void *)(mr))
#define SHORT1FROMMR(mr)      ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr)      ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr)        ((ULONG)(uintptr_t)(mr))

#define MAKEULONG(l, h)       ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h)        ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h)      ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))

typedef struct _POINTL      // a point in pixels, origin lower left, y up
{
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _RECTL       // xRight and yTop are exclusive: a window's rectangle is (0,0)-(cx,cy)
{
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef LONG FIXED;          // 16.16 fixed point
#define MAKEFIXED(intpart, fractpart) (((FIXED)(intpart) << 16) + (FIXED)(USHORT)(fractpart))
#define FIXEDINT(fx)   ((SHORT)((fx) >> 16))
#define FIXEDFRAC(fx)  ((USHORT)((fx) & 0xFFFF))

typedef struct _SIZEF       // a character box, 16.16 fixed point
{
    FIXED cx;
    FIXED cy;
} SIZEF, *PSIZEF;

typedef struct _SIZEL
{
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;
