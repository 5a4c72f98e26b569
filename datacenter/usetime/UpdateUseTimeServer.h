// The usage-time recorder behind IUpdateUseTimeServer. It keeps the day's count in
// system/kwoconfig/<user id>.xml ("<root><Item usedate=... duration=.../></root>") so that a
// restart on the same day continues it, counts whole minutes on the maintenance thread and
// reports every 30 minutes of use, when the server day changes and when the client closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datacenter/IServer.h"
#include "datacenter/IUpdateUseTimeServer.h"

namespace feedstore {

// What the recorder reaches outside itself; production wires the real services.
struct UseTimeServices {
    std::function<int64_t()> nowSeconds;
    // Today's server date as "yyyy-mm-dd" (sorts by date as text).
    std::function<std::string()> today;
    // The logged-in account's user id; empty while nobody is logged in.
    std::function<std::string()> userId;
    // The program folder, with or without its trailing separator.
    std::function<std::string()> programFolder;
    std::function<void(const std::vector<std::string>& values)> report;
    std::function<void(IMaintainTask*)> addMaintainTask;
    std::function<void(IMaintainTask*)> removeMaintainTask;
    // Writes the file (temporary file, then rename); false leaves the old file.
    std::function<bool(const std::string& path, const std::string& bytes)> writeFile;
    std::function<bool(const std::string& path, std::string& bytes)> readFile;
};

// A usage file's record; false when the bytes are not a usage file of ours (root "root").
// A missing "Item" or attribute reads as an empty date and a duration of 0.
bool parseUsageFile(const std::string& bytes, std::string& date, int& duration, bool& ours);
std::string formatUsageFile(const std::string& date, int duration);
// User ids that may name a file: at most 64 ASCII letters, digits, "_" and "-".
bool isPlainUserId(const std::string& id);
// Names of the configuration folder's documents (any case), user overlays ("...User") included.
bool isConfigurationName(const std::string& name);
// A usage record: root "root" holding one element, "Item", with "usedate" and "duration".
bool isUsageRecord(const std::string& bytes);

class CUpdateUseTimeServer final : public IMaintainTask,
                                   public IUpdateUseTimeServer,
                                   public std::enable_shared_from_this<CUpdateUseTimeServer> {
public:
    explicit CUpdateUseTimeServer(UseTimeServices services);

    void start() override;
    void stop() override;
    void save() override;
    void doMaintainTask() override;

    void loadRecord();
    bool writeRecord(const std::string& date, int seconds);

    // For tests.
    int duration() const;
    std::string useDate() const;
    std::string usageFile() const;

private:
    void loadRecordLocked();
    void saveLocked();
    bool writeRecordLocked(const std::string& date, int seconds);
    void reportLocked(const std::string& date, int seconds);
    // An id that names no usage file: counts nothing, logged once (until another id comes).
    void refuseLocked(const std::string& id, const std::string& why);

    UseTimeServices m_services;
    mutable std::mutex m_mutex; // save, loadRecord and the tick never interleave
    int m_duration = 0;
    std::string m_useDate;
    std::string m_account;
    std::string m_usageFile;
    int64_t m_lastTick = 0;       // 0 until the first counting pass
    std::string m_refusedId;      // the id last refused, logged once
};

} // namespace feedstore
