// The limit-up and limit-down trend diagram at 1,920 x 1,080: a pushed minute (three counts
// appended) and the repaint of the whole diagram, against a plain fill of the same picture and
// against the repaint of an unchanged diagram, both in the same run (asked for: push and
// repaint within 2 ms). A case that did not do its work ends with an error instead of a
// figure: a push that appended no value, or a repaint that changed no pixel.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../support/BaselineRatio.h"
#include "MarketDiagrams.h"
#include "TestPaths.h"
#include "chartbase/DrawBase.h"
#include "platform/wingdi.h"

using namespace candleview::analysis;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr uint32_t kDay = 20240605;
constexpr int kHistoryMinutes = 120; // the morning session; the afternoon is pushed

// Every request is taken; nothing answers but the benchmark.
class QuietWrapper : public IMarketAnalysisWrapper {
public:
    void clearRequests() override {}
    int generateRequestID() override { return m_next++; }
    common::Result requestDistributionOfFluctuation(int, uint64_t,
                                                    std::shared_ptr<common::MarketAnalysisCallBacker>) override
    {
        return common::Result::ok();
    }
    common::Result cancelDistributionOfFluctuationsRequest(int) override { return common::Result::ok(); }
    common::Result requestTrendOfFluctuations(int, uint64_t,
                                              std::shared_ptr<common::MarketAnalysisCallBacker>) override
    {
        return common::Result::ok();
    }
    common::Result cancelTrendOfFluctuationsRequest(int) override { return common::Result::ok(); }
    common::Result requestStrengthAnalysis(int, uint64_t, uint64_t,
                                           std::shared_ptr<common::MarketAnalysisCallBacker>) override
    {
        return common::Result::ok();
    }
    common::Result cancelStrengthAnalysisRequest(int) override { return common::Result::ok(); }

private:
    int m_next = 0;
};

// The minute of the k-th label (0: 09:30 ... 120: 11:30, 121: 13:01 ... 240: 15:00).
int MinuteAt(int k)
{
    const int minutes = k <= 120 ? 9 * 60 + 30 + k : 13 * 60 + (k - 120);
    return minutes / 60 * 100 + minutes % 60;
}

TrendOfFluctuations Record(int k)
{
    TrendOfFluctuations record;
    record.time = int64_t(kDay) * 1000000000LL + int64_t(MinuteAt(k)) * 100000LL;
    record.limitUpCount = 20 + k % 37;
    record.limitDownCount = 5 + k % 11;
    record.nonOneWordLimitUpCount = 10 + k % 23;
    return record;
}

std::vector<TrendOfFluctuations> Morning()
{
    std::vector<TrendOfFluctuations> records;
    for (int k = 0; k < kHistoryMinutes; ++k)
        records.push_back(Record(k));
    return records;
}

// A diagram of the whole picture holding the morning, and the memory picture it paints into.
struct Scene {
    Scene()
    {
        diagram = std::make_unique<CDrawMarketTrend>(
            std::shared_ptr<IMarketAnalysisWrapper>(&wrapper, [](IMarketAnalysisWrapper*) {}));
        CDrawBaseParam param;
        param.SetString("title", "涨跌停趋势");
        diagram->Create(&param);
        diagram->SetRect(RECT{0, 0, kWidth, kHeight});
        diagram->onHistoryTrendOfFluctuations(0, common::Result::ok(), Morning());
        screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        old = SelectObject(dc, bitmap);
    }
    ~Scene()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    void Paint()
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        diagram->Draw(dc);
    }
    // A sample of the picture: every 8th pixel of every 8th row.
    std::vector<COLORREF> Sample()
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; y += 8)
            for (int x = 0; x < kWidth; x += 8)
                pixels.push_back(GetPixel(dc, x, y));
        return pixels;
    }
    QuietWrapper wrapper;
    std::unique_ptr<CDrawMarketTrend> diagram;
    HDC screen = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

void BM_PushedMinuteAndRepaint(benchmark::State& state)
{
    Scene scene;
    scene.Paint();
    const std::vector<COLORREF> before = scene.Sample();
    int next = kHistoryMinutes;
    int64_t appended = 0, pushes = 0;
    for (auto _ : state) {
        if (next > 240) {
            // the day is full: the morning again, outside the measured time
            state.PauseTiming();
            scene.diagram->onHistoryTrendOfFluctuations(0, common::Result::ok(), Morning());
            next = kHistoryMinutes;
            state.ResumeTiming();
        }
        const int held = scene.diagram->Line(0).GetValuesCount();
        scene.diagram->onRealTimeTrendOfFluctuations(0, common::Result::ok(), Record(next++));
        appended += scene.diagram->Line(0).GetValuesCount() - held;
        ++pushes;
        scene.Paint();
    }
    if (appended != pushes) {
        state.SkipWithError("a pushed minute was not appended to the lines");
        return;
    }
    if (scene.Sample() == before) {
        state.SkipWithError("the repaint after the pushes left the picture as it was");
        return;
    }
}
BENCHMARK(BM_PushedMinuteAndRepaint)->Unit(benchmark::kMillisecond);

// The same repaint of a diagram that nothing changed.
void BM_UnchangedRepaint(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.Paint();
    if (scene.diagram->Line(0).GetValuesCount() != kHistoryMinutes)
        state.SkipWithError("the diagram lost its morning");
}
BENCHMARK(BM_UnchangedRepaint)->Unit(benchmark::kMillisecond);

// A plain fill of the same picture.
void BM_PlainFill1080p(benchmark::State& state)
{
    Scene scene;
    HBRUSH brush = CreateSolidBrush(RGB(30, 31, 32));
    RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state)
        FillRect(scene.dc, &all, brush);
    DeleteObject(brush);
}
BENCHMARK(BM_PlainFill1080p)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The plug-in manager takes its folder while the libraries load, before main: started
    // without an install folder, the program starts itself again with the build's (the
    // diagram's help icon and fonts come from it).
    if (!std::getenv("QUORVIN_HOME")) {
        setenv("QUORVIN_HOME", testpaths::installFolder().c_str(), 1);
        execv("/proc/self/exe", argv); // returns only when the start fails
        std::fprintf(stderr, "cannot start again with QUORVIN_HOME set\n");
        return 1;
    }
    return benchsupport::RunWithRatios(argc, argv,
                                       {{"BM_PushedMinuteAndRepaint", "BM_PlainFill1080p"},
                                        {"BM_PushedMinuteAndRepaint", "BM_UnchangedRepaint"}});
}
