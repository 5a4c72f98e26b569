// IDiagramLayerFactory: service "DiagramLayerFactory" of the module Panehost. Places a holder
// with a one-page layout inside a window of another module and answers a handle to it. Slot
// orders are the contract between the modules.
#pragma once

#include <string>

#include "common/CodeID.h"
#include "platform/wintypes.h"

class IDiagramLayer {
public:
    // 0: moves the holder window to the rectangle and repaints it.
    virtual void MoveLayer(const RECT& rect) = 0;
    // 1: makes the security current (code list rebuilt) and has the diagrams request data.
    virtual void ChangeCode(const common::CodeID& code) = 0;
    // 2: sends window message 2025 with the value to the holder; 0 when it has no window.
    virtual int SendHolderMessage(WPARAM value) = 0;

protected:
    ~IDiagramLayer() = default;
};

class IDiagramLayerFactory {
public:
    // 0: a holder under the parent window showing the layout name.
    virtual IDiagramLayer* CreateLayer(HWND parent, const std::string& layoutName) = 0;
    // 1: destroys the holder of the handle; 1 when the handle was known, else 0.
    virtual int ReleaseLayer(IDiagramLayer* layer) = 0;

protected:
    ~IDiagramLayerFactory() = default;
};
