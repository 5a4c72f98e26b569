// IFrameWidget: the web frame service "Pagecraft.FrameWidget" (an outside module) as the main
// frame uses it: the exit page of version kind 3.
#pragma once

#include <string>

class IFrameWidget {
public:
    // 0: shows the page (modal) in the given mode; its answer (1 lets the caller go on).
    virtual int ShowPage(const std::string& page, int mode) = 0;
    // 1: releases the object (1: the caller is done with it).
    virtual void Release(int flag) = 0;

protected:
    ~IFrameWidget() = default;
};
