// Bitmaps: compatible bitmaps, DIB sections with their pixel memory in the caller's layout,
// and the DIB transfer calls.
#include <cstring>

#include "DeviceContext.h"
#include "platform/detail/drawbackend.h"

using namespace platform::draw;

namespace {

// Rounds the row's bits up to whole 32-bit words and returns bytes. Five pixels at 24 bits are 120
// bits, (120 + 31) / 32 gives 4 words, so the stride is 16 bytes, 15 of them pixels.
int dibStrideOf(int width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// Reads row `row` (in the DIB's memory order) of a DIB as 0x00RRGGBB pixels.
bool readDibRow(const BITMAPINFO* info, const uint8_t* bits, int row, uint32_t* out)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int width = header.biWidth;
    int stride = dibStrideOf(width, header.biBitCount);
    // Row 0 is the first row in memory for top-down and bottom-up images alike; turning a memory
    // row into a picture row is left to SetDIBits.
    const uint8_t* source = bits + size_t(row) * size_t(stride);
    switch (header.biBitCount) {
    case 32:
        // The fourth byte lands in bits 24 to 31, so 32-bit rows keep their alpha byte, while the
        // other depths leave those bits zero.
        for (int x = 0; x < width; ++x)
            out[x] = uint32_t(source[x * 4]) | (uint32_t(source[x * 4 + 1]) << 8) |
                     (uint32_t(source[x * 4 + 2]) << 16) | (uint32_t(source[x * 4 + 3]) << 24);
        return true;
    case 24:
        for (int x = 0; x < width; ++x)
            out[x] = uint32_t(source[x * 3]) | (uint32_t(source[x * 3 + 1]) << 8) |
                     (uint32_t(source[x * 3 + 2]) << 16);
        return true;
    case 8: {
        // A biClrUsed of zero means the full table of 256 entries.
        int colours = header.biClrUsed ? int(header.biClrUsed) : 256;
        for (int x = 0; x < width; ++x) {
            int index = source[x];
            // An index past the colour table turns black instead of reading beyond bmiColors.
            if (index >= colours) {
                out[x] = 0;
                continue;
            }
            const RGBQUAD& quad = info->bmiColors[index];
            out[x] = uint32_t(quad.rgbBlue) | (uint32_t(quad.rgbGreen) << 8) |
                     (uint32_t(quad.rgbRed) << 16);
        }
        return true;
    }
    // Any other depth fails here, which makes SetDIBits return 0.
    default:
        return false;
    }
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return static_cast<HBITMAP>(registerObject(makeBitmap(width, height)));
}

HBITMAP platform::detail::createSystemBitmap(int width, int height)
{
    auto bitmap = makeBitmap(width, height);
    if (!bitmap)
        return nullptr;
    // Set before registration, so the handle never refers to a bitmap without the flag.
    bitmap->stock = true;
    return static_cast<HBITMAP>(registerObject(bitmap));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    auto bitmap = makeBitmap(width, height);
    if (!bitmap)
        return nullptr;
    // 32-bit input rows are tightly packed: at width 3, row 2 starts at byte 24.
    if (bits && bitsPerPixel == 32) {
        for (int y = 0; y < height; ++y)
            std::memcpy(bitmap->row(y), static_cast<const uint8_t*>(bits) + size_t(y) * width * 4,
                        size_t(width) * 4);
        // Cairo has to be told about pixels written behind its back, or it may go on using what it
        // cached of the surface.
        cairo_surface_mark_dirty(bitmap->surface);
    } else if (bits && bitsPerPixel == 1) {
        // Monochrome rows are word-aligned; set bits are white.
        int stride = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(bits) + size_t(y) * stride;
            uint32_t* target = bitmap->row(y);
            // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 shifted right
            // by 5.
            for (int x = 0; x < width; ++x)
                target[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0x00FFFFFFu : 0u;
        }
        cairo_surface_mark_dirty(bitmap->surface);
    }
    return static_cast<HBITMAP>(registerObject(bitmap));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // Cleared before any check, so each failing return below leaves the caller a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int width = header.biWidth;
    // The sign of biHeight only tells the row order, positive being bottom-up; the size is its
    // magnitude.
    int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    int bitCount = header.biBitCount;
    // The upper limit also keeps the stride arithmetic below well inside an int.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
        (bitCount != 24 && bitCount != 32) ||
        (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS))
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->isDib = true;
    bitmap->dibBitCount = bitCount;
    bitmap->dibBottomUp = header.biHeight > 0;
    if (bitCount == 32) {
        // Cairo's RGB24 takes four bytes per pixel, just like a 32-bit DIB row, so the surface is
        // laid directly over this storage. The caller's pointer and the surface share the same
        // bytes, and the vector must not be reallocated while the surface exists.
        bitmap->storage.assign(size_t(width) * size_t(height) * 4, 0);
        bitmap->surface = cairo_image_surface_create_for_data(
            bitmap->storage.data(), CAIRO_FORMAT_RGB24, width, height, width * 4);
        // In a bottom-up section the first row in memory is the bottom row of the picture, and the
        // flag records that for code that uses the surface.
        bitmap->flipped = bitmap->dibBottomUp;
        bitmap->dibBits = bitmap->storage.data();
        bitmap->dibStride = width * 4;
    } else {
        // Cairo's RGB24 pixels are four bytes wide and cannot overlay three-byte ones, so this
        // depth keeps a separate surface beside the buffer the caller sees.
        bitmap->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        bitmap->dibStride = dibStrideOf(width, 24);
        bitmap->dibStorage24.assign(size_t(bitmap->dibStride) * size_t(height), 0);
        bitmap->dibBits = bitmap->dibStorage24.data();
        bitmap->beginAccess();
    }
    // Cairo reports a failed creation through the status of the surface it returns, not through a
    // null pointer.
    if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // The pointer leads into a vector owned by the bitmap, so it is valid only as long as the
    // bitmap object lives.
    if (bits)
        *bits = bitmap->dibBits;
    return static_cast<HBITMAP>(registerObject(bitmap));
}

