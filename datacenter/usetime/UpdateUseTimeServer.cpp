#include "usetime/UpdateUseTimeServer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/XmlTree.h"

#include "common/FilePath.h"
#include "common/TimeHelper.h"
#include "lifecycle/Singletons.h"
#include "platform/sys/FileSystem.h"
#include "support/Clock.h"
#include "support/FeedstoreLog.h"
#include "userkeep/LoginAccount.h"
#include "userkeep/UserLog.h"

namespace feedstore {

namespace {

constexpr const char* kEventName = "使用时长";
constexpr int kTickSeconds = 60;
constexpr int kReportEvery = 1800;
constexpr size_t kLongestUserId = 64;

// The documents of the configuration folder, shipped and written by the client (compared in
// any case). Every user overlay is "<document>User.xml", so no name ending in "User" is a usage
// file either.
constexpr const char* kConfigurationNames[] = {
    "ServerConfig", "ZelSystem",     "formula",     "Url",          "update",
    "sysconfig",    "QvSafe",        "LangString",  "ZelStringTable", "TradeConfig",
    "Keyboard",     "KLinePositionLayout", "Information", "TechKLine", "Server",
    "ReportTab",    "ReportColumn",  "OptionMonitorConfig", "MenuBar", "DockManager",
    "DispColumn",   "ZelCodeMark",   "ZelSample",   "ZelColor",     "ZelFont",
};

std::string lowered(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool isConfigurationName(const std::string& name)
{
    if (endsWith(name, "User"))
        return true;
    const std::string low = lowered(name);
    for (const char* known : kConfigurationNames)
        if (low == lowered(known))
            return true;
    return false;
}

// The document's root when the bytes parse and it is named "root", otherwise null.
const TiXmlElement* rootOfUsageFile(TiXmlDocument& document, const std::string& bytes)
{
    document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error())
        return nullptr;
    const TiXmlElement* root = document.RootElement();
    return root != nullptr && std::string(root->Value()) == "root" ? root : nullptr;
}

bool isUsageRecord(const std::string& bytes)
{
    TiXmlDocument document;
    const TiXmlElement* root = rootOfUsageFile(document, bytes);
    if (root == nullptr)
        return false;
    const TiXmlElement* item = root->FirstChildElement();
    return item != nullptr && std::string(item->Value()) == "Item" &&
           item->NextSiblingElement() == nullptr && item->Attribute("usedate") != nullptr &&
           item->Attribute("duration") != nullptr;
}

bool isPlainUserId(const std::string& id)
{
    if (id.empty() || id.size() > kLongestUserId)
        return false;
    for (char c : id) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

bool parseUsageFile(const std::string& bytes, std::string& date, int& duration, bool& ours)
{
    date.clear();
    duration = 0;
    ours = false;
    TiXmlDocument document;
    const TiXmlElement* root = rootOfUsageFile(document, bytes);
    if (root == nullptr)
        return false;
    ours = true;
    const TiXmlElement* item = root->FirstChildElement("Item");
    if (item == nullptr)
        return true;
    if (const char* text = item->Attribute("usedate"))
        date = text;
    // Anything but a whole number in the int range counts as 0.
    if (const char* text = item->Attribute("duration")) {
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(text, &end, 10);
        if (end != text && *end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX)
            duration = int(value);
    }
    return true;
}

namespace {

// Whether the record's count, when it has one, is a whole number in the int range.
bool wholeDuration(const std::string& bytes)
{
    TiXmlDocument document;
    const TiXmlElement* root = rootOfUsageFile(document, bytes);
    const TiXmlElement* item = root ? root->FirstChildElement("Item") : nullptr;
    const char* text = item ? item->Attribute("duration") : nullptr;
    if (text == nullptr)
        return true;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX;
}

} // namespace

std::string formatUsageFile(const std::string& date, int duration)
{
    TiXmlDocument document;
    auto* root = new TiXmlElement("root");
    auto* item = new TiXmlElement("Item");
    item->SetAttribute("usedate", date.c_str());
    item->SetAttribute("duration", duration);
    root->LinkEndChild(item);
    document.LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", ""));
    document.LinkEndChild(root);
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    document.Accept(&printer);
    return printer.CStr();
}

CUpdateUseTimeServer::CUpdateUseTimeServer(UseTimeServices services)
    : m_services(std::move(services))
{
}

void CUpdateUseTimeServer::start()
{
    loadRecord();
    m_services.addMaintainTask(this);
}

void CUpdateUseTimeServer::stop()
{
    save();
    m_services.removeMaintainTask(this);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_useDate.clear();
}

void CUpdateUseTimeServer::save()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    saveLocked();
}

void CUpdateUseTimeServer::saveLocked()
{
    if (!m_account.empty() && !m_useDate.empty())
        reportLocked(m_useDate, m_duration);
}

void CUpdateUseTimeServer::reportLocked(const std::string& date, int seconds)
{
    m_services.report({m_account, date, std::to_string(seconds)});
}

void CUpdateUseTimeServer::loadRecord()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    loadRecordLocked();
}

void CUpdateUseTimeServer::loadRecordLocked()
{
    std::string id = m_services.userId();
    if (id.empty() || id == m_refusedId)
        return;
    // The id names the file: an id that could reach another file, or name a configuration
    // document, counts nothing.
    if (!isPlainUserId(id) || isConfigurationName(id)) {
        refuseLocked(id, "用户标识 \"" + id.substr(0, kLongestUserId) +
                             "\" 不能用作文件名，不统计使用时长");
        return;
    }
    std::string folder = m_services.programFolder();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const std::string file = folder + "system/kwoconfig/" + id + ".xml";

    std::string bytes, storedDate;
    int storedDuration = 0;
    bool ours = false;
    // What a save cut off before its rename left: the only copy of a first save is taken when it
    // is a whole usage record.
    const platform::sys::SettledLeftovers settled =
        platform::sys::settleSaveLeftovers(file, [this](const std::string& temporary) {
            std::string record;
            return m_services.readFile(temporary, record) && isUsageRecord(record);
        });
    if (!settled.taken.empty() || !settled.setAside.empty() || settled.removed)
        FEEDSTORE_ERROR("CUpdateUseTimeServer::loadRecord", "使用时长文件 %s：未完成保存的临时文件%s%s，另删除 %d 个",
                        file.c_str(), settled.taken.empty() ? "" : "已采用为该文件",
                        settled.setAside.empty() ? "" : ("无法读取，已另存为 " + settled.setAside).c_str(),
                        settled.removed);
    const bool exists = m_services.readFile(file, bytes);
    if (exists && !isUsageRecord(bytes)) {
        // Another file of that name: never rewritten, and nothing counted into it.
        refuseLocked(id, file + " 不是使用时长文件（或已损坏），保持原样，不统计使用时长");
        return;
    }
    m_account = id;
    m_duration = 0;
    m_useDate = m_services.today();
    m_usageFile = file;
    if (!exists) {
        writeRecordLocked(m_useDate, 0); // first use of this account on this computer
        return;
    }
    if (!parseUsageFile(bytes, storedDate, storedDuration, ours) || !wholeDuration(bytes)) {
        // Our record with a count that does not read: kept under a numbered name before a new
        // record replaces it.
        std::error_code error;
        const std::string aside = platform::sys::keepDamagedFile(file, error);
        if (error)
            FEEDSTORE_ERROR("CUpdateUseTimeServer::loadRecord", "使用时长文件 %s 的时长无法读取，且无法另存（%s），从 0 计时",
                            file.c_str(), error.message().c_str());
        else
            FEEDSTORE_ERROR("CUpdateUseTimeServer::loadRecord", "使用时长文件 %s 的时长无法读取，已另存为 %s，从 0 计时",
                            file.c_str(), aside.c_str());
        if (!error)
            writeRecordLocked(m_useDate, 0);
        return;
    }
    if (storedDuration >= 0)
        m_duration = storedDuration; // an empty stored date keeps the count too
    if (!storedDate.empty() && storedDate < m_useDate) {
        // The stored count belongs to a finished day: reported under its own date.
        reportLocked(storedDate, m_duration);
        m_duration = 0;
        writeRecordLocked(m_useDate, 0);
    }
}

void CUpdateUseTimeServer::refuseLocked(const std::string& id, const std::string& why)
{
    m_refusedId = id;
    m_account.clear();
    m_usageFile.clear();
    m_useDate.clear();
    m_duration = 0;
    FEEDSTORE_ERROR("CUpdateUseTimeServer::loadRecord", "%s", why.c_str());
}

bool CUpdateUseTimeServer::writeRecord(const std::string& date, int seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return writeRecordLocked(date, seconds);
}

bool CUpdateUseTimeServer::writeRecordLocked(const std::string& date, int seconds)
{
    if (date.empty() || m_usageFile.empty())
        return false;
    if (!m_services.writeFile(m_usageFile, formatUsageFile(date, seconds))) {
        FEEDSTORE_ERROR("CUpdateUseTimeServer::writeRecord", "%s 无法写入", m_usageFile.c_str());
        return false;
    }
    return true;
}

void CUpdateUseTimeServer::doMaintainTask()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_account.empty()) {
        loadRecordLocked();
        return;
    }
    int64_t now = m_services.nowSeconds();
    if (m_lastTick == 0)
        m_lastTick = now;
    if (now - m_lastTick < kTickSeconds)
        return;
    m_duration += kTickSeconds;
    m_lastTick = now;
    std::string today = m_services.today();
    if (m_useDate < today) {
        // The minute in which the day changes is counted for the finished day.
        saveLocked();
        m_useDate = today;
        m_duration = 0;
    } else if (m_duration % kReportEvery == 0) {
        saveLocked();
    }
    writeRecordLocked(m_useDate, m_duration);
}

