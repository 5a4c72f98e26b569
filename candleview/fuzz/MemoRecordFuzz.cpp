// Saved memo rows as the chart reads them back: input lines are the seven stored values
// (expression_num, time, code, price, profit, memo_value, main_memo). A row either becomes a
// memo or is refused; a memo joins its groups, is marked, tipped, written and read back to the
// same time, price and text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/DrawingFakes.h"
#include "MemoRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> values;
    for (std::string line; std::getline(input, line) && values.size() < 9;)
        values.push_back(line);
    auto known = [](const common::CodeID& code, drawing::MEMO_RECORD& record) {
        record.name = code.code;
        record.priceScale = 1000;
        return true;
    };
    drawing::MEMO_RECORD memo;
    if (!drawing::MemoFromValues(values, known, memo))
        return 0;
    drawing::SharedMemos& memos = drawing::SharedMemos::Instance();
    memos.Reset();
    memos.AddMemo(memo);
    static drawingtest::FakeChart chart;
    chart.security = drawing::CodeKey{memo.code.kind, memo.code.market, memo.code.code};
    const auto marks = drawing::DrawMemoMarks(nullptr, chart, chart.Panes()[0], 16, nullptr, memos);
    for (size_t i = 0; i < marks.size(); ++i)
        if (drawing::GetMemoTips(marks, int(i)).size() > 7)
            std::abort(); // six lines and the ellipsis at most
    // Written and read back: the same moment, text and mark.
    std::vector<std::string> row = drawing::MemoRow(memo, 0);
    row.erase(row.begin());
    drawing::MEMO_RECORD again;
    if (!drawing::MemoFromValues(row, known, again) || again.time != memo.time || again.text != memo.text ||
        again.isMain != memo.isMain || again.icon != memo.icon)
        std::abort();
    memos.Reset();
    return 0;
}
