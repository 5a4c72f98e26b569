// Test helpers: an owner window that plays a script of user actions, one step each time a
// modal loop it owns runs idle (WM_ENTERIDLE), and a message-box responder that records.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afxwin.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"
#include "platform/sys/Codepage.h"

namespace quorvin_test {

// Literals compile to GBK; text typed through the input method is UTF-8, written u8"...".
inline std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// A left click in the middle of a window, as real input.
inline void clickCentre(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    platform::injectMouseClick(platform::MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The text of a dialog's control.
inline std::string itemText(HWND dialog, int id)
{
    char text[1024] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

class ScriptOwner {
public:
    ScriptOwner()
    {
        static const char* name = [] {
            WNDCLASS description;
            description.lpfnWndProc = &ScriptOwner::procedure;
            description.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
            description.lpszClassName = "QuorvinScriptOwner";
            RegisterClass(&description);
            return "QuorvinScriptOwner";
        }();
        handle = CreateWindowEx(0, name, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 640,
                                480, nullptr, nullptr, nullptr, this);
    }
    ~ScriptOwner()
    {
        if (IsWindow(handle))
            DestroyWindow(handle);
    }
    ScriptOwner(const ScriptOwner&) = delete;
    ScriptOwner& operator=(const ScriptOwner&) = delete;

    HWND handle = nullptr;
    std::vector<std::function<void(HWND dialog)>> steps;
    size_t next = 0;
    bool enabledDuringRun = true;
    // Sees every message the owner gets (menu notifications, owner-draw requests, commands).
    std::function<void(UINT, WPARAM, LPARAM)> observe;
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool&)> answer;

    // Steps run when the modal loop is idle; when they are used up the dialog is cancelled
    // so that a test never hangs.
    void play(std::vector<std::function<void(HWND)>> script)
    {
        steps = std::move(script);
        next = 0;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtr(window, GWLP_USERDATA,
                             LONG_PTR(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<ScriptOwner*>(GetWindowLongPtr(window, GWLP_USERDATA));
        if (self && self->observe)
            self->observe(message, wParam, lParam);
        if (self && message == WM_ENTERIDLE) {
            HWND dialog = HWND(lParam);
            self->enabledDuringRun = self->enabledDuringRun && !IsWindowEnabled(window);
            if (self->next < self->steps.size()) {
                auto step = self->steps[self->next++];
                step(dialog);
                // The loop goes idle again after what the step queued, even if that is nothing.
                PostMessage(window, WM_NULL, 0, 0);
            } else if (wParam == MSGF_MENU) {
                ADD_FAILURE() << "script ran out; closing the menu";
                EndMenu();
            } else {
                ADD_FAILURE() << "script ran out; cancelling the dialog";
                EndDialog(dialog, -2);
            }
            return 0;
        }
        if (self && self->answer) {
            bool handled = false;
            LRESULT result = self->answer(message, wParam, lParam, handled);
            if (handled)
                return result;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};

struct RecordedBox {
    std::string text, caption;
    UINT type = 0;
};

// Installs a responder for the test's lifetime that answers from a list and records each box.
class BoxResponder {
public:
    explicit BoxResponder(std::vector<int> answers,
                          std::function<void(const platform::MessageBoxRequest&)> look = {})
        : m_answers(std::move(answers)), m_look(std::move(look))
    {
        m_previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
            boxes.push_back({r.text, r.caption, r.type});
            if (m_look)
                m_look(r);
            return m_next < m_answers.size() ? m_answers[m_next++] : IDCANCEL;
        });
    }
    ~BoxResponder() { platform::setMessageBoxResponder(m_previous); }
    std::vector<RecordedBox> boxes;

private:
    std::vector<int> m_answers;
    size_t m_next = 0;
    std::function<void(const platform::MessageBoxRequest&)> m_look;
    platform::MessageBoxResponder m_previous;
};

} // namespace quorvin_test
