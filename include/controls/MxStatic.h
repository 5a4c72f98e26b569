// A label that paints its caption itself: own text and back colours, an optional own font and
// an optional background bitmap stretched over the whole control. The caption is taken from
// the window text at the first paint; later window texts show only through SetTextCaption.
#pragma once

#include "platform/afxwin.h"

#include <string>

class CMxStatic : public CStatic {
public:
    CMxStatic();
    ~CMxStatic() override;

    // Store and repaint the whole control.
    void SetTextColor(COLORREF colour);
    void SetTextCaption(const std::string& caption);
    // Store only; the next paint uses them.
    void SetBackColor(COLORREF colour, int opaque);
    // The bitmap is attached, never deleted by the label.
    void SetBitmapBk(HBITMAP bitmap);
    // Pixel height, face (empty: 16-pixel "宋体", no style), style bits 2 bold, 4 italic,
    // 8 underline; use nonzero to paint with it.
    void SetFontStyle(int height, const char* face, int style, int use);
    void SetCaptionBlank(int blank);

protected:
    void OnPaint() override;

private:
    int m_useOwnFont = 0;
    COLORREF m_textColour = 0;
    COLORREF m_backColour = 0;
    int m_opaque = 0;
    CFont* m_ownFont = nullptr;
    CBitmap m_background;
    int m_bitmapSet = 0;
    std::string m_caption;
    int m_captionBlank = 0;
};
