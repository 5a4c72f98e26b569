// CDrawRStockTitle: the one-line title over a security's right-hand panels: its code, its
// name (in another colour when the security is in the user's first watch-list group) and the
// icon of the user's code mark, whose text (a text mark) is the tip; in history mode the name
// and the date of the day shown. One cell the class paints itself; it asks no market data.
#pragma once

#include <string>

#include "chartbase/DrawTableBase.h"

class IMxUserDataCfg;
class IMxColor;
class IMxFont;
class ILexipack;

class CDrawRStockTitle : public CDrawTableBase {
public:
    CDrawRStockTitle(IMxUserDataCfg* marks, IMxColor* colours, IMxFont* fonts, ILexipack* language);
    ~CDrawRStockTitle() override;

    BOOL Create(IDrawBaseParam* param) override;
    void SetStyle(DWORD style) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect) override;
    std::string GetTipText(int index, int item) override;

    const std::string& DateText() const { return m_date; }
    bool HistoryMode() const { return m_nHistory != 0; }
    // Where the last paint put the mark icon (empty when none) and which icon it was.
    RECT MarkRect() const { return m_rcMark; }
    int MarkIcon() const { return m_nMarkIcon; }
    // Whether the last paint coloured the name as a watch-list security's.
    bool NameInWatchList() const { return m_bWatched; }

private:
    void ReadConfiguration();
    bool InFirstWatchList(const common::CodeID& code);
    const struct MxCodeMark* Mark();
    void Repaint(int erase);

    IMxUserDataCfg* m_pMarks = nullptr;
    IMxColor* m_pColours = nullptr;
    IMxFont* m_pFonts = nullptr;
    ILexipack* m_pLanguage = nullptr;
    std::string m_date;
    int m_nHistory = 0;
    COLORREF m_clrBack = 0x010101, m_clrCode = 0x858585, m_clrName = 0x858585, m_clrWatched = 0x858585;
    HFONT m_hCode = nullptr, m_hName = nullptr, m_hGap = nullptr; // the font section's
    RECT m_rcMark{};
    int m_nMarkIcon = -1;
    bool m_bWatched = false;
};
