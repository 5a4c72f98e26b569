// IKeyboard: the keyboard wizard as hosted windows call it (service "KeyBoard.KeyBoard"), and
// the parameters it is shown with. Slot order is the contract with the keyboard module.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"

struct KeyboardShowParam {
    HWND owner = nullptr;        // the window the wizard works for
    HWND resultWindow = nullptr; // the window that receives the chosen result (message 2026)
    uint32_t commandType = 0;    // 0 quote report, 1 K-line, 2 time-sharing, 3 other
    uint16_t searchSources = 0;  // 1 keyboard commands, 2 user sectors, 4 formulas, 8 securities
};

class IKeyboard {
public:
    // 0: non-zero when the wizard took the key message (mode 1 from hosted windows).
    virtual int PreTranslateKey(const MSG* message, int mode) = 0;
    // 1: non-zero when the wizard is ready for the owner and result windows.
    virtual int Show(KeyboardShowParam* param) = 0;

protected:
    ~IKeyboard() = default;
};
