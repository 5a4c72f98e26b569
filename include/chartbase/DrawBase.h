// The drawable element: every diagram (chart, quote table, panel, tool bar of a page) paints
// itself into a device context its host lends it, inside a rectangle the host gives it, and
// takes the host's mouse, key and layout events as plain calls. It owns no window.
//
// IDrawBase, CDrawBase, IDrawBaseParam and CDrawBaseParam are defined wholly here (all bodies
// inline): every library that derives elements compiles the same definitions, so their field
// layout and operation order are a contract between separately built libraries.
//
// Text parameters are GBK std::string; rectangles and points are the platform's RECT and
// POINT; a device context is an HDC.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "common/CodeProperty.h"
#include "common/Result.h"
#include "platform/wintypes.h"
#include "util/CodeText.h"

class IRegionNode;

// The opaque iteration cursor of the parameter map; null ends an iteration.
struct __POSITION;
typedef __POSITION* POSITION;
#ifndef BEFORE_START_POSITION
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(intptr_t(-1)))
#endif

// The mouse record passed as the last argument of the mouse operations. Hosts pass null and no
// element reads it.
struct mxRefMouseMsg {
    UINT message = 0;
};

// The string-keyed parameter bag passed to Create, UpdateParam and OnLayoutNotify and between
// diagrams. Values are stored as text; typed operations convert on the way in and out.
struct IDrawBaseParam {
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual BOOL SetString(const std::string& key, const std::string& value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual BOOL SetInt(const std::string& key, int value) = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) = 0;
    virtual BOOL SetDouble(const std::string& key, double value) = 0;
    virtual POSITION GetStartPosition() = 0;
    virtual void GetNextAssoc(POSITION& position, std::string& key, std::string& value) = 0;
    virtual void SetCode(const common::CodeID& code) = 0;
    virtual common::Result GetCode(common::CodeID& code) = 0;
};

// A plain value object: callers build it on their stack, fill it and pass its address; a
// callee never keeps the pointer.
class CDrawBaseParam : public IDrawBaseParam {
public:
    CDrawBaseParam() = default;
    virtual ~CDrawBaseParam() = default;

    std::string GetString(const std::string& key, const std::string& defaultValue) override
    {
        auto found = m_map.find(key);
        return found == m_map.end() ? defaultValue : found->second;
    }
    BOOL SetString(const std::string& key, const std::string& value) override
    {
        m_map[key] = value;
        return 1;
    }
    // An empty stored text counts as absent, so the caller's default serves.
    int GetInt(const std::string& key, int defaultValue) override
    {
        auto found = m_map.find(key);
        if (found == m_map.end() || found->second.empty())
            return defaultValue;
        return std::atoi(found->second.c_str());
    }
    BOOL SetInt(const std::string& key, int value) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%d", value);
        m_map[key] = text;
        return 1;
    }
    double GetDouble(const std::string& key, double defaultValue) override
    {
        auto found = m_map.find(key);
        if (found == m_map.end() || found->second.empty())
            return defaultValue;
        return std::atof(found->second.c_str());
    }
    BOOL SetDouble(const std::string& key, double value) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%f", value);
        m_map[key] = text;
        return 1;
    }
    POSITION GetStartPosition() override { return m_map.empty() ? nullptr : BEFORE_START_POSITION; }
    // The cursor points at the pair the next call hands out; the last pair sets it to null.
    void GetNextAssoc(POSITION& position, std::string& key, std::string& value) override
    {
        if (position == nullptr)
            return;
        Map::iterator current;
        if (position == BEFORE_START_POSITION) {
            current = m_map.begin();
        } else {
            current = m_map.find(reinterpret_cast<const Map::value_type*>(position)->first);
        }
        if (current == m_map.end()) {
            position = nullptr;
            return;
        }
        key = current->first;
        value = current->second;
        ++current;
        position = current == m_map.end()
                       ? nullptr
                       : reinterpret_cast<POSITION>(const_cast<Map::value_type*>(&*current));
    }
    void SetCode(const common::CodeID& code) override { m_map["code"] = CodeIdToString(code); }
    // Success whatever the parse did: a caller that must know whether a code was present asks
    // GetString for "code" first.
    common::Result GetCode(common::CodeID& code) override
    {
        auto found = m_map.find("code");
        CodeIdFromString(found == m_map.end() ? std::string() : found->second, code);
        return common::Result::ok();
    }

    int GetCount() const { return int(m_map.size()); }

private:
    using Map = std::map<std::string, std::string>;
    Map m_map;
};

