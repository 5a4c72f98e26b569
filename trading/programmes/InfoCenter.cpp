/*
 * Keeps a list of information messages, newest first, and tells listeners about each one added.
 * Both public ways of adding stamp the current time and end in AddInfo, which trims the text,
 * fills an entry, inserts it under the list's lock and then fires the notification. Entries can
 * also be read as text by key.
 */
#include "programmes/InfoCenter.h"

#include <cstdio>
#include <ctime>
#include <strings.h>

namespace trading {
namespace {

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // Both positions are inclusive, hence the + 1: "  ab " has first 2 and last 3, giving length
    // 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::string CInfoItem::GetValue(const char* key)
{
    if (!key)
        return std::string();
    char text[32];
    if (strcasecmp(key, "info_time") == 0) {
        std::time_t seconds = static_cast<std::time_t>(m_time);
        std::tm local{};
        // localtime_r writes to a local buffer, so threads don't share a result; a time it can't
        // convert reads as empty.
        if (!localtime_r(&seconds, &local))
            return std::string();
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
        return text;
    }
    if (strcasecmp(key, "info_account") == 0)
        return m_account;
    if (strcasecmp(key, "info_type") == 0 || strcasecmp(key, "info_level") == 0) {
        std::snprintf(text, sizeof text, "%d", strcasecmp(key, "info_type") == 0 ? m_type : m_level);
        return text;
    }
    if (strcasecmp(key, "info_content") == 0)
        return m_content;
    return std::string();
}

void CInfoCenter::RemoveInfoNotify(INotifyCallback* listener)
{
    m_notify.RemoveCallback(listener);
}

int CInfoCenter::AddInfoNotify(INotifyCallback* listener, int code, int userValue)
{
    return m_notify.AddCallback(listener, code, userValue);
}

void CInfoCenter::AddInfoText(int type, int level, const char* content, intptr_t userValue)
{
    // The empty account is shown as "-", which SetAccount puts in its place.
    AddInfo(std::time(nullptr), type, level, content ? content : "", std::string(), userValue);
}

void CInfoCenter::AddInfoFor(int type, int level, const char* content, const char* account, intptr_t userValue)
{
    AddInfo(std::time(nullptr), type, level, content ? content : "", account ? account : "", userValue);
}

IInfoItem* CInfoCenter::GetInfoItem(int index)
{
    // Gives null for an index without an entry or a record that is no information entry.
    return dynamic_cast<IInfoItem*>(GetAt(index));
}

void CInfoCenter::AddInfo(int64_t time, int type, int level, const std::string& content, const std::string& account,
                          intptr_t userValue)
{
    std::string text = trimmed(content);
    if (text.empty())
        return;
    // Filled completely before it is inserted, so no reader of the list meets a half-set entry.
    auto* item = new CInfoItem();
    item->SetTime(time);
    item->SetType(type);
    item->SetLevel(level);
    item->SetContent(text.c_str());
    item->SetAccount(account.c_str());
    item->SetUserValue(userValue);
    Lock();
    InsertAt(0, item);
    Unlock();
    // The cast to IInfoItem comes first because that base may lie at another address than the
    // item; a listener must cast the LPARAM back to IInfoItem*.
    m_notify.Fire(kInfoAddedNotifyCode, reinterpret_cast<LPARAM>(static_cast<IInfoItem*>(item)));
}

CInfoPushCore& CInfoPushCore::instance()
{
    static CInfoPushCore core;
    return core;
}

} // namespace trading
