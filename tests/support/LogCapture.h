// The log lines a test causes: the log folder points at a temporary folder of its own while the
// capture lives; lines() reads every log file written there so far.
#pragma once

#include "TestFolder.h"
#include "journaler/MxLogger.h"

#include <fstream>
#include <sstream>
#include <string>

class LogCapture {
public:
    LogCapture() : m_previous(journaler::logFolder()) { journaler::setLogFolder(m_folder.path().string()); }
    ~LogCapture() { journaler::setLogFolder(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every file's text, one after the other (file order unspecified).
    std::string text() const
    {
        journaler::flushAll();
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            all += content.str();
        }
        return all;
    }
    // How many times part occurs in the logs.
    size_t count(const std::string& part) const
    {
        const std::string all = text();
        size_t n = 0;
        for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1))
            ++n;
        return n;
    }

private:
    TestFolder m_folder;
    std::string m_previous;
};
