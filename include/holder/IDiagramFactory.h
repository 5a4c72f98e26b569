// IDiagramFactory: the diagram holder's factory of drawable elements, service "DiagramFactory" of
// the module Panehost. A location names a diagram as "<module id>.<diagram name>"; the module is
// one of the plug-ins that export GetDiagramInstance (Quoteboard, Candleview, ...). Slot order is
// the contract between the modules.
#pragma once

#include <string>

struct IDrawBase;

class IDiagramFactory {
public:
    // 0: the diagram of the location, or null. *created becomes 1 when a new diagram was made,
    // 0 when an existing shared one is handed out, and is left alone when null is answered.
    virtual IDrawBase* CreateDiagram(const std::string& location, int shared, int* created) = 0;
    // 1: gives a diagram back; 0 for a null pointer, else 1.
    virtual int ReleaseDiagram(IDrawBase* diagram) = 0;

protected:
    ~IDiagramFactory() = default;
};
