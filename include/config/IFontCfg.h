// The font section (manager slot 1): fonts by 16-bit font id, created once and kept for the
// life of the process, one getter per commonly used font, and the quote-table font scale.
// Fonts are the platform's HFONT handles, owned by the section.
#pragma once

#include <cstdint>
#include <string>

#include "config/ICfgBase.h"
#include "platform/wintypes.h"

// One font. Not packed: it holds a std::string, which a packed record cannot hold.
struct FontProperty {
    int16_t id = -1;
    HFONT font = nullptr;
    HFONT scaledFont = nullptr; // the enlarged font for the current scale level, or none
    std::string name;
    int32_t scaleLevel = 0;
};

class IMxFont : public INotify {
public:
    // slot 2: null when the documents have no such font.
    virtual FontProperty* GetFontProperty(WORD id, int unused) = 0;
    // slots 3-30: the font of one entry; with scaled, its scaled font when it has one; the
    // section's fallback font when the entry is missing.
    virtual HFONT GetTipTitleFont(bool scaled) = 0;        // 3: 2018
    virtual HFONT GetTipTextFont(bool scaled) = 0;         // 4: 2019
    virtual HFONT GetTabLabelFont(bool scaled) = 0;        // 5: 2009
    virtual HFONT GetTabLabelFont2(bool scaled) = 0;       // 6: 2009
    virtual HFONT GetStatusDataFont(bool scaled) = 0;      // 7: 2008
    virtual HFONT GetScrollNewsFont(bool scaled) = 0;      // 8: 2034
    virtual HFONT GetQuoteHighlightFont(bool scaled) = 0;  // 9: 2005
    virtual HFONT GetQuoteHeaderFont(bool scaled) = 0;     // 10: 2002
    virtual HFONT GetQuoteNameFont(bool scaled) = 0;       // 11: 2003
    virtual HFONT GetQuoteNameFont2(bool scaled) = 0;      // 12: 2044
    virtual HFONT GetQuoteCodeFont(bool scaled) = 0;       // 13: 2004
    virtual HFONT GetQuoteDynamicFont(bool scaled) = 0;    // 14: 2006
    virtual HFONT GetQuoteFixedFont(bool scaled) = 0;      // 15: 2007
    virtual HFONT GetRightFieldNameFont(bool scaled) = 0;  // 16: 2020
    virtual HFONT GetRightDynamicFont(bool scaled) = 0;    // 17: 2024
    virtual HFONT GetRightDetailNameFont(bool scaled) = 0; // 18: 2021
    virtual HFONT GetRightDetailCodeFont(bool scaled) = 0; // 19: 2022
    virtual HFONT GetRightFinanceFont(bool scaled) = 0;    // 20: 2023
    virtual HFONT GetDetailTimeFont(bool scaled) = 0;      // 21: 2030
    virtual HFONT GetLayerTabFont(bool scaled) = 0;        // 22: 2035
    virtual HFONT GetDiagramTitleFont(bool scaled) = 0;    // 23: 2036
    virtual HFONT GetRightSpecialFont(bool scaled) = 0;    // 24: 2045
    virtual HFONT GetF10TextFont(bool scaled) = 0;         // 25: 2010
    virtual HFONT GetTradeDiagramFont(bool scaled) = 0;    // 26: 2037
    virtual HFONT GetKeyboardInputFont(bool scaled) = 0;   // 27: 2038
    virtual HFONT GetKeyboardColumn1Font(bool scaled) = 0; // 28: 2039
    virtual HFONT GetKeyboardColumn2Font(bool scaled) = 0; // 29: 2040
    virtual HFONT GetKeyboardColumn3Font(bool scaled) = 0; // 30: 2041
    // slot 31
    virtual int GetScaleLevel() = 0;
    // slot 32: 1.5 for level 1, 2.0 for level 2, else 1.0.
    virtual double GetScaleFactor() = 0;
    // slot 33: replaces the font of id 2034 and writes it into the user overlay.
    virtual int SetScrollNewsFont(HFONT font) = 0;
    // slot 34
    virtual void SetScaleLevel(int level) = 0;
    // slot 35: forgets every cached record; fonts handed out earlier stay valid.
    virtual void ClearCache() = 0;

protected:
    ~IMxFont() = default;
};