int GetDIBits(HDC, HBITMAP handle, UINT startScan, UINT scanCount, LPVOID bits, BITMAPINFO* info,
              UINT)
{
    auto bitmap = findAs<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap || !info)
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Without a buffer this is a query. A zero biBitCount asks for the header to be filled in, as
    // bottom-up 32-bit; any other value leaves the header alone. Both return the bitmap's height.
    if (!bits) {
        if (header.biBitCount == 0) {
            header.biWidth = bitmap->width;
            header.biHeight = bitmap->height;
            header.biPlanes = 1;
            header.biBitCount = 32;
            header.biCompression = BI_RGB;
            header.biSizeImage = DWORD(bitmap->width * bitmap->height * 4);
        }
        return bitmap->height;
    }
    int bitCount = header.biBitCount;
    // Rows are neither cropped nor padded, so the widths must agree.
    if ((bitCount != 24 && bitCount != 32) || header.biWidth != bitmap->width)
        return 0;
    bool bottomUp = header.biHeight > 0;
    int stride = dibStrideOf(bitmap->width, bitCount);
    bitmap->beginAccess();
    // Pending cairo drawing must reach memory before the rows are read directly.
    cairo_surface_flush(bitmap->surface);
    int copied = 0;
    for (UINT line = 0; line < scanCount; ++line) {
        int scan = int(startScan + line);
        // A range running past the last scan line is cut short, and the return value counts the
        // lines really copied.
        if (scan >= bitmap->height)
            break;
        // Scan 0 of a bottom-up image is the bottom row: with a height of 10 it is picture row 9.
        int pictureRow = bottomUp ? bitmap->height - 1 - scan : scan;
        const uint32_t* source = bitmap->row(pictureRow);
        // The buffer starts at the first requested line, so it is indexed by line and not by scan.
        uint8_t* target = static_cast<uint8_t*>(bits) + size_t(line) * stride;
        for (int x = 0; x < bitmap->width; ++x) {
            uint32_t pixel = source[x];
            if (bitCount == 32) {
                std::memcpy(target + x * 4, &pixel, 4);
            } else {
                // Bytes go out blue first: pixel 0x00112233 is stored as 33 22 11.
                target[x * 3] = BYTE(pixel);
                target[x * 3 + 1] = BYTE(pixel >> 8);
                target[x * 3 + 2] = BYTE(pixel >> 16);
            }
        }
        ++copied;
    }
    return copied;
}

