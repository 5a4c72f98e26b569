// The rich edit of the formula dialogs' read and note panes (the editor's message pane, the
// help pane of the insert-function dialog, usage and content panes of import and export, the
// usage dialog): a plain rich edit whose panes share one default character format.
#pragma once

#include "platform/afxcmn.h"

namespace formula {

class CCompilerEditCtrl : public CRichEditCtrl {
public:
    // Courier New, 10 points (200 twips), black, marked protected; also asks for the change,
    // selection-change and protected notifications. Nothing answers the protected one, so the
    // pane stays editable.
    void SetPaneCharFormat();
};

} // namespace formula
