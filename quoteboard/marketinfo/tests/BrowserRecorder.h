// A browser dialogs service that records the pages the lists open, installed as the lists'
// browser for the life of the object.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AnnounceReport.h"
#include "InfopopBase.h"

namespace marketinfotest {

class BrowserRecorder : public quorvin_test::CInfopopBase {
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

    std::vector<std::pair<std::string, std::string>> opened; // caption, address

private:
    static BrowserRecorder*& current()
    {
        static BrowserRecorder* recorder = nullptr;
        return recorder;
    }
};

} // namespace marketinfotest
