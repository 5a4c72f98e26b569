// One picture of a skin, shared by name from the skin store: a GDI bitmap for BMP pictures, a
// decoded image (platform::CImage) for JPG, PNG and ICO pictures, drawn by one set of
// operations (copy, stretch, transparent, nine-grid, three-part, strip frame).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "skin/SkinBitmap.h"

// Image format codes of the items.
enum SkinImageFormat : int {
    SKIN_IMAGE_BMP = 1,
    SKIN_IMAGE_GIF = 2,
    SKIN_IMAGE_JPG = 3,
    SKIN_IMAGE_PNG = 4,
    SKIN_IMAGE_ICO = 5,
};

class CSkinDrawImage {
public:
    // A BMP item from memory; its bytes come with SetData.
    CSkinDrawImage();
    CSkinDrawImage(bool fromFile, int format);
    CSkinDrawImage(bool fromFile, std::unique_ptr<CSkinBitmap> bitmap);
    CSkinDrawImage(bool fromFile, std::unique_ptr<platform::CImage> image, int format);
    virtual ~CSkinDrawImage();
    CSkinDrawImage(const CSkinDrawImage&) = delete;
    CSkinDrawImage& operator=(const CSkinDrawImage&) = delete;

    // Makes sure the pixels are present; answers the item itself.
    CSkinDrawImage* Load();
    // Frees bitmap wrapper, decoded image, converted bitmap and file bytes.
    void Release();

    void SetName(const std::string& name) { m_name = name; }
    // Where the pixels come from: the file named by the name, or bytes in memory.
    void SetSource(bool fromFile, const std::string& name)
    {
        m_fromFile = fromFile;
        m_name = name;
    }
    const std::string& GetName() const { return m_name; }
    bool IsFromFile() const { return m_fromFile; }
    int GetFormat() const { return m_format; }
    void SetDecodedImage(std::unique_ptr<platform::CImage> image, int format);
    bool HasPixels() const;

    int GetWidth() const;
    int GetHeight() const;
    HBITMAP GetBitmap();
    COLORREF GetKeyColor() const;
    void SetKeyColor(COLORREF colour);
    void SetAdjustColour(int adjust) { m_adjustColour = adjust; }
    int GetAdjustColour() const { return m_adjustColour; }
    void SetData(const void* bytes, size_t length);
    const std::vector<unsigned char>& GetData() const { return m_fileBytes; }
    void ApplyColourAdjust(int hue, int saturation, int brightness);

    void Draw(HDC dc, int x, int y);
    void DrawPart(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height);
    void StretchDraw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight);
    void DrawStretched(HDC dc, int left, int top, int right, int bottom);
    int DrawTransparent(HDC dc, int x, int y);
    int DrawTransparentPart(HDC dc, int x, int y, int sourceX, int sourceY, int width,
                            int height);
    int DrawNineGrid(HDC dc, int left, int top, int right, int bottom, int borderLeft,
                     int borderTop, int borderRight, int borderBottom);
    int FillNineGrid(HDC dc, int left, int top, int right, int bottom, int borderLeft,
                     int borderTop, int borderRight, int borderBottom, int sourceLeft,
                     int sourceTop, int sourceRight, int sourceBottom);
    void DrawThreePart(HDC dc, int left, int top, int right, int bottom, int head, int tail,
                       int vertical);
    int DrawFrame(HDC dc, int x, int y, int index, int count);

    CSkinBitmap* GetBitmapWrapper() const { return m_bitmap.get(); }
    const platform::CImage* GetDecodedImage() const { return m_image.get(); }

private:
    void drawDecodedPart(HDC dc, const RECT& target, const RECT& source) const;

    std::unique_ptr<CSkinBitmap> m_bitmap;
    std::unique_ptr<platform::CImage> m_image;
    std::string m_name;
    bool m_fromFile = false;
    int m_format = SKIN_IMAGE_BMP;
    int m_adjustColour = 0;
    COLORREF m_keyColour = RGB(255, 0, 255);
    HBITMAP m_converted = nullptr;
    std::vector<unsigned char> m_fileBytes;
};

// How an image element draws its image, chosen by its "drawStyle" text (exact bytes; anything
// unknown draws as "bitBlt"). The source width and height are completed against the image
// first and written back.
struct SkinImageDrawArgs {
    RECT rect{};
    int border[4] = {2, 2, 2, 2};
    int partOffset[2] = {2, 2};
    int vertical = 0;
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};
void DrawImageByStyle(CSkinDrawImage& image, HDC dc, const std::string& drawStyle,
                      SkinImageDrawArgs& args);
