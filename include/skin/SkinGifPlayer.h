// An animated picture of the skin: the frames of a GIF from a file or from memory. Playing the
// frames in a window belongs to the skin engine's animation players.
#pragma once

#include <string>

#include "platform/image.h"

class CSkinGifPlayer {
public:
    CSkinGifPlayer() = default;
    virtual ~CSkinGifPlayer() = default;

    // False (and no frames) when the bytes are not a readable picture.
    bool LoadFile(const std::string& path);
    bool LoadMemory(const void* bytes, size_t length);
    // Drops the frames.
    void Reset();

    int GetFrameCount() const { return m_image.FrameCount(); }
    int GetWidth() const { return m_image.Width(); }
    int GetHeight() const { return m_image.Height(); }
    const platform::CImage& GetImage() const { return m_image; }

private:
    platform::CImage m_image;
};
