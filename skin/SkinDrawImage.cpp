// The image item and its draw modes.
#include "skin/SkinDrawImage.h"

#include <algorithm>

#include "platform/sys/FileSystem.h"
#include "skin/SkinColor.h"

CSkinDrawImage::CSkinDrawImage() = default;

CSkinDrawImage::CSkinDrawImage(bool fromFile, int format) : m_fromFile(fromFile), m_format(format)
{
}

CSkinDrawImage::CSkinDrawImage(bool fromFile, std::unique_ptr<CSkinBitmap> bitmap)
    : m_bitmap(std::move(bitmap)), m_fromFile(fromFile), m_format(SKIN_IMAGE_BMP)
{
}

CSkinDrawImage::CSkinDrawImage(bool fromFile, std::unique_ptr<platform::CImage> image, int format)
    : m_image(std::move(image)), m_fromFile(fromFile), m_format(format)
{
}

CSkinDrawImage::~CSkinDrawImage()
{
    Release();
}

void CSkinDrawImage::Release()
{
    m_bitmap.reset();
    m_image.reset();
    if (m_converted != nullptr)
        DeleteObject(m_converted);
    m_converted = nullptr;
    m_fileBytes.clear();
}

void CSkinDrawImage::SetDecodedImage(std::unique_ptr<platform::CImage> image, int format)
{
    Release();
    m_image = std::move(image);
    m_format = format;
}

bool CSkinDrawImage::HasPixels() const
{
    return (m_bitmap && m_bitmap->GetHandle() != nullptr) || (m_image && m_image->IsValid());
}

CSkinDrawImage* CSkinDrawImage::Load()
{
    if (m_format == SKIN_IMAGE_BMP) {
        if (m_bitmap)
            return this;
        m_bitmap = std::make_unique<CSkinBitmap>();
        m_bitmap->SetKeyColor(m_keyColour);
        if (m_fromFile) {
            std::string bytes;
            if (!platform::sys::readWholeFile(m_name, bytes) || bytes.empty())
                return this;
            m_fileBytes.assign(bytes.begin(), bytes.end());
        }
        if (!m_fileBytes.empty())
            m_bitmap->LoadPackedDib(m_fileBytes.data(), m_fileBytes.size());
        return this;
    }
    if (m_image || !m_fromFile)
        return this;
    auto image = std::make_unique<platform::CImage>();
    image->LoadFile(m_name);
    m_image = std::move(image);
    return this;
}

int CSkinDrawImage::GetWidth() const
{
    if (m_bitmap)
        return m_bitmap->GetWidth();
    if (m_image)
        return m_image->Width();
    return 0;
}

int CSkinDrawImage::GetHeight() const
{
    if (m_bitmap)
        return m_bitmap->GetHeight();
    if (m_image)
        return m_image->Height();
    return 0;
}

HBITMAP CSkinDrawImage::GetBitmap()
{
    if (m_bitmap)
        return m_bitmap->GetHandle();
    if (m_converted == nullptr && m_image && m_image->IsValid())
        m_converted = m_image->CreateBitmap();
    return m_converted;
}

COLORREF CSkinDrawImage::GetKeyColor() const
{
    return m_bitmap ? m_bitmap->GetKeyColor() : RGB(255, 255, 255);
}

void CSkinDrawImage::SetKeyColor(COLORREF colour)
{
    m_keyColour = colour;
    if (m_bitmap)
        m_bitmap->SetKeyColor(colour);
}

void CSkinDrawImage::SetData(const void* bytes, size_t length)
{
    const auto* begin = static_cast<const unsigned char*>(bytes);
    if (begin == nullptr)
        length = 0;
    m_fileBytes.assign(begin, begin + length);
}

void CSkinDrawImage::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (m_adjustColour == 0)
        return;
    if (!m_bitmap)
        Load();
    if (!m_bitmap)
        return;
    // Every adjustment starts again from the source, so adjustments never accumulate.
    auto fresh = std::make_unique<CSkinBitmap>();
    fresh->SetKeyColor(m_keyColour);
    if (m_fromFile) {
        std::string bytes;
        if (platform::sys::readWholeFile(m_name, bytes) && !bytes.empty())
            fresh->LoadPackedDib(bytes.data(), bytes.size());
    } else if (!m_fileBytes.empty()) {
        fresh->LoadPackedDib(m_fileBytes.data(), m_fileBytes.size());
    }
    ShiftBitmapHSB(fresh->GetHandle(), 0, 0, -1, -1, hue, saturation, brightness, m_keyColour, 1);
    m_bitmap = std::move(fresh);
}

