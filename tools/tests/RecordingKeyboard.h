// A keyboard wizard for the watch-list dialogs' tests: records its anchoring and the modes it is
// asked with, and takes only the one character it is told to take.
#pragma once

#include <vector>

#include "keyboard/IKeyboard.h"

namespace tools_test {

class RecordingKeyboard : public IKeyboard {
public:
    bool PreTranslateKey(const MSG* msg, int mode) override
    {
        modes.push_back(mode);
        return takenChar != 0 && msg->message == WM_CHAR && msg->wParam == takenChar;
    }
    int Show(const KeyboardShowParam* param) override
    {
        shown = *param;
        ++shows;
        return 1;
    }
    void ShowText(const std::string*) override {}
    void ShowEmpty(int) override {}
    void Hide() override {}
    void SetAnchorRect(int, int, int, int) override {}
    void Create() override {}
    void ClearTypedText() override {}
    void Destroy() override {}

    KeyboardShowParam shown;
    int shows = 0;
    std::vector<int> modes;
    WPARAM takenChar = 0;
};

} // namespace tools_test