int SetDIBits(HDC, HBITMAP handle, UINT startScan, UINT scanCount, const void* bits,
              const BITMAPINFO* info, UINT)
{
    auto bitmap = findAs<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap || !info || !bits || info->bmiHeader.biWidth != bitmap->width)
        return 0;
    // Only the sign of biHeight is used here; rows are placed against the bitmap's own height.
    bool bottomUp = info->bmiHeader.biHeight > 0;
    std::vector<uint32_t> row(size_t(bitmap->width));
    bitmap->beginAccess();
    cairo_surface_flush(bitmap->surface);
    int copied = 0;
    for (UINT line = 0; line < scanCount; ++line) {
        int scan = int(startScan + line);
        if (scan >= bitmap->height)
            break;
        // The bits begin with the scan line startScan, hence line rather than scan as the row to
        // read.
        if (!readDibRow(info, static_cast<const uint8_t*>(bits), int(line), row.data()))
            return 0;
        int pictureRow = bottomUp ? bitmap->height - 1 - scan : scan;
        uint32_t* target = bitmap->row(pictureRow);
        for (int x = 0; x < bitmap->width; ++x)
            target[x] = row[size_t(x)];
        ++copied;
    }
    cairo_surface_mark_dirty(bitmap->surface);
    bitmap->endAccess(true);
    return copied;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop)
{
    if (!info || !bits)
        return 0;
    int imageHeight =
        info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    // The whole DIB is converted into a temporary bitmap first, so that StretchBlt can do the
    // scaling, clipping and raster operation.
    HBITMAP temporary = CreateCompatibleBitmap(dc, info->bmiHeader.biWidth, imageHeight);
    if (!temporary)
        return 0;
    int lines = SetDIBits(dc, temporary, 0, UINT(imageHeight), bits, info, usage);
    int result = 0;
    // Nothing is drawn unless every row was converted; result then stays 0.
    if (lines == imageHeight) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, temporary);
        // Source y of a bottom-up DIB counts from the bottom row.
        int pictureY =
            info->bmiHeader.biHeight > 0 ? imageHeight - sourceY - sourceHeight : sourceY;
        // With 100 bottom-up rows, sourceY 10 and sourceHeight 20 give picture row 70 as the top
        // of the source box.
        if (StretchBlt(dc, x, y, width, height, memory, sourceX, pictureY, sourceWidth,
                       sourceHeight, rop))
            result = sourceHeight;
        // The bitmap must be out of the DC before either of them is deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(temporary);
    return result;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT, UINT, const void* bits, const BITMAPINFO* info, UINT usage)
{
    // Source and destination sizes are equal, so nothing is scaled. StretchDIBits converts all
    // rows of the image, so bits must hold the full biHeight.
    return StretchDIBits(dc, x, y, int(width), int(height), sourceX, sourceY, int(width),
                         int(height), bits, info, usage, SRCCOPY);
}

BOOL GetBitmapDimensionEx(HBITMAP handle, LPSIZE size)
{
    auto bitmap = findAs<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap || !size)
        return FALSE;
    *size = SIZE(); // no physical dimension is ever set
    return TRUE;
}
