// Basic types of the window system that the platform layer provides: handles, messages,
// points and rectangles, with the widths the system's records rely on.
#pragma once

#include <cstddef>
#include <cstdint>

// Defines the scalar, handle and record types that the other platform headers build on, plus
// helpers that pack small values into message parameters and take them out again. Integer names
// have fixed widths, while the message parameters and the _PTR names follow the pointer size, so a
// pointer fits in them. The MAKE functions put two halves into one value; LOWORD, HIWORD and the
// GET_ functions read them back. The helpers are constexpr and keep no state.
struct HWND__;
typedef HWND__* HWND;

typedef int32_t BOOL;
// 32 bits even where the compiler's own long has 64, so records made of LONG keep their size.
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Further scalar types and pointer names the windowed code is written with.
typedef int32_t INT;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef char CHAR;
// Text is in bytes, which is why _T and TEXT leave a literal unchanged.
typedef char TCHAR;
typedef uint64_t ULONGLONG;
typedef int64_t LONGLONG;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uint32_t ULONG;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef int* LPINT;
typedef UINT ATOM;
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef SIZE* LPSIZE;
typedef MSG* LPMSG;
typedef WORD LANGID;

#ifndef _T
#define _T(x) x
#endif
#ifndef TEXT
#define TEXT(x) x
#endif
#ifndef CALLBACK
#define CALLBACK
#define WINAPI
#define APIENTRY
#endif

// Opaque handle kinds; each is a distinct pointer type so overloads and mistakes are caught.
#define QUORVIN_DECLARE_HANDLE(name)                                                               \
    struct name##__;                                                                               \
    typedef name##__* name
QUORVIN_DECLARE_HANDLE(HINSTANCE);
QUORVIN_DECLARE_HANDLE(HDC);
QUORVIN_DECLARE_HANDLE(HGDIOBJ_);
QUORVIN_DECLARE_HANDLE(HPEN);
QUORVIN_DECLARE_HANDLE(HBRUSH);
QUORVIN_DECLARE_HANDLE(HFONT);
QUORVIN_DECLARE_HANDLE(HBITMAP);
QUORVIN_DECLARE_HANDLE(HRGN);
QUORVIN_DECLARE_HANDLE(HPALETTE);
QUORVIN_DECLARE_HANDLE(HICON);
QUORVIN_DECLARE_HANDLE(HMENU);
QUORVIN_DECLARE_HANDLE(HHOOK);
QUORVIN_DECLARE_HANDLE(HACCEL);
QUORVIN_DECLARE_HANDLE(HMONITOR);
#undef QUORVIN_DECLARE_HANDLE
// Any of the handle kinds above converts to this implicitly; going back needs a cast, and the
// compiler no longer tells the kinds apart.
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;
// The same type as HICON, so a function cannot be overloaded on the two.
typedef HICON HCURSOR;

struct POINTS {
    SHORT x = 0;
    SHORT y = 0;
};

// Colours are 0x00BBGGRR.
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    // Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) gives 0x00563412.
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour)
{
    return BYTE(colour & 0xFF);
}
constexpr BYTE GetGValue(COLORREF colour)
{
    return BYTE((colour >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF colour)
{
    return BYTE((colour >> 16) & 0xFF);
}

constexpr WORD LOWORD(uintptr_t value)
{
    return WORD(value & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t value)
{
    return WORD((value >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(uintptr_t value)
{
    return BYTE(value & 0xFF);
}
constexpr BYTE HIBYTE(uintptr_t value)
{
    return BYTE((value >> 8) & 0xFF);
}
constexpr LONG MAKELONG(WORD low, WORD high)
{
    // The high half is widened to unsigned before the shift, so bit 15 does not overflow a signed
    // int; a high word from 0x8000 up makes the result negative.
    return LONG(DWORD(low) | (DWORD(high) << 16));
}
constexpr WORD MAKEWORD(BYTE low, BYTE high)
{
    return WORD(low | (WORD(high) << 8));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return WPARAM(DWORD(MAKELONG(low, high)));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    // Going through DWORD stops sign extension: a high word of 0x8000 gives 0x80000000, not
    // 0xFFFFFFFF80000000, with 64-bit parameters.
    return LPARAM(DWORD(MAKELONG(low, high)));
}
constexpr LRESULT MAKELRESULT(WORD low, WORD high)
{
    return LRESULT(DWORD(MAKELONG(low, high)));
}
constexpr int GET_X_LPARAM(LPARAM value)
{
    // The cast to SHORT restores the sign: a low word of 0xFFF6 is -10, where LOWORD alone would
    // give 65526.
    return int(SHORT(LOWORD(uintptr_t(value))));
}
constexpr int GET_Y_LPARAM(LPARAM value)
{
    return int(SHORT(HIWORD(uintptr_t(value))));
}
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM value)
{
    return SHORT(HIWORD(value));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM value)
{
    return LOWORD(value);
}
// The pointer only carries a 16-bit number and must not be dereferenced; test with IS_INTRESOURCE
// first.
#define MAKEINTRESOURCE(id) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(WORD(id))))
#define MAKEINTATOM(atom) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(WORD(atom))))
// True when nothing is set above the low 16 bits, so a null pointer passes too.
#define IS_INTRESOURCE(text) ((reinterpret_cast<uintptr_t>(text) >> 16) == 0)
