// IMxKLinePosition: slot 14, how the user arranged the intraday (chart type 1) and K-line
// (type 2) charts: indicator names per pane and pane ratios, and four values of the K-line
// chart's state, all in the user file system/kwoconfig/KLinePositionLayout.xml.
#pragma once

#include <string>
#include <vector>

#include "config/ICfgBase.h"

class IMxKLinePosition : public INotify {
public:
    // 2: the names up to the next pane marker (restart 1 from the first); the size of out.
    virtual int GetNextNames(int chartType, std::vector<std::string>* out, int restart) = 0;
    // 3: the ratio of the next pane marker; 0 when there is none.
    virtual float GetNextRatio(int chartType) = 0;
    virtual int AddNames(int chartType, std::vector<std::string>* names, int clear, int save) = 0; // 4
    virtual int AddRatio(int chartType, float ratio) = 0;   // 5
    virtual void SetExchangeName(const char* name) = 0;     // 6
    virtual std::string GetExchangeName() = 0;              // 7
    virtual void SetMoreKLineName(const char* name) = 0;    // 8
    virtual std::string GetMoreKLineName() = 0;             // 9
    virtual void SetKLineShape(const char* value) = 0;      // 10
    virtual std::string GetKLineShape() = 0;                // 11: "1" when none
    virtual void SetExrightType(int type) = 0;              // 12: for the logged-in user
    virtual int GetExrightType() = 0;                       // 13: 1 when none

protected:
    ~IMxKLinePosition() = default;
};
