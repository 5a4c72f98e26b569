// The information centre and its entries, and the process-wide holder of the information
// push library's entry points (filled by the push-data window when it loads the library).
#pragma once

#include "engine/DataItem.h"
#include "engine/DataList.h"
#include "engine/Interface.h"
#include "trading/IInfoCenter.h"

#include <string>

namespace trading {

class CInfoItem : public CDataItem, public IInfoItem {
public:
    int64_t GetTime() override { return m_time; }
    void SetTime(int64_t seconds) override { m_time = seconds; }
    int GetType() override { return m_type; }
    void SetType(int type) override { m_type = type; }
    int GetLevel() override { return m_level; }
    void SetLevel(int level) override { m_level = level; }
    std::string GetContent() override { return m_content; }
    void SetContent(const char* content) override { m_content = content ? content : ""; }
    void SetAccount(const char* account) override { m_account = account && *account ? account : "-"; }
    intptr_t GetUserValue() override { return m_userValue; }
    void SetUserValue(intptr_t value) override { m_userValue = value; }
    std::string GetAccount() const { return m_account; }

    // "info_time" (local "%H:%M:%S"), "info_account", "info_type", "info_level",
    // "info_content", compared without regard to case; any other key reads empty.
    std::string GetValue(const char* key) override;

private:
    int64_t m_time = 0;
    int m_type = 1;
    int m_level = 3;
    std::string m_content;
    std::string m_account;
    intptr_t m_userValue = 0;
};

class CInfoCenter : public CDataList, public IInfoCenter {
public:
    void RemoveInfoNotify(INotifyCallback* listener) override;
    int AddInfoNotify(INotifyCallback* listener, int code, int userValue) override;
    void AddInfoText(int type, int level, const char* content, intptr_t userValue) override;
    void AddInfoFor(int type, int level, const char* content, const char* account, intptr_t userValue) override;
    IInfoItem* GetInfoItem(int index) override;
    IDataItem* CreateItem() override { return new CInfoItem(); }
    IDataList* CreateList() override { return new CInfoCenter(); }

    // Trims the content; blank content adds nothing. The entry goes first, then the
    // listeners of code 769 are told outside the list's lock.
    void AddInfo(int64_t time, int type, int level, const std::string& content, const std::string& account,
                 intptr_t userValue);

private:
    CNotifyMng m_notify;
};

// The information push library's module and entry points; empty until the push-data window
// loads the library.
struct CInfoPushCore {
    void* module = nullptr;
    void* setConnectInfo = nullptr;
    void* closeConnect = nullptr;
    void* readPushInfo = nullptr;

    static CInfoPushCore& instance();
};

} // namespace trading
