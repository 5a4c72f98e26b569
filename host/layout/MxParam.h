// CMxParam: the main program's parameter bag of a hosted window; CBizWindowContext: the menu
// model an editable page offers (the windows a user may add and three fixed items).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "HostObjects.h"
#include "host/IMxParam.h"
#include "platform/afxwin.h"

inline constexpr const char* MXPARAM_XMLDATA = "MXPARAM_XMLDATA";

class CMxParam : public IMxParam {
public:
    virtual ~CMxParam() = default;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    int GetInt(const std::string& key, int defaultValue) override;
    double GetDouble(const std::string& key, double defaultValue) override;
    std::string GetXmlData() override;
    // 4: stores the text under "MXPARAM_XMLDATA".
    virtual void SetXmlData(const std::string& text);
    void SetAt(const std::string& key, const std::string& value);
    const std::map<std::string, std::string>& Values() const { return m_values; }

private:
    std::map<std::string, std::string> m_values;
};

class CBizWindowInfo : public CObject {
public:
    CBizWindowInfo(std::string caption, std::string location)
        : m_caption(std::move(caption)), m_location(std::move(location)) {}
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetLocation() const { return m_location; }

private:
    std::string m_caption;
    std::string m_location;
};

class CBizWindowContext : public CObject, public CRegistryObject {
public:
    explicit CBizWindowContext(int baseId);
    ~CBizWindowContext() override;
    CBizWindowContext(const CBizWindowContext&) = delete;
    CBizWindowContext& operator=(const CBizWindowContext&) = delete;

    int GetSplitSideBySideId() const { return m_baseId - 1; }
    int GetSplitStackedId() const { return m_baseId - 2; }
    int GetSaveId() const { return m_baseId - 4; }
    int GetBaseId() const { return m_baseId; }
    // Adds an entry (owned) under a command id; the menu item itself is the builder's.
    void AddInfo(WORD id, std::unique_ptr<CBizWindowInfo> info);
    CBizWindowInfo* GetInfo(WORD id) const;
    CMenu* GetMenu() { return &m_menu; }
    void SetItemText(int index, std::string text);
    const std::string& GetItemText(int index) const { return m_texts[index]; }
    // Inserts (1) the three fixed items B, B-1, B-2 that the menu lacks, or removes (0) those it has.
    void UpdateFixedItems(int insert);

private:
    std::map<WORD, std::unique_ptr<CBizWindowInfo>> m_entries;
    CMenu m_menu;
    int m_baseId;
    std::string m_texts[5];
    bool m_separator[3] = {false, false, false};
    int m_separatorAt[3] = {0, 0, 0};
};
