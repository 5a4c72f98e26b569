// The skin store's costs: a cold load of our shipped skin, a record lookup by name and a
// corner-keeping stretched button face of 200 x 30, each beside a baseline of the same run
// (parsing the description alone, a hash-map lookup, a plain copy of the same area).
// Targets: load under 50 ms, lookup under 200 ns, face under 20 us.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "common/XmlTree.h"

#include "TestPaths.h"
#include "platform/sys/FileSystem.h"
#include "skin/SkinResourceManager.h"
#include "../support/BaselineRatio.h"

namespace {

const std::string kSkin = testpaths::sourceFolder("/skin/ZelSkins");

void BM_ParseDescriptionOnly(benchmark::State& state)
{
    for (auto _ : state) {
        std::string bytes;
        platform::sys::readWholeFile(kSkin + "/skin.xml", bytes);
        TiXmlDocument document;
        document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_ParseDescriptionOnly)->Unit(benchmark::kMillisecond);

void BM_ColdLoadShippedSkin(benchmark::State& state)
{
    for (auto _ : state) {
        CSkinResourceManager store;
        store.ScanSkinFolder(kSkin);
        // A cold load includes the first use of the images a painter asks for.
        store.GetImage("button_normal");
        store.GetImage("frame_background");
        benchmark::DoNotOptimize(store.GetButtonSkin("button"));
    }
}
BENCHMARK(BM_ColdLoadShippedSkin)->Unit(benchmark::kMillisecond);

void BM_HashMapLookup(benchmark::State& state)
{
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 40; ++i)
        map["record" + std::to_string(i)] = i;
    std::string name = "record17";
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(name));
}
BENCHMARK(BM_HashMapLookup);

void BM_RecordLookupByName(benchmark::State& state)
{
    CSkinResourceManager store;
    store.ScanSkinFolder(kSkin);
    const std::string names[] = {"buttonRefresh", "no such", "listview", "statusbar"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetButtonSkin(names[0]));
        benchmark::DoNotOptimize(store.GetButtonSkin(names[1])); // falls back to "button"
        benchmark::DoNotOptimize(store.GetListViewSkin(names[2]));
        benchmark::DoNotOptimize(store.GetStatusBarSkin(names[3])); // last of the lists
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_RecordLookupByName);

struct Canvas {
    Canvas()
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 200, 30);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

void BM_PlainCopy200x30(benchmark::State& state)
{
    CSkinResourceManager store;
    store.ScanSkinFolder(kSkin);
    CSkinDrawImage* face = store.GetImage("button_normal");
    Canvas canvas;
    for (auto _ : state)
        face->StretchDraw(canvas.dc, 0, 0, 200, 30, 0, 0, face->GetWidth(), face->GetHeight());
}
BENCHMARK(BM_PlainCopy200x30)->Unit(benchmark::kMicrosecond);

void BM_NineGridButtonFace200x30(benchmark::State& state)
{
    CSkinResourceManager store;
    store.ScanSkinFolder(kSkin);
    CSkinDrawImage* face = store.GetImage("button_normal");
    Canvas canvas;
    for (auto _ : state)
        face->DrawNineGrid(canvas.dc, 0, 0, 200, 30, 3, 3, 3, 3);
}
BENCHMARK(BM_NineGridButtonFace200x30)->Unit(benchmark::kMicrosecond);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_ColdLoadShippedSkin", "BM_ParseDescriptionOnly"},
        {"BM_RecordLookupByName", "BM_HashMapLookup"},
        {"BM_NineGridButtonFace200x30", "BM_PlainCopy200x30"},
    });
}
