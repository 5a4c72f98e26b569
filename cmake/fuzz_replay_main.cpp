// Replays fuzz inputs (files or folders of files) through LLVMFuzzerTestOneInput when the
// build has no libFuzzer, so corpora stay runnable as regression inputs under g++. An input that
// ends the replay (a target's own abort, a crash, or under the sanitizers a report) is named on
// stderr first.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

char g_current[4096]; // the input being run, empty between inputs

void nameTheInput()
{
    if (!g_current[0])
        return;
    // Only write(): this also runs in a signal handler.
    const char prefix[] = "replay: the end came with input ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, g_current, std::strlen(g_current));
    (void)!::write(2, "\n", 1);
}

void onFatalSignal(int signal)
{
    nameTheInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::snprintf(g_current, sizeof g_current, "%s", path.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    g_current[0] = '\0';
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps its own handlers of the faults (they write the report).
    __sanitizer_set_death_callback(nameTheInput);
    std::signal(SIGABRT, onFatalSignal);
#else
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);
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
