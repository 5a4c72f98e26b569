// Reference-counted base of the trading engine's shared objects, and the notification table
// that announces asynchronous answers to windows (by posted message) and objects (by call).
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

namespace trading {

// Message posted to a registered window by INotifyMng::Fire (WM_APP + 1000):
// wParam = the registration's parameter, lParam = the fired value.
constexpr UINT kNotifyMessage = 33768;

// Key under which a trading connection registers the receivers of its answer.
constexpr int kAnswerNotifyKey = 257;

class IInterface {
public:
    virtual int QueryInterface() = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    ~IInterface() = default;
};

// A receiver object of INotifyMng: its first operation takes (parameter, value).
class INotifyCallback {
public:
    virtual int OnNotify(int parameter, LPARAM value) = 0;

protected:
    ~INotifyCallback() = default;
};

class INotifyMng {
public:
    virtual void RemoveWindowOfKey(HWND target, int key) = 0;
    virtual void RemoveWindow(HWND target) = 0;
    virtual void RemoveCallbackOfKey(INotifyCallback* target, int key) = 0;
    virtual void RemoveCallback(INotifyCallback* target) = 0;
    virtual int AddWindow(HWND target, int key, int parameter) = 0;
    virtual int AddCallback(INotifyCallback* target, int key, int parameter) = 0;
    virtual int Fire(int key, LPARAM value) = 0;
    virtual int GetKeyCount() = 0;

protected:
    ~INotifyMng() = default;
};

} // namespace trading