void CSkinDrawImage::drawDecodedPart(HDC dc, const RECT& target, const RECT& source) const
{
    // The decoded image itself never changes: the part is drawn from it stretched, no smoothing.
    if (target.right <= target.left || target.bottom <= target.top ||
        source.right <= source.left || source.bottom <= source.top)
        return;
    m_image->Draw(dc, target, source);
}

void CSkinDrawImage::Draw(HDC dc, int x, int y)
{
    if (m_bitmap) {
        m_bitmap->BitBlt(x, y, m_bitmap->GetWidth(), m_bitmap->GetHeight(), dc, 0, 0, SRCCOPY);
    } else if (m_image && m_image->IsValid()) {
        m_image->Draw(dc, x, y);
    }
}

void CSkinDrawImage::DrawPart(HDC dc, int x, int y, int sourceX, int sourceY, int width,
                              int height)
{
    if (m_bitmap) {
        m_bitmap->BitBlt(x, y, width, height, dc, sourceX, sourceY, SRCCOPY);
    } else if (m_image && m_image->IsValid()) {
        drawDecodedPart(dc, RECT{x, y, x + width, y + height},
                        RECT{sourceX, sourceY, sourceX + width, sourceY + height});
    }
}

void CSkinDrawImage::StretchDraw(HDC dc, int x, int y, int width, int height, int sourceX,
                                 int sourceY, int sourceWidth, int sourceHeight)
{
    if (m_bitmap) {
        m_bitmap->StretchBlt(x, y, width, height, dc, sourceX, sourceY, sourceWidth, sourceHeight,
                             SRCCOPY);
    } else if (m_image && m_image->IsValid()) {
        drawDecodedPart(dc, RECT{x, y, x + width, y + height},
                        RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight});
    }
}

void CSkinDrawImage::DrawStretched(HDC dc, int left, int top, int right, int bottom)
{
    StretchDraw(dc, left, top, right - left, bottom - top, 0, 0, GetWidth(), GetHeight());
}

int CSkinDrawImage::DrawTransparent(HDC dc, int x, int y)
{
    if (m_bitmap && m_bitmap->GetHandle() != nullptr)
        return m_bitmap->TransparentPart(dc, x, y, 0, 0, m_bitmap->GetWidth(),
                                         m_bitmap->GetHeight());
    if (m_image && m_image->IsValid())
        return m_image->Draw(dc, x, y);
    return 0;
}

int CSkinDrawImage::DrawTransparentPart(HDC dc, int x, int y, int sourceX, int sourceY, int width,
                                        int height)
{
    if (m_bitmap && m_bitmap->GetHandle() != nullptr)
        return m_bitmap->TransparentPart(dc, x, y, sourceX, sourceY, width, height);
    if (m_image && m_image->IsValid()) {
        drawDecodedPart(dc, RECT{x, y, x + width, y + height},
                        RECT{sourceX, sourceY, sourceX + width, sourceY + height});
        return 1;
    }
    return 0;
}

int CSkinDrawImage::DrawNineGrid(HDC dc, int dl, int dt, int dr, int db, int L, int T, int R,
                                 int B)
{
    if (m_bitmap && m_bitmap->GetHandle() != nullptr)
        return m_bitmap->DrawNineGrid(dc, dl, dt, dr, db, L, T, R, B);
    if (!m_image || !m_image->IsValid())
        return 0;
    int W = m_image->Width(), H = m_image->Height();
    const RECT parts[9][2] = {
        {{0, 0, L, T}, {dl, dt, dl + L, dt + T}},
        {{W - R, 0, W, T}, {dr - R, dt, dr, dt + T}},
        {{0, H - B, L, H}, {dl, db - B, dl + L, db}},
        {{W - R, H - B, W, H}, {dr - R, db - B, dr, db}},
        {{0, T, L, H - B}, {dl, dt + T, dl + L, db - B}},
        {{L, 0, W - R, T}, {dl + L, dt, dr - R, dt + T}},
        {{W - R, T, W, H - B}, {dr - R, dt + T, dr, db - B}},
        {{L, H - B, W - R, H}, {dl + L, db - B, dr - R, db}},
        {{L, T, W - R, H - B}, {dl + L, dt + T, dr - R, db - B}},
    };
    for (const auto& part : parts)
        drawDecodedPart(dc, part[1], part[0]);
    return 1;
}

