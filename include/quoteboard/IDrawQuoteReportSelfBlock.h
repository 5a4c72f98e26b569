// The self-selected report's service ("Quoteboard.IDrawQuoteReportSelfBlock"): the one quote
// report of the user's watch lists in the process. Slot order is the interface.
#pragma once

#include <string>

class IDrawQuoteReportSelfBlock {
public:
    // slot 0: shows the named column page (empty: the current one, or the first stored).
    virtual int ShowBlock(const std::string& pageName) = 0;
    // slot 1: shows the watch-list group (the same group: its rows are asked for again).
    virtual void SetCurBlock(const std::string& groupName) = 0;

    // The process-wide report, made on the first call; it lives until the module unloads.
    static IDrawQuoteReportSelfBlock* instance();

protected:
    ~IDrawQuoteReportSelfBlock() = default;
};
