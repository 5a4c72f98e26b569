// The record the test module of diagrams keeps (its service object "CallLog"): every IDrawBase
// call its boxed diagrams get, its life-cycle calls, and switches the tests set.
#pragma once

#include <set>
#include <string>
#include <vector>

struct TestDiagramLog {
    std::vector<std::string> calls; // "<name>#<serial> <Operation> <detail>"
    int initCount = 0;
    int uninitCount = 0;
    int instanceCalls = 0;
    int live = 0;
    int serial = 0;
    bool logDrawing = false;        // Draw and SetRect are logged only when asked
    std::set<std::string> vetoLeave; // diagram names that answer "return" = "1" to 1007
    std::set<std::string> takeKeys;  // diagram names whose OnKey answers 1
    std::set<std::string> takeWheel; // diagram names whose OnMouseWheel answers 1

    void clear() { calls.clear(); }
    // The calls that contain every given part.
    std::vector<std::string> matching(const std::string& part, const std::string& part2 = "") const
    {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.find(part) != std::string::npos && (part2.empty() || call.find(part2) != std::string::npos))
                out.push_back(call);
        return out;
    }
};