// The host interface of an element; operations in the order every host calls them by.
struct IDrawBase {
    virtual ~IDrawBase() = default;
    virtual BOOL Create(IDrawBaseParam* param) = 0;
    virtual std::string GetStrAttr() = 0;
    virtual void SetStrAttr(std::string text) = 0;
    virtual void SetStrAttr2(const std::string& text) = 0;
    virtual std::string GetStrAttr2() = 0;
    virtual BOOL UpdateParam(IDrawBaseParam* param) = 0;
    virtual void SetRegionNode(IRegionNode* node) = 0;
    virtual IRegionNode* GetRegionNode() = 0;
    virtual BOOL SetRect(RECT rect) = 0;
    virtual RECT GetRect() = 0;
    virtual void SetStyle(DWORD style) = 0;
    virtual DWORD GetStyle() = 0;
    virtual void SetTag(int tag) = 0;
    virtual int GetTag() = 0;
    virtual common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) = 0;
    virtual common::CodeProperty& GetCodeProperty() = 0;
    virtual void* GetUserData() = 0;
    virtual BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) = 0;
    virtual BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) = 0;
    virtual BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) = 0;
    virtual BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) = 0;
    virtual BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) = 0;
    virtual BOOL RButtonUp(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) = 0;
    virtual BOOL OnKeyUp(UINT key, UINT repeatCount, UINT flags) = 0;
    virtual BOOL OnKey(UINT key, UINT repeatCount, UINT flags) = 0;
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point) = 0;
    virtual BOOL OnDiagramMsg(UINT message, LPARAM data) = 0;
    virtual BOOL OnDiagramMsgPost(UINT message, LPARAM data) = 0;
    virtual BOOL Draw(HDC dc) = 0;
    virtual BOOL DrawOverlay(HDC dc) = 0;
    virtual BOOL DrawPrint(HDC dc) = 0;
    virtual BOOL GetActiveCodeInfo(common::CodeProperty* current,
                                   std::vector<common::CodeProperty>* selection) = 0;
    virtual BOOL GetRequestData(void* unused, common::CodeID* security, int flag) = 0;
    virtual BOOL OnRefresh() = 0;
    virtual void SetLinkValue(int value) = 0;
    virtual void OnUserCommand(int x, int y) = 0;
    virtual void OnLayoutNotify(UINT message, IDrawBaseParam* param) = 0;
    virtual void SetState(int state) = 0;
    virtual int GetState() = 0;
    virtual BOOL Release() = 0;
    virtual void Detach() = 0;
};

// The base of every element: each operation has a harmless default. Mouse handlers answer 1;
// key, wheel, diagram-message and drawing handlers answer 0; notifications do nothing.
class CDrawBase : public IDrawBase {
public:
    CDrawBase() = default;
    ~CDrawBase() override = default;

    BOOL Create(IDrawBaseParam*) override { return 1; }
    std::string GetStrAttr() override { return m_strAttr; }
    void SetStrAttr(std::string text) override { m_strAttr = std::move(text); }
    void SetStrAttr2(const std::string& text) override { m_strAttr2 = text; }
    std::string GetStrAttr2() override { return m_strAttr2; }
    BOOL UpdateParam(IDrawBaseParam*) override { return 1; }
    void SetRegionNode(IRegionNode* node) override { m_pRegionNode = node; }
    IRegionNode* GetRegionNode() override { return m_pRegionNode; }
    // 0 when the rectangle is the one held; overrides lay out their content on 1.
    BOOL SetRect(RECT rect) override
    {
        if (rect.left == m_rect.left && rect.top == m_rect.top && rect.right == m_rect.right &&
            rect.bottom == m_rect.bottom)
            return 0;
        m_rect = rect;
        return 1;
    }
    RECT GetRect() override { return m_rect; }
    void SetStyle(DWORD style) override { m_dwStyle = style; }
    DWORD GetStyle() override { return m_dwStyle; }
    void SetTag(int tag) override { m_nTag = tag; }
    int GetTag() override { return m_nTag; }
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override
    {
        m_codeProperty = property;
        return m_codeProperty;
    }
    common::CodeProperty& GetCodeProperty() override { return m_codeProperty; }
    void* GetUserData() override { return nullptr; }
    BOOL MouseDown(UINT, POINT, mxRefMouseMsg*) override { return 1; }
    BOOL MouseDBDown(UINT, POINT, mxRefMouseMsg*) override { return 1; }
    BOOL MouseUp(UINT, POINT, mxRefMouseMsg*) override { return 1; }
    BOOL MouseMove(UINT, POINT, mxRefMouseMsg*) override { return 1; }
    BOOL RButtonDown(UINT, POINT, HWND, mxRefMouseMsg*) override { return 1; }
    BOOL RButtonUp(UINT, POINT, HWND, mxRefMouseMsg*) override { return 1; }
    BOOL OnKeyUp(UINT, UINT, UINT) override { return 1; }
    BOOL OnKey(UINT, UINT, UINT) override { return 0; }
    BOOL OnMouseWheel(UINT, short, POINT) override { return 0; }
    BOOL OnDiagramMsg(UINT, LPARAM) override { return 0; }
    BOOL OnDiagramMsgPost(UINT, LPARAM) override { return 0; }
    BOOL Draw(HDC) override { return 0; }
    BOOL DrawOverlay(HDC) override { return 0; }
    BOOL DrawPrint(HDC) override { return 0; }
    BOOL GetActiveCodeInfo(common::CodeProperty*, std::vector<common::CodeProperty>*) override
    {
        return 0;
    }
    BOOL GetRequestData(void*, common::CodeID*, int) override { return 1; }
    BOOL OnRefresh() override { return 1; }
    void SetLinkValue(int) override {}
    void OnUserCommand(int, int) override {}
    void OnLayoutNotify(UINT, IDrawBaseParam*) override {}
    void SetState(int state) override { m_nState = state; }
    int GetState() override { return m_nState; }
    // The holder's way to end an element; it drops every pointer to it afterwards.
    BOOL Release() override
    {
        delete this;
        return 0;
    }
    void Detach() override {}

    virtual void SetParentDraw(CDrawBase* parent) { m_pParentDraw = parent; }
    virtual CDrawBase* GetParentDraw() { return m_pParentDraw; }

protected:
    DWORD m_dwStyle = 1;
    int32_t m_nTag = 0;
    RECT m_rect;
    common::CodeProperty m_codeProperty;
    IRegionNode* m_pRegionNode = nullptr;
    CDrawBase* m_pParentDraw = nullptr;
    std::string m_strAttr;
    std::string m_strAttr2;
    int32_t m_nState = 1;
};
