// The host interface of one region of a page layout, implemented by the diagram holder's
// region node. Every drawable element receives the node of the region that hosts it through
// IDrawBase::SetRegionNode. Operations in slot order.
#pragma once

#include <string>
#include <vector>

#include "common/CodeID.h"
#include "platform/wintypes.h"

struct IDrawBase;
struct IDrawBaseParam;
class ICaptureSink;
class IRequestCollector;

class IRegionNode {
public:
    // 0: the layer's name; empty without a layer.
    virtual std::string GetLayerName() = 0;
    // 1: the view window that shows the region; null when the region has no view yet.
    virtual HWND GetHostWnd() = 0;
    // 2
    virtual int AcceptText(const std::string& text) = 0;
    // 3: 0 when the diagram is not in this region's list.
    virtual int ZoomRegion(IDrawBase* diagram, int on) = 0;
    // 4: invalidates the rectangle (the whole region for null) of the view when it is shown;
    // 1 when done, else 0.
    virtual int InvalidateRegion(const RECT* rect, int erase) = 0;
    // 5: sets the system cursor of that id (32644 size west-east, 32512 arrow, 32649 hand);
    // id 0 does nothing and answers 0.
    virtual int SetRegionCursor(int cursorId) = 0;
    // 6
    virtual int SetLayerParam(const std::string& key, const std::string& value) = 0;
    // 7: owned by the caller.
    virtual IRequestCollector* CreateRequestCollector() = 0;
    // 8
    virtual int RegisterSubscriptionUnion(const std::string& key, void* object) = 0;
    // 9
    virtual void NotifyLayer(UINT message, IDrawBaseParam* param) = 0;
    // 10
    virtual void SendLinkageMsg(UINT message, IDrawBaseParam* param, const std::string& panel,
                                int unused, const std::string& owner, int active) = 0;
    // 11
    virtual void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string& panel,
                                int unused, const std::string& owner, int active) = 0;
    // 12
    virtual void* GetOwnerObject() = 0;
    // 13
    virtual void SetCodeList(const std::vector<common::CodeID>& codes) = 0;
    // 14: the number of records in out.
    virtual int GetCodeList(std::vector<common::CodeID>& out) = 0;
    // 15
    virtual int SelectCodeIndex(int index, int request) = 0;
    // 16
    virtual int SelectCode(const common::CodeID& code, int request) = 0;
    // 17: the view's mouse capture goes to the sink.
    virtual void CaptureMouse(ICaptureSink* sink) = 0;
    // 18: tells the capturing sink and releases the capture.
    virtual void ReleaseMouse() = 0;
    // 19
    virtual void UpdateSeparators() = 0;

protected:
    ~IRegionNode() = default;
};
