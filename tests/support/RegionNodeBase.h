// A region node for tests: every operation answers as a region without a view or a layer does;
// a test double overrides only what its test looks at.
#pragma once

#include "holder/IRegionNode.h"

namespace quorvin_test {

class CRegionNodeBase : public IRegionNode {
public:
    virtual ~CRegionNodeBase() = default;
    std::string GetLayerName() override { return {}; }
    HWND GetHostWnd() override { return nullptr; }
    int AcceptText(const std::string&) override { return 0; }
    int ZoomRegion(IDrawBase*, int) override { return 0; }
    int InvalidateRegion(const RECT*, int) override { return 0; }
    int SetRegionCursor(int) override { return 0; }
    int SetLayerParam(const std::string&, const std::string&) override { return 0; }
    IRequestCollector* CreateRequestCollector() override { return nullptr; }
    int RegisterSubscriptionUnion(const std::string&, void*) override { return 0; }
    void NotifyLayer(UINT, IDrawBaseParam*) override {}
    void SendLinkageMsg(UINT, IDrawBaseParam*, const std::string&, int, const std::string&, int) override {}
    void PostLinkageMsg(UINT, IDrawBaseParam*, const std::string&, int, const std::string&, int) override {}
    void* GetOwnerObject() override { return nullptr; }
    void SetCodeList(const std::vector<common::CodeID>&) override {}
    int GetCodeList(std::vector<common::CodeID>&) override { return 0; }
    int SelectCodeIndex(int, int) override { return 0; }
    int SelectCode(const common::CodeID&, int) override { return 0; }
    void CaptureMouse(ICaptureSink*) override {}
    void ReleaseMouse() override {}
    void UpdateSeparators() override {}
};

} // namespace quorvin_test
