// Feeds arbitrary bytes to every image decoder (by content and by each format hint): any
// input must end in a picture or an error message, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using platform::ImageFormat;
    for (ImageFormat hint : {ImageFormat::Unknown, ImageFormat::Bmp, ImageFormat::Ico}) {
        platform::CImage image;
        if (image.LoadMemory(data, size, hint)) {
            for (int i = 0; i < image.FrameCount(); ++i)
                image.SelectFrame(i);
            image.MixAlpha(128);
        }
    }
    return 0;
}
