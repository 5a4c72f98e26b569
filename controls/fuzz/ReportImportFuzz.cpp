// Report files are outside input: any bytes imported (full and rows only) must leave a report
// that lays out, draws and exports without a fault.
#include "controls/report/ZuvedEverov.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string InputFile(const uint8_t* data, size_t size)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-report-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "input.xml").string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// Lays out and draws every block as the report window would, on a small picture; charts too
// large for a fuzz run's memory are laid out without drawing.
void DrawBlocks(CZuvedEverov& report)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 320, 240);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const REPORT_GLOBALINFO info = report.GetGlobalInfo();
    const std::vector<GRID_COLUMN>& columns = report.GetColumns();
    RECT clip{0, 0, 320, 240};
    report.MainGrid().CalcFormSize(dc, info, columns, {320, 240}, {0, 0}, -1, &report);
    report.MainGrid().Draw(dc, info, columns, &clip, -1);
    for (int i = 0; i < report.GetSubFormCount(); ++i) {
        CSubForm* form = report.GetSubForm(i);
        if (form->GetSubType() != 0) {
            const auto* chart = static_cast<const CSubChart*>(form);
            if (chart->m_nChartWidth > 1200 || chart->m_nChartHeight > 1200)
                continue;
        }
        form->CalcFormSize(dc, info, columns, {320, 240}, {0, 0}, i, &report);
        form->Draw(dc, info, columns, &clip, i);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    theGdiObjCache.Trim();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = InputFile(data, size);
    CZuvedEverov report;
    if (report.ImportXml(path.c_str(), FALSE))
        DrawBlocks(report);
    CZuvedEverov kept;
    if (kept.ImportXml(path.c_str(), TRUE))
        DrawBlocks(kept);
    const std::string out = path + ".out";
    report.ExportXml(out.c_str());
    std::remove(out.c_str());
    return 0;
}
