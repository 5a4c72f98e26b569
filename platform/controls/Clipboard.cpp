// The process clipboard: GBK text and a bitmap, owned by the window that opened it last.
#include <cstring>
#include <mutex>

#include "ControlBase.h"
#include "platform/wingdi.h"

namespace {

// One instance serves the whole process. Each function below locks the mutex before touching the
// other fields, and std::mutex is not recursive, so none of them may call another while it holds
// the lock.
struct ClipboardState {
    std::mutex lock;
    bool hasText = false;
    std::string text;
    HWND owner = nullptr;
    // Id of the thread that has the clipboard open, 0 while it is closed.
    DWORD openThread = 0;
    HBITMAP bitmap = nullptr; // the clipboard's own
    // Goes up with each picture change, so a caller can compare numbers instead of pixels. A
    // replacement may add two, one for the drop and one for the new bitmap, so test for a
    // difference, not for a step of one.
    unsigned long long pictureGeneration = 0;
};

bool isBitmap(HANDLE handle)
{
    BITMAP info{};
    // The object type is checked before GetObject fills info as a BITMAP; a null handle stops at
    // the first test.
    return handle && GetObjectType(HGDIOBJ(handle)) == OBJ_BITMAP &&
           GetObject(HGDIOBJ(handle), sizeof info, &info) && info.bmWidth > 0 &&
           info.bmHeight > 0;
}

// The caller must hold the lock. With no bitmap it does nothing, and the generation stays as it
// was.
void dropBitmap(ClipboardState& state)
{
    if (state.bitmap) {
        DeleteObject(state.bitmap);
        state.bitmap = nullptr;
        ++state.pictureGeneration;
    }
}

ClipboardState& clipboard()
{
    static ClipboardState state;
    return state;
}

} // namespace

namespace platform {

bool clipboardText(std::string& text)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (!state.hasText)
        return false;
    text = state.text;
    return true;
}

void setClipboardText(const std::string& text)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    state.text = text;
    state.hasText = true;
}

bool clipboardPicture(int& width, int& height, std::vector<uint32_t>& pixels,
                      unsigned long long* generation)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    // Written before the empty check, so the caller learns the current number even when there is
    // no picture.
    if (generation)
        *generation = state.pictureGeneration;
    if (!state.bitmap)
        return false;
    BITMAP info{};
    GetObject(state.bitmap, sizeof info, &info);
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    pixels.assign(size_t(width) * size_t(height), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    int rows = GetDIBits(dc, state.bitmap, 0, UINT(height), pixels.data(), &format, DIB_RGB_COLORS);
    DeleteDC(dc);
    // BI_RGB leaves the top byte of a 32-bit pixel unused; clearing it gives plain 0x00RRGGBB
    // values.
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFFu;
    return rows == height;
}

void setClipboardPicture(int width, int height, const std::vector<uint32_t>& pixels)
{
    if (width <= 0 || height <= 0) {
        auto& state = clipboard();
        std::lock_guard guard(state.lock);
        dropBitmap(state); // no picture any more
        return;
    }
    // Too few pixels would make the copy below read past the vector; the old picture stays.
    if (pixels.size() < size_t(width) * size_t(height))
        return;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return;
    // At 32 bits a row needs no padding, so one copy does: 3 by 2 pixels are 24 bytes.
    std::memcpy(bits, pixels.data(), size_t(width) * size_t(height) * 4);
    // The lock is taken only now, so other threads don't wait for the bitmap to be built and
    // filled.
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    dropBitmap(state);
    state.bitmap = bitmap;
    ++state.pictureGeneration;
}

unsigned long long clipboardPictureGeneration()
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    return state.pictureGeneration;
}

} // namespace platform

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (state.openThread != GetCurrentThreadId() || format != CF_BITMAP || !isBitmap(data))
        return nullptr;
    // Setting the bitmap already held must not drop it, or the handle stored would be a deleted
    // one. On success the clipboard owns the handle; after a null return it is still the caller's.
    if (state.bitmap != data) {
        dropBitmap(state);
        state.bitmap = HBITMAP(data);
    }
    ++state.pictureGeneration;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (state.openThread != GetCurrentThreadId() || format != CF_BITMAP)
        return nullptr;
    // The handle stays the clipboard's, so the caller must not delete it; it is null without a
    // picture.
    return state.bitmap;
}

BOOL OpenClipboard(HWND owner)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    // The same thread may open again and so change the owner. Opens are not counted: one close
    // ends them all.
    if (state.openThread && state.openThread != GetCurrentThreadId())
        return FALSE;
    state.openThread = GetCurrentThreadId();
    state.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (state.openThread != GetCurrentThreadId())
        return FALSE;
    state.openThread = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (state.openThread != GetCurrentThreadId())
        return FALSE;
    state.hasText = false;
    state.text.clear();
    dropBitmap(state);
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (format == CF_BITMAP)
        return state.bitmap != nullptr;
    return (format == CF_TEXT || format == CF_UNICODETEXT) && state.hasText;
}

HWND GetClipboardOwner()
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    return state.owner;
}
