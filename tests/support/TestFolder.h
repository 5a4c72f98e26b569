// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

// Makes an empty folder when constructed and deletes it with all its content when destroyed, so
// files made through it last as long as the object.
class TestFolder {
public:
    TestFolder()
    {
        static int counter = 0;
        // The process id separates programs running side by side, the counter the folders of one
        // program: the second in process 4242 ends in "_4242_2".
        m_path = std::filesystem::temp_directory_path() /
                 ("quorvin_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Process ids come round again, so a folder of an ended run may still be here.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TestFolder()
    {
        std::error_code ignored;
        // The overload with an error code does not throw, as a destructor must not.
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
