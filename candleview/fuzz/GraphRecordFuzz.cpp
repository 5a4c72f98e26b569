// Saved drawn-object records as the chart reads them back: input lines are the type name, the
// object's own name, its number and then the values by position. A record either builds an
// object or is refused; a built object draws, hit-tests, moves and saves back again without
// leaving the pane's rows of values it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../tests/DrawingFakes.h"
#include "GraphRecords.h"
#include "GraphTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    drawing::GraphRecord record;
    std::getline(input, record.typeName);
    std::getline(input, record.selfName);
    std::getline(input, record.id);
    for (std::string line; std::getline(input, line) && record.values.size() < 16;)
        record.values.push_back(line);
    static drawingtest::FakeChart chart;
    std::string why;
    auto object = drawing::BuildFromRecord(record, &chart, &why);
    if (!object) {
        if (why.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 320);
    HGDIOBJ old = SelectObject(dc, bitmap);
    object->m_visible = 1;
    object->m_frame->originX = 0;
    object->m_frame->originY = 10;
    object->m_frame->area = RECT{0, 0, 400, 200};
    object->m_frame->barWidth = 8;
    object->m_frame->lastBar = 50;
    object->m_frame->SetValueRange(200000, 0);
    object->UpdateAnchors(chart.BarCount(), chart.BarTime(0));
    object->Draw(dc);
    object->HitTest(100, 100);
    object->MoveBy(16, 5, object->m_cell1, object->m_price1, object->m_cell2, object->m_price2);
    object->OnKey(VK_LEFT, 1, 0);
    const drawing::GraphRecord again = drawing::RecordOf(*object);
    if (again.values.size() < 11 || again.names.size() != again.values.size())
        std::abort();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