int CUpdateUseTimeServer::duration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duration;
}

std::string CUpdateUseTimeServer::useDate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_useDate;
}

std::string CUpdateUseTimeServer::usageFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_usageFile;
}

} // namespace feedstore

IUpdateUseTimeServer* IUpdateUseTimeServer::instance()
{
    static std::shared_ptr<feedstore::CUpdateUseTimeServer> recorder = [] {
        feedstore::UseTimeServices services;
        services.nowSeconds = [] { return feedstore::systemClock().nowSeconds(); };
        services.today = [] { return TimeHelper::getFormatServerDate(); };
        services.userId = [] { return ILoginAccount::instance()->getAccountInfo().userId; };
        services.programFolder = [] { return IFilePath::instance()->GetProgramFolder(); };
        services.report = [](const std::vector<std::string>& values) {
            IUserLog::instance()->record(feedstore::kEventName, values, 1, "");
        };
        services.addMaintainTask = [](IMaintainTask* task) {
            feedstore::MaintainThread::instance().addTask(task);
        };
        services.removeMaintainTask = [](IMaintainTask* task) {
            feedstore::MaintainThread::instance().removeTask(task);
        };
        services.writeFile = [](const std::string& path, const std::string& bytes) {
            return platform::sys::writeFileAtomic(path, bytes);
        };
        services.readFile = [](const std::string& path, std::string& bytes) {
            return platform::sys::readWholeFile(path, bytes);
        };
        return std::make_shared<feedstore::CUpdateUseTimeServer>(std::move(services));
    }();
    return recorder.get();
}
