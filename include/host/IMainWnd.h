// IMainWnd: the main window service every plug-in reaches through the plug-in manager (service id
// "IMainWnd") or the main program's MxwGetObject; IDockablePaneMng: the frame's second interface.
// Both are implemented once, by the main frame, and live as long as it. Slot order is the
// contract between the main program and the modules.
//
// Threads: the operations belong to the user interface thread. A call from another thread is
// handed over to it: operations with a result wait for the answer, the others are posted.
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"

class IBizWindow;
class CLinkageParam;

// The frame's timers (AddTimeOfDayTimer, AddIntervalTimer); implemented by the requester.
class ITimerSink {
public:
    // 0: the table is shutting down; no further calls follow.
    virtual void OnTimerTableClosing() = 0;
    // 1: the timer with this id fired.
    virtual void OnTimer(int id) = 0;

protected:
    ~ITimerSink() = default;
};

// The frame's clock (AddClockListener): every second (registration value, whole seconds since
// the clock's first tick).
class IClockListener {
public:
    virtual void OnClock(int value, int seconds) = 0;

protected:
    ~IClockListener() = default;
};

class IMainWnd {
public:
    virtual int ShowPanel(std::string name, int type, std::string owner) = 0;        // 0
    virtual int ClosePanel(std::string name, std::string owner) = 0;                 // 1
    virtual int IsPanelInDocumentArea(std::string name, std::string owner) = 0;      // 2
    virtual int IsPanelVisible(std::string name, std::string owner) = 0;             // 3
    virtual int IsPanelActive(std::string name, std::string owner) = 0;              // 4
    virtual int IsPanelOpen(std::string name, std::string owner) = 0;                // 5
    virtual int IsPanelPopup(std::string name, std::string owner) = 0;               // 6
    virtual int AddLinkageListener(int msgId, IBizWindow* listener) = 0;             // 7
    virtual int RemoveLinkageListener(int msgId, IBizWindow* listener) = 0;          // 8
    virtual int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post) = 0; // 9
    virtual int ExecuteCommand(const std::string& moduleId, const std::string& command,
                               const std::string& param) = 0;                        // 10
    virtual int IsFullScreen() = 0;                                                  // 11
    virtual int ToggleFullScreen() = 0;                                              // 12
    virtual HWND GetHwnd() = 0;                                                      // 13
    virtual HICON LoadMainIcon() = 0;                                                // 14
    virtual void GoHome() = 0;                                                       // 15
    virtual std::string GetProductName() = 0;                                        // 16
    virtual int AddFollowerWindow(HWND window) = 0;                                  // 17
    virtual int RemoveFollowerWindow(HWND window) = 0;                               // 18
    virtual int IsStartupDone() = 0;                                                 // 19
    virtual int AddClockListener(IClockListener* listener, int value) = 0;           // 20
    virtual void RemoveClockListener(IClockListener* listener) = 0;                  // 21
    virtual int AddTimeOfDayTimer(ITimerSink* sink, int hour, int minute, int second) = 0; // 22
    virtual int AddIntervalTimer(ITimerSink* sink, int periodMs) = 0;                // 23
    virtual bool RemoveTimer(int id) = 0;                                            // 24
    virtual bool GoBack() = 0;                                                       // 25
    virtual void Restart(int argument) = 0;                                          // 26
    virtual void SetF10Target(std::string code, int market, std::string extra) = 0;  // 27
    virtual int IsF10WindowVisible() = 0;                                            // 28
    virtual void SetCurrentTabCaption(std::string caption) = 0;                      // 29
    virtual std::string GetCurrentTabCaption() = 0;                                  // 30
    virtual void SetCurrentMenuCaption(std::string caption) = 0;                     // 31
    virtual std::string GetCurrentMenuCaption() = 0;                                 // 32
    virtual void SetTopBarShown(int shown) = 0;                                      // 33
    virtual int IsTopBarShown() = 0;                                                 // 34
    virtual void SetBottomBarShown(int shown) = 0;                                   // 35
    virtual int IsBottomBarShown() = 0;                                              // 36
    virtual int CreateFiveQuoteWindow() = 0;                                         // 37
    virtual void SetFiveQuoteSize(int width, int height) = 0;                        // 38
    virtual void SetFiveQuotePos(int x, int y) = 0;                                  // 39
    virtual void SetCurrentBusinessWindow(std::string name) = 0;                     // 40
    virtual void SetFiveQuoteForBusinessWindow(std::string name, int flag) = 0;      // 41
    virtual void ShowFiveQuoteForCurrent() = 0;                                      // 42
    virtual void HideFiveQuote() = 0;                                                // 43
    virtual void CloseFiveQuoteByUser() = 0;                                         // 44
    virtual void SetFiveQuoteValue(int referencePriceThousandths) = 0;               // 45
    virtual void SetFiveQuoteField(int fieldId, std::string text) = 0;               // 46
    virtual int ShowGuideImages(const std::vector<std::string>& pictures) = 0;       // 47

protected:
    ~IMainWnd() = default;
};

class IDockablePaneMng {
public:
    // 0: opens the panel as docking pane for "public_owner"; always answers 9999.
    virtual int OpenPanel(const std::string& name, int viewId) = 0;
    // 1: no action; answers 1.
    virtual int RemovePanel(int argument) = 0;

protected:
    ~IDockablePaneMng() = default;
};
