// The rich edit of the formula dialogs' read and note panes (the editor's message pane, the
// help pane of the insert-function dialog, usage and content panes of import and export, the
// usage dialog): a plain rich edit whose panes share one default character format.
#pragma once

#include "platform/afxcmn.h"

namespace formula {

class CCompilerEditCtrl : public CRichEditCtrl {
public:
    CCompilerEditCtrl() = default;
    CCompilerEditCtrl(const CCompilerEditCtrl&) = delete;
    CCompilerEditCtrl& operator=(const CCompilerEditCtrl&) = delete;
    ~CCompilerEditCtrl() override;
    // Courier New, 10 points (200 twips), black, marked protected; also asks for the change,
    // selection-change and protected notifications. Nothing answers the protected one, so the
    // pane stays editable. The pane's own font becomes the same face and size, so its lines
    // stand apart at that font's height (Chinese text included) instead of the dialog font's.
    void SetPaneCharFormat();

private:
    HFONT m_font = nullptr;
};

} // namespace formula
