#include "peerkit/PeerState.h"
#include "journaler/MxLogger.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>

namespace peerkit {
namespace {

CMxLoggerWrapper g_logger("PeerKit");
std::mutex g_folderLock;
std::string g_folder;

// The file written whole beside itself, then renamed over the old one.
bool writeWhole(const std::string& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            MXLOG_ERROR(g_logger, "cannot write %s", temporary.c_str());
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        MXLOG_ERROR(g_logger, "cannot replace %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

void setStateFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_folder = folder;
}

std::string stateFolder()
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    return g_folder;
}

common::Result resetStateFolder(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
        return common::Result::ok();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::filesystem::remove_all(entry.path(), error);
        if (error)
            return common::Result::fail("cannot remove " + entry.path().string() + ": " + error.message());
    }
    if (error)
        return common::Result::fail("cannot read " + folder + ": " + error.message());
    return common::Result::ok();
}

PeerStateSet::PeerStateSet(std::string name)
{
    const std::string folder = stateFolder();
    if (folder.empty())
        return;
    m_path = (std::filesystem::path(folder) / (name + ".txt")).string();
    std::ifstream in(m_path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            m_lines.insert(line);
}

bool PeerStateSet::contains(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.count(line) != 0;
}

bool PeerStateSet::insert(const std::string& line)
{
    if (line.find_first_of("\r\n") != std::string::npos)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_lines.insert(line).second)
        return false;
    save();
    return true;
}

std::set<std::string> PeerStateSet::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void PeerStateSet::save() const
{
    if (m_path.empty())
        return;
    std::string text;
    for (const std::string& line : m_lines)
        text += line + '\n';
    writeWhole(m_path, text);
}

PeerStateDocument::PeerStateDocument(std::string fileName)
{
    const std::string folder = stateFolder();
    if (!folder.empty())
        m_path = (std::filesystem::path(folder) / fileName).string();
}

std::string putAsideUnreadable(const std::string& path, std::error_code& error)
{
    for (int copy = 1; copy <= 1000; ++copy) {
        const std::string aside = path + ".unreadable" + (copy == 1 ? "" : "-" + std::to_string(copy));
        error.clear();
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST) {
            error = std::error_code(errno, std::generic_category());
            return std::string();
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::string();
}

std::string PeerStateDocument::read() const
{
    if (m_path.empty())
        return {};
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool PeerStateDocument::write(const std::string& text) const
{
    return m_path.empty() || writeWhole(m_path, text);
}

void PeerStateDocument::setAside(const std::string& why) const
{
    if (m_path.empty())
        return;
    std::error_code error;
    const std::string aside = putAsideUnreadable(m_path, error);
    if (error)
        MXLOG_ERROR(g_logger, "%s cannot be read (%s) nor put aside: %s", m_path.c_str(), why.c_str(),
                    error.message().c_str());
    else
        MXLOG_ERROR(g_logger, "%s cannot be read (%s): put aside as %s, starting empty", m_path.c_str(),
                    why.c_str(), aside.c_str());
}

} // namespace peerkit
