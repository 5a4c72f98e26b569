// The two children of the colour page: the preview, a small K-line chart, legend and quote
// table in the colours of the scheme being edited, and the palette of 25 fixed colours.
#pragma once

#include <vector>

#include "SchemeBook.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

namespace tools {

// The empty child template both windows are made from.
const platform::DialogTemplate& emptyChildTemplate();

class IColorNotify {
public:
    virtual void OnColorSelected(COLORREF colour) = 0;

protected:
    ~IColorNotify() = default;
};

// The colour of an id as the preview shows it: the record's entry, else the section's entry
// for the record's scheme (the scheme in use without a record), else white.
COLORREF previewColour(const SchemeRecord* scheme, IMxColor* colours, WORD id);
std::string previewName(const SchemeRecord* scheme, IMxColor* colours, WORD id);
// Draws the preview into the rectangle of the device context.
void paintSchemePreview(HDC dc, const RECT& client, const SchemeRecord* scheme, IMxColor* colours);

class CSchemePreviewDlg : public CDialog {
public:
    CSchemePreviewDlg() = default;
    BOOL Make(CWnd* parent);
    // Shows the record (none: the scheme in use) and repaints.
    void SetScheme(const SchemeRecord* scheme, IMxColor* colours);
    const SchemeRecord* Scheme() const { return m_scheme; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnOK() override {}
    void OnCancel() override {}

private:
    const SchemeRecord* m_scheme = nullptr;
    IMxColor* m_colours = nullptr;
};

class CSelDefaultColorDlg : public CDialog {
public:
    CSelDefaultColorDlg();
    BOOL Make(CWnd* parent);
    void AddListener(IColorNotify* listener) { m_listeners.push_back(listener); }
    const std::vector<RECT>& Swatches() const { return m_swatches; }
    const std::vector<COLORREF>& Colours() const { return m_colours; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    std::vector<COLORREF> m_colours;
    std::vector<RECT> m_swatches;
    std::vector<IColorNotify*> m_listeners;
};

} // namespace tools
