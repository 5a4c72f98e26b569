// Test doubles of the dialog base's neighbours: the data centre's code store, a main window
// and a page region that record what they are asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "MainWndBase.h"
#include "RegionNodeBase.h"
#include "common/LinkageParam.h"
#include "datacenter/ICodePropertyMng.h"
#include "keyboard/IKeyboard.h"

namespace {

// A plain visible top-level window of a class of the tests' own (no control class is needed
// before the first dialog registers them).
inline HWND makeTopWindow(int x, int y, int width, int height)
{
    // Each test file registers it once (a second registration of the class fails harmlessly).
    static const bool registered = [] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "InfopopTestFrame";
        RegisterClass(&windowClass);
        return true;
    }();
    (void)registered;
    return ::CreateWindowEx(0, "InfopopTestFrame", "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                            nullptr, nullptr);
}

// The data centre's properties for a few securities.
class KnownCodes : public ICodePropertyMng {
public:
    std::vector<common::CodeID> known;
    common::Result init() override { return common::Result::ok(); }
    common::Result getCodeProperty(const common::CodeID& id, common::PtrCodeProperty& out) override
    {
        for (const common::CodeID& k : known)
            if (k == id) {
                out = std::make_shared<common::CodeProperty>();
                out->codeId = id;
                return common::Result::ok();
            }
        return common::Result(false, "unknown");
    }
    common::Result getExitRightInfo(const common::CodeID&, std::vector<common::ExcludeRightInfo>&) override { return {}; }
    common::Result getChipDistribution(const CostDistributionRequest&, CostDistributionData&) override { return {}; }
    common::Result getDepthData(const common::CodeID&, DepthData&) override { return {}; }
    common::Result getStockFinanceData(const common::CodeID&, common::PtrFinanceData&) override { return {}; }
    common::Result getStockCodeProperty(std::vector<common::PtrCodeProperty>&) override { return {}; }
    common::Result getIndexCodeProperty(std::vector<common::PtrCodeProperty>&) override { return {}; }
    common::Result getFundCodeProperty(std::vector<common::PtrCodeProperty>&) override { return {}; }
    common::Result getBondCodeProperty(std::vector<common::PtrCodeProperty>&) override { return {}; }
    common::Result getSysBlockCodeProperty(std::vector<common::PtrCodeProperty>&) override { return {}; }
    common::Result findCodeIDs(const std::string&, std::vector<common::CodeID>&) override { return {}; }
    common::Result findCodeID(const std::string&, common::CodeID&) override { return {}; }
};

struct Sent {
    int message;
    int post;
    std::map<std::string, std::string> params;
    std::vector<common::CodeID> codes;
};

class RecordingMainWindow : public quorvin_test::CMainWndBase {
public:
    std::vector<Sent> sent;
    std::vector<std::string> panels;
    int SendLinkage(int message, CLinkageParam* record, LPARAM, int post) override
    {
        Sent entry{message, post, {}, record->GetCodeIDs()};
        for (const auto& [key, value] : record->GetParams())
            entry.params[key] = value;
        sent.push_back(entry);
        return 0;
    }
    int ShowPanel(std::string name, int type, std::string owner) override
    {
        panels.push_back(name + "/" + std::to_string(type) + "/" + owner);
        return 0;
    }
};

class RecordingRegion : public quorvin_test::CRegionNodeBase {
public:
    std::vector<std::vector<common::CodeID>> lists;
    void SetCodeList(const std::vector<common::CodeID>& codes) override { lists.push_back(codes); }
};

// A keyboard wizard that records its anchoring and the key messages it is offered (it takes
// none of them).
class RecordingKeyboard : public IKeyboard {
public:
    std::vector<std::string> calls; // "show", "key <wParam> <mode>"
    std::vector<WPARAM> keys;
    KeyboardShowParam last;
    bool PreTranslateKey(const MSG* msg, int mode) override
    {
        keys.push_back(msg->wParam);
        calls.push_back("key " + std::to_string(msg->wParam) + " " + std::to_string(mode));
        return false;
    }
    int Show(const KeyboardShowParam* param) override
    {
        last = *param;
        calls.push_back("show");
        return 1;
    }
    void ShowText(const std::string*) override {}
    void ShowEmpty(int) override {}
    void Hide() override {}
    void SetAnchorRect(int, int, int, int) override {}
    void Create() override {}
    void ClearTypedText() override {}
    void Destroy() override {}
};

} // namespace
