// What the skin loaders need of the skin engine object: the last error, the system flag the
// font reader tests, and the refresh after a load. The engine attaches its own link; without
// one a built-in link keeps the last error and re-skins nothing.
#pragma once

#include <string>

class ISkinEngineLink {
public:
    virtual ~ISkinEngineLink() = default;
    // Sets the process-wide last error (1 missing skin record or incomplete font, 5 skin path
    // not absolute); it is never reset.
    virtual void SetLastError(int code) = 0;
    virtual int GetLastError() const = 0;
    // 1 unless the system is of the old major version 5 (fonts are then swapped).
    virtual int IsModernSystem() const = 0;
    // The engine takes over the store's common colours, background brush and scroll-bar image.
    virtual void RenewCommonValues() = 0;
    // After a folder load: copy the skin folder, re-apply the skin to every attached window.
    virtual void ReskinAttachedWindows(const std::string& skinFolder) = 0;
};

// The link in use (the built-in one until the engine attaches its own; null restores it).
ISkinEngineLink* GetSkinEngineLink();
void SetSkinEngineLink(ISkinEngineLink* link);
