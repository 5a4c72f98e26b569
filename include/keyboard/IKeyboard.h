// IKeyboard: the keyboard wizard service "KeyBoard.KeyBoard". A hosted window calls Show with
// its KeyboardShowParam, then PreTranslateKey for each key-down and character message, and
// consumes the message when the answer is true. Results come back as message 2026.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wintypes.h"
#include "platform/winuser.h"

struct KeyboardShowParam {
    HWND hwndOwner = nullptr;  // receives 2026; with placement 0 the rectangle to sit on
    HWND hwndFocus = nullptr;  // gets the focus back after a choice or a cancel; 0: the owner
    int32_t x = 0;             // screen anchor
    int32_t y = 0;
    uint16_t placement = 0;    // 1 left at x, 4 right at x, 2 top at y, 8 bottom at y, 0 owner
    uint16_t sources = 0;      // 1 commands, 2 sectors, 4 formulas, 8 securities
    int32_t commandFilter = 0; // 0 to 3
    uint16_t extraWord = 0;
    int32_t extraValue = 0;
};

// Slot order is the interface.
class IKeyboard {
public:
    virtual bool PreTranslateKey(const MSG* msg, int rowButtonMode) = 0; // 0
    virtual int Show(const KeyboardShowParam* param) = 0;                // 1
    virtual void ShowText(const std::string* text) = 0;                  // 2
    virtual void ShowEmpty(int rowButtonMode) = 0;                       // 3
    virtual void Hide() = 0;                                             // 4
    virtual void SetAnchorRect(int left, int top, int right, int bottom) = 0; // 5
    virtual void Create() = 0;                                           // 6
    virtual void ClearTypedText() = 0;                                   // 7
    virtual void Destroy() = 0;                                          // 8

protected:
    ~IKeyboard() = default;
};

namespace keyboard {
inline constexpr const char* kServiceId = "KeyBoard.KeyBoard";

// Where the wizard goes for a show parameter: the new top-left corner from its current window
// rectangle and the owner's; moved is false when both axes stay within 30 pixels.
struct Placement {
    int left = 0, top = 0;
    bool moved = false;
};
Placement PlaceWizard(const RECT& current, const RECT& ownerRect, const KeyboardShowParam& param);
} // namespace keyboard
