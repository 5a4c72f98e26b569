// The language service "Lexipack.CLexipack": default configuration documents, texts, images
// and menus by resource id. One table of 15 operations in this order (ILangInterface is the
// root of the chain). The explicit "From" forms work on the module handle the caller gives;
// the own forms on the language library's resources. Resource lookups use the low 16 bits of
// the id; the text override table is keyed by the full id.
#pragma once

#include "platform/wintypes.h"

#include <string>

class ILangInterface {
public:
    // 0: frees the object; the static service object is never released by callers.
    virtual void Release() = 0;

protected:
    ~ILangInterface() = default;
};

class ILexipack : public ILangInterface {
public:
    // 1, 2: icons (the shipped catalogue holds none, so these answer null for its ids)
    virtual HICON GetIconFrom(HINSTANCE module, UINT id) = 0;
    virtual HICON GetIcon(UINT id) = 0;
    // 3, 4: a new copy of the resource of type "XML" with one zero byte added; *length gets
    // the size without it. Null (and *length untouched) when there is no such resource. The
    // caller gives the copy back with FreeBuffer(buffer, true).
    virtual char* GetXmlFrom(HINSTANCE module, UINT id, int* length) = 0;
    virtual char* GetXml(UINT id, int* length) = 0;
    // 5, 6: as 3 and 4 without the length
    virtual char* GetXmlTextFrom(HINSTANCE module, UINT id) = 0;
    virtual char* GetXmlText(UINT id) = 0;
    // 7: the string resource (at most 259 bytes, never a split character); "" when none
    virtual std::string GetTextFrom(HINSTANCE module, UINT id) = 0;
    // 8: the override table ("system/kwoconfig/LangString.xml") first, then 7
    virtual std::string GetText(UINT id) = 0;
    // 9: frees a buffer of 3 to 6; null is ignored
    virtual void FreeBuffer(void* buffer, bool isArray) = 0;
    // 10, 11: images (bitmaps as IMAGE_BITMAP); the caller deletes them
    virtual HANDLE GetImageFrom(HINSTANCE module, UINT id, UINT type, int cx, int cy,
                                UINT flags) = 0;
    virtual HANDLE GetImage(UINT id, UINT type, int cx, int cy, UINT flags) = 0;
    // 12: a resource of type "PNG" as a bitmap; 32-bit images premultiplied when asked
    virtual HBITMAP GetPngBitmap(UINT id, BOOL premultiply) = 0;
    // 13, 14: menus; the caller destroys them
    virtual HMENU GetMenuFrom(HINSTANCE module, UINT id) = 0;
    virtual HMENU GetMenu(UINT id) = 0;

protected:
    ~ILexipack() = default;
};

namespace lexipack {
// The image kinds of GetImage (the values of the window system's IMAGE_ constants).
inline constexpr UINT kImageBitmap = 0;
inline constexpr UINT kImageIcon = 1;
inline constexpr UINT kImageCursor = 2;
inline constexpr const char* kServiceId = "Lexipack.CLexipack";
inline constexpr const char* kModuleFileName = "Lexipack.dll";
} // namespace lexipack
