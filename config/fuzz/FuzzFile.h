// A file of the fuzz input, for readers that take a path; one per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::string fuzzInputFile(const char* folder, const char* name, const uint8_t* data,
                                 size_t size)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      (std::string(folder) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}
