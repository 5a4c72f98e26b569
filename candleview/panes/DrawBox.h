// CDrawBox: the draggable information box a chart draws over its panes while the cross cursor
// is on: a header "可拖动", then per row a caption and a value block (date and time, prices,
// change, volumes) of the bar or time-sharing point under the cursor.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "datacenter/QuoteRecords.h"
#include "common/CodeProperty.h"
#include "platform/wingdi.h"

class CManagerBase;

class CDrawBox {
public:
    explicit CDrawBox(CManagerBase* owner);
    virtual ~CDrawBox();

    int SetBoxType(int kind, int afterHours);
    int CalcSize(int left, int top, int right, int bottom);
    void SetTitleTexts(const std::string& date, const std::string& time);
    void SetTrendPoint(const common::CodeProperty& security, const double* price, const int* average,
                       const uint32_t* volume, int reference, int lead);
    void SetTrendValues(const common::CodeProperty& security, const double* price, const int* average,
                        const uint64_t* volume, int reference, int lead, int declared);
    void SetBarValues(const common::KlineBar* bar, const common::CodeProperty& security,
                      const common::KlineBar* previousBar, int afterHours);
    int Draw(HDC dc);
    int DragMove(UINT flags, POINT point, const RECT& limitRect);
    static int PickChangeColour(double value, double reference, COLORREF& out);

    const std::vector<unsigned>& Rows() const { return m_rows; }
    std::string Value(unsigned id) const;
    COLORREF Colour(unsigned id) const;
    std::string Caption(unsigned id) const;
    RECT Rect() const { return m_rect; }
    int Kind() const { return m_kind; }
    int shown = 0;

private:
    void trendValues(const common::CodeProperty& security, const double* price, const int* average,
                     uint64_t volume, int reference, bool wide);
    void set(unsigned id, const std::string& value, COLORREF colour);

    std::string m_title1, m_title2;
    CManagerBase* m_owner = nullptr;
    short m_kind = 1;
    int m_averageRow = 1, m_lead = 0, m_declared = 0;
    RECT m_rect{};
    std::vector<unsigned> m_rows;
    std::map<unsigned, std::string> m_captions;
    std::map<unsigned, std::string> m_values;
    std::map<unsigned, COLORREF> m_colours;
    std::string m_header;
};
