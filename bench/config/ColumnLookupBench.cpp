// A cached column-kind lookup by id (what every table paint asks per column), against a bare
// map look-up of the same id in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FixtureLanguage.h"
#include "PrefstoreApp.h"
#include "TestPaths.h"
#include "sections/CMxColumnProperty.h"
#include "../support/BaselineRatio.h"

namespace {

std::string builtIn(const char* file)
{
    // Binary mode keeps the bytes as they are on disk. A file that can't be opened leaves the text
    // empty.
    std::ifstream in(std::filesystem::path(testpaths::sourceFolder("/lang/resources/xml")) / file,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string document = text.str();
    const std::string declared = "encoding=\"GB2312\"";
    // Only the declared encoding changes, not the bytes after it. The declaration must be present
    // in exactly this spelling: otherwise find returns npos and replace throws std::out_of_range.
    document.replace(document.find(declared), declared.size(), "encoding=\"UTF-8\"");
    return document;
}

// Member order matters: section is built from pointers to the three storages, so it is declared
// after them and destroyed before them, and language outlives them all.
struct Columns {
    FixtureLanguage language;
    CConfigBase dictionary, sets, units;
    std::unique_ptr<prefstore::CMxColumnProperty> section;
    Columns()
    {
        language.documents[3024] = builtIn("3024-reportcolumn.xml");
        language.documents[3025] = builtIn("3025-dispcolumn.xml");
        prefstore::setLanguageLibrary(&language);
        const auto folder = std::filesystem::temp_directory_path() / "qv-column-bench";
        std::filesystem::create_directories(folder);
        dictionary.Init(3024, "", (folder / "ReportColumnUser.xml").string(), 0);
        sets.Init(3025, "", (folder / "DispColumnUser.xml").string(), 0);
        units.Init(0, "", "", 0);
        section = std::make_unique<prefstore::CMxColumnProperty>(&dictionary, &sets, &units);
    }
};

// Built on the first call and shared by later ones. The benchmark takes its reference before the
// loop, so this setup isn't timed.
Columns& columns()
{
    static Columns instance;
    return instance;
}

void BM_CachedColumnLookup(benchmark::State& state)
{
    auto& section = *columns().section;
    int id = 10001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(section.GetColumnProperty(id));
        // Alternates 10001, 3, 10001, so no two lookups in a row ask for the same id.
        id = id == 10001 ? 3 : 10001;
    }
}
BENCHMARK(BM_CachedColumnLookup);

void BM_BaselineMapLookup(benchmark::State& state)
{
    std::map<int, int> map;
    for (int i = 0; i < 171; ++i)
        map[i < 33 ? i + 1 : 10000 + i] = i;
    int id = 10001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(id));
        id = id == 10001 ? 3 : 10001;
    }
}
BENCHMARK(BM_BaselineMapLookup);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    // These strings must match the function names given to BENCHMARK; renaming a function means
    // changing its string too.
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_CachedColumnLookup", "BM_BaselineMapLookup"},
    });
}
