#include <atomic>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>

#include "common/Convert.h"
#include "common/FilePath.h"
#include "journaler/MxLogger.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"
#include "userkeep/UserLog.h"

namespace {

CMxLoggerWrapper& userkeepLogger()
{
    static CMxLoggerWrapper logger("Userkeep");
    return logger;
}

class CLoginAccount final : public ILoginAccount {
public:
    LoginAccountInfo getAccountInfo() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_account;
    }
    void setAccountInfo(const LoginAccountInfo& account) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_account = account;
    }
    void clearAccountInfo() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_account = LoginAccountInfo{};
    }

private:
    mutable std::mutex m_mutex;
    LoginAccountInfo m_account;
};

class CUserLog final : public IUserLog {
public:
    void record(const std::string& eventName, const std::vector<std::string>& values, int flag,
                const std::string& text) override
    {
        std::string line = eventName;
        for (const auto& value : values)
            line += "|" + value;
        line += "|" + std::to_string(flag) + "|" + text;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(Record{eventName, values, flag, text});
        if (m_records.size() > 1000)
            m_records.pop_front();
        const std::string path =
            IFilePath::instance()->GetFolder(IFilePath::FOLDER_USER) + "/UserLog.txt";
        std::ofstream file(path, std::ios::app | std::ios::binary);
        if (file)
            file << Convert::gbk_2_utf8(line) << '\n';
        else
            MXLOG(userkeepLogger(), journaler::LOG_ERROR, "用户日志 %s 无法写入", __LINE__,
                  "CUserLog::record", path.c_str());
    }

    std::vector<Record> recentRecords() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_records.begin(), m_records.end()};
    }

private:
    mutable std::mutex m_mutex;
    std::deque<Record> m_records;
};

class CActivityMgr final : public IActivityMgr {
public:
    void refresh() override
    {
        m_count.fetch_add(1);
        m_last.store(static_cast<int64_t>(std::time(nullptr)));
        MXLOG(userkeepLogger(), journaler::LOG_DEBUG, "刷新活动列表：第%lld次", __LINE__,
              "CActivityMgr::refresh", static_cast<long long>(m_count.load()));
    }
    int64_t refreshCount() const override { return m_count.load(); }
    int64_t lastRefreshTime() const override { return m_last.load(); }

private:
    std::atomic<int64_t> m_count{0};
    std::atomic<int64_t> m_last{0};
};

} // namespace

ILoginAccount* ILoginAccount::instance()
{
    static CLoginAccount account;
    return &account;
}

IUserLog* IUserLog::instance()
{
    static CUserLog log;
    return &log;
}

IActivityMgr* IActivityMgr::instance()
{
    static CActivityMgr manager;
    return &manager;
}
