// CDrawBlockDescripMng: two quote report tables side by side, configured from the panel's own
// parameters (the left one from the keys ending in "Block", the right one from those ending in
// "Code"); the left report gets the left 340 pixels. Events go to the left report first, keys
// and the wheel to the report under the pointer.
#pragma once

#include <memory>

#include "chartbase/DrawBase.h"

class CDrawBlockDescripMng : public CDrawBase {
public:
    // The factory hands two quote reports (tests any elements).
    CDrawBlockDescripMng(std::unique_ptr<CDrawBase> left, std::unique_ptr<CDrawBase> right);
    ~CDrawBlockDescripMng() override;

    static constexpr int kLeftWidth = 340;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    void SetRegionNode(IRegionNode* node) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    void SetState(int state) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL RButtonUp(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    BOOL OnDiagramMsgPost(UINT message, LPARAM data) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* list) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;
    BOOL OnRefresh() override;
    void SetLinkValue(int value) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    CDrawBase* Left() const { return m_left.get(); }
    CDrawBase* Right() const { return m_right.get(); }
    RECT LeftRect() const { return m_rcLeft; }
    RECT RightRect() const { return m_rcRight; }

private:
    // The report whose rectangle holds the point (host client coordinates); null for none.
    CDrawBase* ReportAt(POINT point);
    template <class Call>
    BOOL LeftFirst(Call call);

    std::unique_ptr<CDrawBase> m_left, m_right;
    RECT m_rcLeft{}, m_rcRight{};
    common::CodeProperty m_property;
};
