// Replays fuzz inputs through LLVMFuzzerTestOneInput when the build has no libFuzzer, so corpora
// stay runnable as regression inputs under g++. Each argument is a corpus archive
// (<name>.corpus.zip, every entry an input), a folder of input files (the regression folders)
// or one input file. It prints the count of inputs of each argument, then "replayed N inputs"
// once all ran. A missing argument, a damaged or empty archive or an entry that does not read
// whole ends the replay with "replay: ..." on stderr and exit status 1, before the total, so that
// no input is skipped silently. An input that ends the replay (a target's own abort, a crash, or
// under the sanitizers a report) is named on stderr first.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <minizip/unzip.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Inputs are small; an entry that claims more is a damaged archive, not a reason to allocate it.
constexpr uint64_t kEntryLimit = 64u << 20;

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

[[noreturn]] void fail(const std::string& what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "replay: %s\n", what.c_str());
    std::exit(1);
}

void runBytes(const std::string& name, const std::vector<char>& bytes)
{
    std::snprintf(g_current, sizeof g_current, "%s", name.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    g_current[0] = '\0';
}

void runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path.string());
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    runBytes(path.string(), bytes);
}

bool isArchive(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const std::string suffix = ".corpus.zip";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every entry of the archive, in the archive's order. The whole entry is read and its CRC
// checked (by unzCloseCurrentFile) before the target sees it.
int runArchive(const std::string& archive)
{
    // (minizip opens no archive without entries either.)
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        fail("damaged archive " + archive + ": not a zip file with entries");
    auto damaged = [&](const std::string& entry, const char* what) {
        unzClose(zip);
        fail("damaged archive " + archive + (entry.empty() ? "" : ": entry " + entry) + ": " + what);
    };
    int count = 0;
    int step = unzGoToFirstFile(zip);
    if (step == UNZ_END_OF_LIST_OF_FILE)
        damaged({}, "no input in it");
    for (; step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged({}, "unreadable entry header");
        const std::string entry(name);
        if (!entry.empty() && entry.back() == '/')
            continue; // a folder entry
        if (info.uncompressed_size > kEntryLimit)
            damaged(entry, "larger than an input can be");
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            damaged(entry, "cannot open");
        std::vector<char> bytes(static_cast<size_t>(info.uncompressed_size));
        size_t got = 0;
        while (got < bytes.size()) {
            int n = unzReadCurrentFile(zip, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        char extra;
        const bool whole = got == bytes.size() && unzReadCurrentFile(zip, &extra, 1) == 0;
        if (unzCloseCurrentFile(zip) != UNZ_OK || !whole)
            damaged(entry, "does not read whole (size or CRC wrong)");
        runBytes(archive + ":" + entry, bytes);
        ++count;
    }
    if (step != UNZ_END_OF_LIST_OF_FILE)
        damaged({}, "broken central directory");
    unzClose(zip);
    return count;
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
    int total = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        int count = 0;
        if (isArchive(p)) {
            if (!std::filesystem::is_regular_file(p))
                fail("no archive " + p.string());
            count = runArchive(p.string());
        } else if (std::filesystem::is_directory(p)) {
            for (auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file()) { runFile(entry.path()); ++count; }
        } else if (std::filesystem::is_regular_file(p)) {
            runFile(p);
            count = 1;
        } else {
            fail("no input " + p.string());
        }
        std::printf("  %d inputs from %s\n", count, p.c_str());
        total += count;
    }
    std::printf("replayed %d inputs\n", total);
    return 0;
}
