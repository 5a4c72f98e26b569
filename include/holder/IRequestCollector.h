// IRequestCollector: a small store of request buffers a diagram fills and gives back
// (IRegionNode::CreateRequestCollector). Slot order is the contract between the modules.
#pragma once

class IRequestCollector {
public:
    // 0: keeps a copy of the bytes (a null entry for null data or a length below 1).
    virtual void AddRequest(const void* data, int length) = 0;
    // 1: destroys the collector and every buffer it holds.
    virtual void Release() = 0;
    // 2: reserved; does nothing.
    virtual void Reserved(int first, int second) = 0;

protected:
    ~IRequestCollector() = default;
};
