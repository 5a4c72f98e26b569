// The colour section (manager slot 0): colours by 16-bit colour id within named colour
// schemes, one scheme current. Records are owned by the section; callers never free them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/ICfgBase.h"
#include "platform/wintypes.h"

#pragma pack(push, 1)
// One colour; packed, as the modules that read it share the layout.
struct ColorProperty {
    int16_t id = -1;
    char name[20] = {}; // caption, zero-filled; a 20-byte caption has no terminator
    COLORREF colour = 0;
    int32_t penStyle = 0;
    int32_t penWidth = 0;
};
#pragma pack(pop)

class IMxColor : public INotify {
public:
    // slot 2: the record of the id in the named scheme (empty or unknown name: the current
    // scheme); null when there is no such colour.
    virtual ColorProperty* GetColorProperty(WORD id, std::string scheme) = 0;
    // slot 3: the colour of id 1202 + n in the current scheme; white when missing.
    virtual COLORREF GetIndexLineColor(int n) = 0;
    // slot 4: 0 when the id has no record.
    virtual int SetColor(WORD id, const COLORREF& colour) = 0;
    // slot 5
    virtual void SetSchemeColor(std::string scheme, WORD id, COLORREF colour) = 0;
    // slot 6
    virtual void AddScheme(std::string name, std::string baseName) = 0;
    // slot 7
    virtual void SetCurrentScheme(std::string name) = 0;
    // slot 8
    virtual std::string GetCurrentScheme() = 0;
    // slot 9: appends the names and answers out's size.
    virtual int GetSchemeNames(std::vector<std::string>& out) = 0;
    // slot 10
    virtual int GetDefaultSchemeCount() = 0;
    // slot 11
    virtual void DeleteScheme(std::string name) = 0;
    // slot 12
    virtual bool ResetScheme(std::string name, const std::vector<UINT>& ids) = 0;
    // slot 13
    virtual void Reload() = 0;
    // slot 14: "#rrggbb".
    virtual std::string ColorToHtml(COLORREF colour) = 0;

protected:
    ~IMxColor() = default;
};
