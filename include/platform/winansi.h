// The code-page ("A") and, where no text is involved, the wide ("W") spellings of calls the
// system's code names that way. Text is GBK either way; each spelling is the same call.
#pragma once

#include "platform/wingdi.h"
#include "platform/winuser.h"

// Each function here hands its arguments, unchanged and in the same order, to the call of the same
// name without the A or W suffix and returns that call's result. Nothing is converted, checked or
// stored on the way, so text pointers reach the shared call as the GBK bytes the caller gave. Code
// that mixes the suffixed and plain spellings therefore works on the same windows, menus and
// drawing contexts. Behaviour on null handles, short buffers or failure is whatever the plain call
// does, so a change there reaches callers of both spellings.
inline LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}
inline LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam)
{
    return CallWindowProc(procedure, window, message, wParam, lParam);
}
inline LONG GetWindowLongA(HWND window, int index)
{
    return GetWindowLong(window, index);
}
// Storing through this spelling or SetWindowLongW comes to the same thing: the suffix leaves no
// mark on the window about which kind of text its procedure expects.
inline LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return SetWindowLong(window, index, value);
}
inline LONG GetWindowLongW(HWND window, int index)
{
    return GetWindowLong(window, index);
}
inline LONG SetWindowLongW(HWND window, int index, LONG value)
{
    return SetWindowLong(window, index, value);
}
inline LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    return GetWindowLongPtr(window, index);
}
// Pointer-sized values, such as a window procedure or an object address, belong here; the LONG of
// SetWindowLongA is too narrow for a 64-bit pointer.
inline LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetWindowLongPtr(window, index, value);
}
// A text pointer carried in lParam is passed as a plain number, so sender and receiver must both
// treat it as GBK.
inline LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(window, message, wParam, lParam);
}
inline BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(window, message, wParam, lParam);
}
inline BOOL GetMessageA(LPMSG message, HWND window, UINT low, UINT high)
{
    return GetMessage(message, window, low, high);
}
inline BOOL PeekMessageA(LPMSG message, HWND window, UINT low, UINT high, UINT remove)
{
    return PeekMessage(message, window, low, high, remove);
}
inline LRESULT DispatchMessageA(const MSG* message)
{
    return DispatchMessage(message);
}
inline HHOOK SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE instance, DWORD thread)
{
    return SetWindowsHookEx(kind, procedure, instance, thread);
}
inline ATOM RegisterClassA(const WNDCLASS* description)
{
    return RegisterClass(description);
}
inline ATOM RegisterClassExA(const WNDCLASSEX* description)
{
    return RegisterClassEx(description);
}
// The compiler would accept x, y, width and height in a wrong order, since all four are int; keep
// the order equal to CreateWindowEx when editing.
inline HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}
inline int GetWindowTextA(HWND window, LPSTR text, int capacity)
{
    return GetWindowText(window, text, capacity);
}
inline BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    return SetWindowText(window, text);
}
inline HANDLE GetPropA(HWND window, LPCSTR name)
{
    return GetProp(window, name);
}
inline BOOL SetPropA(HWND window, LPCSTR name, HANDLE data)
{
    return SetProp(window, name, data);
}
inline HANDLE RemovePropA(HWND window, LPCSTR name)
{
    return RemoveProp(window, name);
}
inline int GetClassNameA(HWND window, LPSTR name, int capacity)
{
    return GetClassName(window, name, capacity);
}
// The text argument is not read here, so a value that is no string, such as the bitmap handle of
// an MF_BITMAP item, passes through intact.
inline BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text)
{
    return AppendMenu(menu, flags, item, text);
}
inline BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    return InsertMenu(menu, position, flags, item, text);
}
inline BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    return ModifyMenu(menu, position, flags, item, text);
}
inline int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int capacity, UINT flags)
{
    return GetMenuString(menu, item, text, capacity, flags);
}
inline UINT RegisterWindowMessageA(LPCSTR name)
{
    return RegisterWindowMessage(name);
}
inline int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    return GetObject(object, size, buffer);
}
// Five int arguments are followed by eight DWORD ones, so two swapped neighbours would still
// compile and only show as a wrong font.
inline HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName)
{
    return CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                      charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}
inline HFONT CreateFontIndirectA(const LOGFONT* font)
{
    return CreateFontIndirect(font);
}
// The length counts bytes, not characters: two Chinese characters in GBK make a length of 4.
inline int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    return DrawText(dc, text, length, rect, format);
}
// Text is writable here, unlike in DrawTextA, because DrawTextEx can change the string when the
// format includes DT_MODIFYSTRING.
inline int DrawTextExA(HDC dc, LPSTR text, int length, LPRECT rect, UINT format,
                       DRAWTEXTPARAMS* params)
{
    return DrawTextEx(dc, text, length, rect, format, params);
}
inline BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    return TextOut(dc, x, y, text, length);
}
// The length is unsigned, unlike in TextOutA, so a -1 passed here arrives as 4294967295.
inline BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT length, const INT* advances)
{
    return ExtTextOut(dc, x, y, options, rect, text, length, advances);
}
inline BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    return GetTextExtentPoint32(dc, text, length, size);
}
inline BOOL GetTextMetricsA(HDC dc, LPTEXTMETRIC metrics)
{
    return GetTextMetrics(dc, metrics);
}
