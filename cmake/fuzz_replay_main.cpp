// Replays fuzz inputs (files or folders of files) through LLVMFuzzerTestOneInput when the
// build has no libFuzzer, so corpora stay runnable as regression inputs under g++. Under
// AddressSanitizer (the sanitizer run of the test command) a report ends the replay; the input
// that caused it is named on stderr first.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string g_current; // the input being run

void nameTheInput()
{
    if (!g_current.empty())
        std::fprintf(stderr, "replay: the report came from input %s\n", g_current.c_str());
}

void runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    g_current = path.string();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    g_current.clear();
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(nameTheInput);
#endif
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file()) { runFile(entry.path()); ++count; }
        } else if (std::filesystem::exists(p)) {
            runFile(p);
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return 0;
}