int CSkinDrawImage::FillNineGrid(HDC dc, int dl, int dt, int dr, int db, int L, int T, int R,
                                 int B, int sl, int st, int sr, int sb)
{
    if (m_bitmap && m_bitmap->GetHandle() != nullptr)
        return m_bitmap->DrawNineGridPart(dc, dl, dt, dr, db, L, T, R, B, sl, st, sr, sb);
    if (!m_image || !m_image->IsValid())
        return 0;
    const RECT parts[9][2] = {
        {{sl, st, sl + L, st + T}, {dl, dt, dl + L, dt + T}},
        {{sr - R, st, sr, st + T}, {dr - R, dt, dr, dt + T}},
        {{sl, sb - B, sl + L, sb}, {dl, db - B, dl + L, db}},
        {{sr - R, sb - B, sr, sb}, {dr - R, db - B, dr, db}},
        {{sl, st + T, sl + L, sb - B}, {dl, dt + T, dl + L, db - B}},
        {{sl + L, st, sr - R, st + T}, {dl + L, dt, dr - R, dt + T}},
        {{sr - R, st + T, sr, sb - B}, {dr - R, dt + T, dr, db - B}},
        {{sl + L, sb - B, sr - R, sb}, {dl + L, db - B, dr - R, db}},
        {{sl + L, st + T, sr - R, sb - B}, {dl + L, dt + T, dr - R, db - B}},
    };
    for (const auto& part : parts)
        drawDecodedPart(dc, part[1], part[0]);
    return 1;
}

void CSkinDrawImage::DrawThreePart(HDC dc, int l, int t, int r, int b, int h, int e, int vertical)
{
    int W = GetWidth(), H = GetHeight();
    if (m_bitmap && m_bitmap->GetHandle() != nullptr) {
        if (vertical) {
            int w = std::min(r - l, W);
            DrawTransparentPart(dc, l, t, 0, 0, w, h);
            StretchDraw(dc, l, t + h, w, (b - t) - e - h, 0, h, w, H - e - h);
            DrawTransparentPart(dc, l, b - e, 0, H - e, w, e);
        } else {
            int v = std::min(b - t, H);
            DrawTransparentPart(dc, l, t, 0, 0, h, v);
            StretchDraw(dc, l + h, t, (r - l) - e - h, v, h, 0, 2, v);
            DrawTransparentPart(dc, r - e, t, W - e, 0, e, v);
        }
        return;
    }
    if (!m_image || !m_image->IsValid())
        return;
    if (vertical) {
        int w = std::min(r - l, W);
        DrawNineGrid(dc, l, t, l + w, b, w / 2, h, w / 2, e);
    } else {
        int v = std::min(b - t, H);
        DrawNineGrid(dc, l, t, r, t + v, h, v / 2, e, v / 2);
    }
}

int CSkinDrawImage::DrawFrame(HDC dc, int x, int y, int index, int count)
{
    if (m_bitmap)
        m_bitmap->DrawFrame(dc, x, y, index, count);
    return 0;
}

void DrawImageByStyle(CSkinDrawImage& image, HDC dc, const std::string& drawStyle,
                      SkinImageDrawArgs& args)
{
    int width = image.GetWidth(), height = image.GetHeight();
    if (args.sourceWidth < 1 || args.sourceWidth >= width)
        args.sourceWidth = width - args.sourceX;
    if (args.sourceHeight < 1 || args.sourceHeight >= height)
        args.sourceHeight = height - args.sourceY;
    const RECT& r = args.rect;
    if (drawStyle == "stretchBlt") {
        image.StretchDraw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, args.sourceX,
                          args.sourceY, args.sourceWidth, args.sourceHeight);
    } else if (drawStyle == "draw9grid") {
        image.DrawNineGrid(dc, r.left, r.top, r.right, r.bottom, args.border[0], args.border[1],
                           args.border[2], args.border[3]);
    } else if (drawStyle == "fill9grid") {
        image.FillNineGrid(dc, r.left, r.top, r.right, r.bottom, args.border[0], args.border[1],
                           args.border[2], args.border[3], args.sourceX, args.sourceY,
                           args.sourceX + args.sourceWidth, args.sourceY + args.sourceHeight);
    } else if (drawStyle == "bitStretchBlt") {
        image.DrawThreePart(dc, r.left, r.top, r.right, r.bottom, args.partOffset[0],
                            args.partOffset[1], args.vertical);
    } else if (drawStyle == "transparentBlt") {
        image.DrawTransparentPart(dc, r.left, r.top, args.sourceX, args.sourceY, args.sourceWidth,
                                  args.sourceHeight);
    } else {
        image.DrawPart(dc, r.left, r.top, args.sourceX, args.sourceY, args.sourceWidth,
                       args.sourceHeight);
    }
}
