// IMxGraph: slot 3, two settings of the quote report ("//MxGraph" of the system storage): how a
// changed cell is highlighted and the layout a double click opens. The section writes nothing.
#pragma once

#include <string>

#include "config/ICfgBase.h"

class IMxGraph : public INotify {
public:
    // slot 2: "times" and "span" of "//MxGraph/QuoteReport/Highlight" (a missing attribute
    // gives 0); 0 with the outputs untouched when no layer has the element.
    virtual int GetHighlight(int* times, int* span) = 0;
    // slot 3: "layoutName" of "//MxGraph/QuoteReport/MouseDBDown"; empty when missing.
    virtual std::string GetDoubleClickLayout() = 0;

protected:
    ~IMxGraph() = default;
};
