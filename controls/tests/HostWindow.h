// A top-level window class for the cases' host windows: registered once with the default
// window procedure.
#pragma once

#include "platform/afxwin.h"

inline const char* HostWindowClass(const char* name)
{
    WNDCLASS description{};
    description.lpfnWndProc = ::DefWindowProc;
    description.lpszClassName = name;
    ::RegisterClass(&description); // a second registration of the name fails harmlessly
    return name;
}
