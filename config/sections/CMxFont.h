// The font section: fonts by id read from the font storage on first use and kept for the life
// of the process, one getter per common font, and the quote-table font scale.
#pragma once

#include "config/IFontCfg.h"
#include "sections/CStorageSection.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CMxFont : public prefstore::CStorageSection<IMxFont> {
public:
    CMxFont();
    virtual ~CMxFont();

    // Opens the storage and reads the scale level; the manager runs it after construction.
    void Initialise();

    // Slot 0 also writes the scale level into the scale file.
    int Save() override;
    FontProperty* GetFontProperty(WORD id, int unused) override;
    HFONT GetTipTitleFont(bool scaled) override { return fontOf(2018, scaled); }
    HFONT GetTipTextFont(bool scaled) override { return fontOf(2019, scaled); }
    HFONT GetTabLabelFont(bool scaled) override { return fontOf(2009, scaled); }
    HFONT GetTabLabelFont2(bool scaled) override { return fontOf(2009, scaled); }
    HFONT GetStatusDataFont(bool scaled) override { return fontOf(2008, scaled); }
    HFONT GetScrollNewsFont(bool scaled) override { return fontOf(2034, scaled); }
    HFONT GetQuoteHighlightFont(bool scaled) override { return fontOf(2005, scaled); }
    HFONT GetQuoteHeaderFont(bool scaled) override { return fontOf(2002, scaled); }
    HFONT GetQuoteNameFont(bool scaled) override { return fontOf(2003, scaled); }
    HFONT GetQuoteNameFont2(bool scaled) override { return fontOf(2044, scaled); }
    HFONT GetQuoteCodeFont(bool scaled) override { return fontOf(2004, scaled); }
    HFONT GetQuoteDynamicFont(bool scaled) override { return fontOf(2006, scaled); }
    HFONT GetQuoteFixedFont(bool scaled) override { return fontOf(2007, scaled); }
    HFONT GetRightFieldNameFont(bool scaled) override { return fontOf(2020, scaled); }
    HFONT GetRightDynamicFont(bool scaled) override { return fontOf(2024, scaled); }
    HFONT GetRightDetailNameFont(bool scaled) override { return fontOf(2021, scaled); }
    HFONT GetRightDetailCodeFont(bool scaled) override { return fontOf(2022, scaled); }
    HFONT GetRightFinanceFont(bool scaled) override { return fontOf(2023, scaled); }
    HFONT GetDetailTimeFont(bool scaled) override { return fontOf(2030, scaled); }
    HFONT GetLayerTabFont(bool scaled) override { return fontOf(2035, scaled); }
    HFONT GetDiagramTitleFont(bool scaled) override { return fontOf(2036, scaled); }
    HFONT GetRightSpecialFont(bool scaled) override { return fontOf(2045, scaled); }
    HFONT GetF10TextFont(bool scaled) override { return fontOf(2010, scaled); }
    HFONT GetTradeDiagramFont(bool scaled) override { return fontOf(2037, scaled); }
    HFONT GetKeyboardInputFont(bool scaled) override { return fontOf(2038, scaled); }
    HFONT GetKeyboardColumn1Font(bool scaled) override { return fontOf(2039, scaled); }
    HFONT GetKeyboardColumn2Font(bool scaled) override { return fontOf(2040, scaled); }
    HFONT GetKeyboardColumn3Font(bool scaled) override { return fontOf(2041, scaled); }
    int GetScaleLevel() override { return m_scaleLevel; }
    double GetScaleFactor() override;
    int SetScrollNewsFont(HFONT font) override;
    void SetScaleLevel(int level) override { m_scaleLevel = level; }
    void ClearCache() override;

    // The fallback font of ids no document describes.
    HFONT FallbackFont() const { return m_fallback; }
    static std::string ScaleFilePath();

protected:
    CConfigBase* Storage() override;

private:
    HFONT fontOf(WORD id, bool scaled);
    void refreshScaledFont(FontProperty& record);

    std::unordered_map<WORD, std::unique_ptr<FontProperty>> m_cache;
    // Records forgotten by ClearCache: callers may still hold them and their fonts.
    std::vector<std::unique_ptr<FontProperty>> m_forgotten;
    bool m_storageReady = false;
    HFONT m_fallback = nullptr;
    int m_scaleLevel = 0;
};
