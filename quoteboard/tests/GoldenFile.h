// A picture saved by a case against its golden file of quoteboard/tests/golden/, byte for byte;
// with QUORVIN_UPDATE_GOLDEN set the golden file is written from it first. The saved picture is
// removed when it matches.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestPaths.h"

namespace qbtest {

inline std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// `what` names the picture in the failure ("painted", "printed").
inline void expectSameAsGolden(const std::string& actual, const std::string& name, const char* what)
{
    const std::string golden = testpaths::testData("/golden/" + name + ".png");
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    }
    const std::string expected = fileBytes(golden);
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    const bool same = fileBytes(actual) == expected;
    EXPECT_TRUE(same) << what << " " << actual << " differs from " << golden;
    if (same) // a picture that differs stays to be looked at
        std::filesystem::remove(actual);
}

} // namespace qbtest
