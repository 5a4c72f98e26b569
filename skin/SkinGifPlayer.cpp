// Animated pictures: the frames are decoded by the platform's image class.
#include "skin/SkinGifPlayer.h"

bool CSkinGifPlayer::LoadFile(const std::string& path)
{
    Reset();
    if (!m_image.LoadFile(path, platform::ImageFormat::Gif)) {
        Reset();
        return false;
    }
    return true;
}

bool CSkinGifPlayer::LoadMemory(const void* bytes, size_t length)
{
    Reset();
    if (bytes == nullptr || length == 0 ||
        !m_image.LoadMemory(bytes, length, platform::ImageFormat::Gif)) {
        Reset();
        return false;
    }
    return true;
}

void CSkinGifPlayer::Reset()
{
    m_image = platform::CImage();
}
