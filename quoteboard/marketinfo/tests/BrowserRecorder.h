// A browser dialogs service that records the pages the lists open, installed as the lists'
// browser for the life of the object.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AnnounceReport.h"
#include "infopop/IInfopop.h"

namespace marketinfotest {

class BrowserRecorder : public IInfopop {
public:
    BrowserRecorder()
    {
        current() = this;
        quoteboard::marketinfo::SetBrowser([]() -> IInfopop* { return current(); });
    }
    ~BrowserRecorder()
    {
        quoteboard::marketinfo::SetBrowser(nullptr);
        current() = nullptr;
    }
    void ShowWebDialog(HWND, const std::string& title, const std::string& address) override
    {
        opened.push_back({title, address});
    }
    void DestroyF10Window() override {}
    void CreateF10Window(HWND, int) override {}
    void Reserved3() override {}
    void MoveF10Window(int, int, int, int, int, UINT) override {}
    void SetF10Address(const std::string&) override {}
    void ShowF10Window(int) override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void MoveSecondPage(int, int, int, int, UINT) override {}
    void InitBrowserRuntime() override {}
    void ShutdownBrowserRuntime() override {}

    std::vector<std::pair<std::string, std::string>> opened; // caption, address

private:
    static BrowserRecorder*& current()
    {
        static BrowserRecorder* recorder = nullptr;
        return recorder;
    }
};

} // namespace marketinfotest
