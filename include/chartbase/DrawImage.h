// A skin image of the drawn widgets: decoded once from a PNG file into a 32-bit premultiplied
// bitmap, drawn whole or in part, stretched into a device context rectangle with its alpha.
// A missing or unreadable file gives an empty image of size 0 x 0 that draws nothing.
#pragma once

#include <string>

#include "platform/wingdi.h"

class CDrawImage {
public:
    CDrawImage() = default;
    ~CDrawImage();
    CDrawImage(const CDrawImage&) = delete;
    CDrawImage& operator=(const CDrawImage&) = delete;

    // Replaces the picture with the file's (a GBK path); false when it could not be read.
    bool Load(const std::string& path);
    void Destroy();
    bool IsValid() const { return m_hBitmap != nullptr; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // The whole image stretched into the destination.
    bool Draw(HDC dc, const RECT& destination) const;
    // The image area source (image pixels) stretched into the destination.
    bool DrawPart(HDC dc, const RECT& destination, const RECT& source) const;

private:
    HBITMAP m_hBitmap = nullptr;
    HDC m_hMemoryDC = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
