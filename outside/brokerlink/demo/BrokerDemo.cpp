// BrokerDemo: a broker's demo trading client, as a broker's installer package installs it: the
// stock trading panel of this client on the demo counter, alone in a window of its own named
// after the broker. The package's launcher starts it with the broker's settings:
//   BrokerDemo --settings=<broker.conf>
// The modules (the trading service, the data source engine, the channels) come from the
// install folder of the program (QUORVIN_HOME when set), as the client's own do.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "BrokerSettings.h"
#include "TradePanel.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/display.h"
#include "platform/winuser.h"

namespace {

constexpr const char* kFrameClass = "BrokerDemoFrame";

LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    if (message == WM_SIZE) {
        // The panel fills the frame's client area.
        if (HWND panel = ::GetWindow(window, GW_CHILD))
            ::MoveWindow(panel, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    return ::DefWindowProc(window, message, wParam, lParam);
}

bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string settingsPath;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--settings=", 11) == 0)
            settingsPath = argv[i] + 11;
    std::string text;
    brokerlink::BrokerSettings settings;
    if (settingsPath.empty() || !readFile(settingsPath, text) || !brokerlink::readBrokerSettings(text, settings)) {
        std::fprintf(stderr, "BrokerDemo: no readable broker settings (--settings=%s)\n", settingsPath.c_str());
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !platform::startDisplay()) {
        std::fprintf(stderr, "BrokerDemo: no display\n");
        return 3;
    }

    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = frameProcedure;
    frameClass.lpszClassName = kFrameClass;
    ::RegisterClass(&frameClass);
    // The caption names the broker and the cell, as a broker's client shows where it trades.
    char caption[256];
    std::snprintf(caption, sizeof caption, "%s 网上交易 - 演示 (营业部 %d)", settings.name.c_str(), settings.cellId);
    HWND frame = ::CreateWindowEx(0, kFrameClass, caption, WS_OVERLAPPEDWINDOW, 80, 80, 960, 380, nullptr,
                                  nullptr, nullptr, nullptr);
    if (!frame) {
        std::fprintf(stderr, "BrokerDemo: the window cannot be made\n");
        return 4;
    }
    auto* panel = new brokerlink::CTradePanel(); // deletes itself with its window
    if (!panel->CreatePanel(CWnd::FromHandle(frame))) {
        delete panel;
        std::fprintf(stderr, "BrokerDemo: the trading panel cannot be made\n");
        ::DestroyWindow(frame);
        return 4;
    }
    if (!settings.account.empty())
        ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kAccount, settings.account.c_str());
    RECT client{};
    ::GetClientRect(frame, &client);
    ::MoveWindow(panel->m_hWnd, 0, 0, client.right, client.bottom, TRUE);
    ::ShowWindow(frame, SW_SHOW);
    ::UpdateWindow(frame);
    std::printf("%s\n", brokerlink::startLine(settings).c_str()); // UTF-8, for the terminal
    std::fflush(stdout);

    // The panel deletes itself with its window: the loop keeps only its handle.
    const HWND panelWindow = panel->m_hWnd;
    MSG message;
    while (::GetMessage(&message, nullptr, 0, 0) > 0) {
        if (::IsWindow(panelWindow) && ::IsDialogMessage(panelWindow, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessage(&message);
    }
    if (IModulePluginMgr* modules = IModulePluginMgr::getInstance())
        modules->UnloadAll();
    journaler::flushAll();
    platform::stopDisplay();
    return 0;
}
