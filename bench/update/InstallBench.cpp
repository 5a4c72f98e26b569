// The patch installer on 5,000 files: checked, backed up and put in place, against a plain
// copy of the same tree in the same run. "copy_ratio" is the installation's time over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "FileCheck.h"
#include "PatchInstaller.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 5000;
constexpr size_t kSize = 4096;

// The number overwrites the first characters and the length stays 4,096: content(12, 'o') is "12"
// and then 4,094 times 'o'. Old and new files thus have equal sizes but different bytes.
std::string content(int i, char mark)
{
    std::string bytes(kSize, mark);
    std::string number = std::to_string(i);
    bytes.replace(0, number.size(), number);
    return bytes;
}

// The folders come first because an ofstream does not create them. The stream is a temporary,
// closed at the end of its statement, so the file is complete when this returns.
void write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Spreads the files over 50 folders of 100 each: file 123 is data/d23/f123.
fs::path relative(int i)
{
    return fs::path("data") / ("d" + std::to_string(i % 50)) / ("f" + std::to_string(i));
}

// An install folder with the old files and a signed download of the new ones.
void lay(const fs::path& home)
{
    fs::remove_all(home);
    const std::string fixtures = testpaths::sourceFolder("/update/tests/fixtures/");
    fs::create_directories(home / "system/kwoconfig");
    fs::copy_file(fixtures + "test-keys.pem", home / "system/kwoconfig/update_keys.pem");
    std::string manifest = "<files version=\"1.0.0.2\">\n";
    for (int i = 0; i < kFiles; ++i) {
        write(home / relative(i), content(i, 'o'));
        // The same bytes are written to the download and hashed into the manifest, so the digest
        // matches the file.
        const std::string fresh = content(i, 'n');
        write(home / "updatetemp" / relative(i), fresh);
        manifest += "<file name=\"" + relative(i).filename().string() + "\" path=\"" +
                    relative(i).parent_path().string() + "/\" sha256=\"" + refreshkit::bytesSha256(fresh) + "\"/>\n";
    }
    manifest += "</files>\n";
    write(home / "updatetemp/system/kwoconfig/update.xml", manifest);
    write(home / "updatetemp/system/kwoconfig/ready4copy", "");
    // Signed last, from the file on disk: a change to the manifest after this would no longer fit
    // the signature.
    refreshkit::signFile((home / "updatetemp/system/kwoconfig/update.xml").string(), fixtures + "test-publisher.pem");
}

template <typename Step>
double timed(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Install5000FilesWithBackup(benchmark::State& state)
{
    const fs::path home = fs::temp_directory_path() / ("quorvin-install-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        // An installation changes the tree, so it is laid afresh for each iteration, outside the
        // library's time.
        state.PauseTiming();
        lay(home);
        // Without an overwrite option fs::copy throws on a file that already exists, so the last
        // iteration's copy has to go.
        fs::remove_all(home.string() + "-copy");
        state.ResumeTiming();
        // The copy runs before the installer, while the downloaded tree is still as it was laid.
        const double copy = timed([&] {
            fs::copy(home / "updatetemp", home.string() + "-copy", fs::copy_options::recursive);
        });
        CPatchInstaller installer(home.string());
        // No waiting between retries, which would count as installation time.
        installer.SetRetryPauseMs(0);
        bool installed = false;
        const double install = timed([&] {
            // Both the scan and the installation fall in the timed step; the lambda hands the
            // result out through the captured flag.
            installer.Scan({}, home.string(), home.string() + "/updatetemp", home.string() + "/updatebackup");
            installed = installer.Install();
        });
        if (!installed)
            state.SkipWithError("the installation failed");
        state.counters["copy_ratio"] = install / copy;
    }
    fs::remove_all(home);
    fs::remove_all(home.string() + "-copy");
}
BENCHMARK(Install5000FilesWithBackup)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
