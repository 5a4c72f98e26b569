// The information centre: the trading core's journal of notices for the user, newest first.
// Trading programmes add entries; the trading front end reads them as a list and registers
// to be told of each new one (notification code 769, the entry as the value).
#pragma once

#include "trading/IDataItem.h"
#include "trading/IInterface.h"

#include <cstdint>
#include <string>

namespace trading {

constexpr int kInfoAddedNotifyCode = 769;

class IInfoItem {
public:
    virtual int64_t GetTime() = 0;
    virtual void SetTime(int64_t seconds) = 0;
    virtual int GetType() = 0;
    virtual void SetType(int type) = 0;
    virtual int GetLevel() = 0;
    virtual void SetLevel(int level) = 0;
    virtual std::string GetContent() = 0;
    virtual void SetContent(const char* content) = 0;
    // An empty account is stored as "-".
    virtual void SetAccount(const char* account) = 0;
    virtual intptr_t GetUserValue() = 0;
    virtual void SetUserValue(intptr_t value) = 0;

protected:
    ~IInfoItem() = default;
};

class IInfoCenter : public virtual IDataList {
public:
    virtual void RemoveInfoNotify(INotifyCallback* listener) = 0;
    virtual int AddInfoNotify(INotifyCallback* listener, int code, int userValue) = 0;
    virtual void AddInfoText(int type, int level, const char* content, intptr_t userValue) = 0;
    virtual void AddInfoFor(int type, int level, const char* content, const char* account, intptr_t userValue) = 0;
    // The entry at an index as an information item, null out of range.
    virtual IInfoItem* GetInfoItem(int index) = 0;

protected:
    ~IInfoCenter() = default;
};

} // namespace trading
