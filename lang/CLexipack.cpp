/*
 * Hands out texts, XML data, pictures and menus that are found by numeric id among a module's
 * resources. The methods without a module argument look in the component's own module and pass the
 * work to their counterparts that take one. Only GetText also consults a table of replacement
 * texts, which is read from an XML file when the single instance is built. Pictures are decoded
 * from PNG and copied into a device-independent bitmap. Buffers, bitmaps, cursors and menus belong
 * to the caller, and a null result means there is nothing to free.
 */
#include "CLexipack.h"

#include "LexipackLog.h"
#include "lang/LexipackResources.h"
#include "util/AppFolder.h"

#include "platform/wingdi.h"
#include "platform/winicon.h"
#include "platform/winuser.h"

#include "common/XmlTree.h"

#include <cstdlib>
#include <cstring>

CLexipack& CLexipack::instance()
{
    // Built on the first call, which is also when the replacement texts are read, so GetAppDir
    // must give the right folder by then.
    static CLexipack object;
    return object;
}

CLexipack::CLexipack()
{
    LoadOverrides(GetAppDir() + "system/kwoconfig/LangString.xml");
}

void CLexipack::LoadOverrides(const std::string& file)
{
    // Emptied before the file is opened, so a missing or unreadable file leaves no replacements
    // and GetText falls back to the resources.
    m_overrides.clear();
    TiXmlDocument document;
    // Byte for byte: the file is written in the interface's code page (GB2312).
    if (!document.LoadFile(file.c_str(), TIXML_ENCODING_LEGACY))
        return;
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* table = root ? root->FirstChildElement("StringTable") : nullptr;
    if (!table)
        return;
    for (const TiXmlElement* item = table->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item")) {
        const char* id = item->Attribute("id");
        const char* text = item->Attribute("str");
        // A missing or non-numeric id is filed under 0, and a repeated id keeps its last text. An
        // item without "str" stores an empty string, which GetText returns as a real replacement
        // instead of falling back.
        m_overrides[static_cast<uint32_t>(id ? std::atoi(id) : 0)] = text ? text : "";
    }
    MXLOG_INFO(lexipack::logger(), "%zu text overrides from %s", m_overrides.size(), file.c_str());
}

void CLexipack::Release()
{
    // The service object is static; callers never release it.
}

HICON CLexipack::GetIconFrom(HINSTANCE, UINT)
{
    return nullptr; // no module of the system carries icons in this catalogue form
}

HICON CLexipack::GetIcon(UINT id)
{
    return GetIconFrom(lexipack::ownModule(), id);
}

// Returns a copy made with new[], to be given back through FreeBuffer with isArray true. The
// length excludes the added terminator: 5 bytes of data report 5 and occupy 6. When the resource
// is not found, the length is left untouched.
char* CLexipack::GetXmlFrom(HINSTANCE module, UINT id, int* length)
{
    const lexipack::Resource* resource = lexipack::findResource(module, "XML", id);
    if (!resource)
        return nullptr;
    if (length)
        *length = static_cast<int>(resource->length);
    char* copy = new char[resource->length + 1];
    std::memcpy(copy, resource->bytes, resource->length);
    copy[resource->length] = '\0';
    return copy;
}

char* CLexipack::GetXml(UINT id, int* length)
{
    return GetXmlFrom(lexipack::ownModule(), id, length);
}

char* CLexipack::GetXmlTextFrom(HINSTANCE module, UINT id)
{
    // No length is reported, so the caller depends on the terminating zero.
    return GetXmlFrom(module, id, nullptr);
}

char* CLexipack::GetXmlText(UINT id)
{
    return GetXmlTextFrom(lexipack::ownModule(), id);
}

std::string CLexipack::GetTextFrom(HINSTANCE module, UINT id)
{
    return lexipack::loadString(module, id);
}

std::string CLexipack::GetText(UINT id)
{
    auto it = m_overrides.find(id);
    if (it != m_overrides.end())
        return it->second;
    return GetTextFrom(lexipack::ownModule(), id);
}

// isArray must match how the buffer was allocated. The cast is needed because deleting through a
// void pointer is undefined; null is accepted.
void CLexipack::FreeBuffer(void* buffer, bool isArray)
{
    if (!buffer)
        return;
    if (isArray)
        delete[] static_cast<char*>(buffer);
    else
        delete static_cast<char*>(buffer);
}

namespace {

// Expects rows packed without padding and whole bytes per pixel. The caller owns the returned
// bitmap.
HBITMAP bitmapOf(const lexipack::DecodedImage& image)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(image.bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return bitmap;
    const size_t sourceStride = static_cast<size_t>(image.width) * (image.bitsPerPixel / 8);
    // DIB rows are padded to four bytes, so rows are copied one at a time. A 24-bit image 5 pixels
    // wide has 15 bytes per source row and ((120 + 31) / 32) * 4 = 16 per target row; at 32 bits
    // both are equal.
    const size_t targetStride =
        ((static_cast<size_t>(image.width) * image.bitsPerPixel + 31) / 32) * 4;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(static_cast<unsigned char*>(bits) + y * targetStride,
                    image.pixels.data() + y * sourceStride, sourceStride);
    return bitmap;
}

HCURSOR cursorFrom(HINSTANCE module, UINT id)
{
    const lexipack::Resource* resource = lexipack::findResource(module, "CURSOR", id);
    if (!resource)
        return nullptr;
    lexipack::DecodedImage image;
    // Other depths are refused because the cursor's transparency comes from the alpha channel.
    if (!lexipack::decodePng(reinterpret_cast<const unsigned char*>(resource->bytes), resource->length, image) ||
        image.bitsPerPixel != 32)
        return nullptr;
    HBITMAP colour = bitmapOf(image);
    if (!colour)
        return nullptr;
    ICONINFO info;
    // FALSE asks for a cursor, for which the hot spot counts; a 32 x 32 picture gets it at 16, 16.
    info.fIcon = FALSE;
    info.xHotspot = DWORD(image.width / 2);
    info.yHotspot = DWORD(image.height / 2);
    info.hbmColor = colour;
    HICON cursor = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmap, so this one is no longer needed, whether or not the
    // call succeeded.
    DeleteObject(colour);
    return cursor;
}

} // namespace

// The requested size and flags are ignored, and pictures come in their stored size. The handle's
// kind follows the type, so the caller must free a cursor as a cursor and a bitmap as a bitmap.
HANDLE CLexipack::GetImageFrom(HINSTANCE module, UINT id, UINT type, int, int, UINT)
{
    // Bitmaps are kept as PNG data under the type "BITMAP", cursors as 32-bit PNG pictures
    // under "CURSOR" (the hot spot at the centre); icons have no resources in this form.
    if (type == lexipack::kImageCursor)
        return cursorFrom(module, id);
    if (type != lexipack::kImageBitmap)
        return nullptr;
    const lexipack::Resource* resource = lexipack::findResource(module, "BITMAP", id);
    if (!resource)
        return nullptr;
    lexipack::DecodedImage image;
    if (!lexipack::decodePng(reinterpret_cast<const unsigned char*>(resource->bytes),
                             resource->length, image))
        return nullptr;
    return bitmapOf(image);
}

HANDLE CLexipack::GetImage(UINT id, UINT type, int cx, int cy, UINT flags)
{
    return GetImageFrom(lexipack::ownModule(), id, type, cx, cy, flags);
}

HBITMAP CLexipack::GetPngBitmap(UINT id, BOOL premultiply)
{
    return PngBitmapFrom(lexipack::ownModule(), id, premultiply);
}

HBITMAP CLexipack::PngBitmapFrom(HINSTANCE module, UINT id, BOOL premultiply)
{
    const lexipack::Resource* resource = lexipack::findResource(module, "PNG", id);
    if (!resource)
        return nullptr;
    lexipack::DecodedImage image;
    if (!lexipack::decodePng(reinterpret_cast<const unsigned char*>(resource->bytes),
                             resource->length, image))
        return nullptr;
    // Has to happen before bitmapOf copies the pixels. Colours already multiplied by alpha are the
    // form AlphaBlend expects.
    if (premultiply)
        lexipack::premultiplyAlpha(image);
    return bitmapOf(image);
}

namespace {

// Appends the template's items to the menu: commands with their ids and captions, separators,
// and a pop-up for every item with children (every top-level entry is a pop-up).
bool appendItems(HMENU menu, const std::vector<lexipack::MenuItem>& items, bool popups)
{
    for (const lexipack::MenuItem& item : items) {
        if (item.separator) {
            if (!AppendMenu(menu, MF_SEPARATOR, 0, nullptr))
                return false;
        } else if (popups || !item.children.empty()) {
            // At the top level even an item without children becomes a pop-up, then an empty one;
            // deeper down, only items with children do.
            HMENU popup = CreatePopupMenu();
            if (!popup)
                return false;
            // The pop-up is filled before it is attached. Until AppendMenu succeeds it belongs to
            // no menu and must be destroyed here; afterwards it is destroyed along with its
            // parent.
            if (!appendItems(popup, item.children, false) ||
                !AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                            item.caption.c_str())) {
                DestroyMenu(popup);
                return false;
            }
        } else if (!AppendMenu(menu, MF_STRING, item.id, item.caption.c_str())) {
            return false;
        }
    }
    return true;
}

} // namespace

HMENU CLexipack::GetMenuFrom(HINSTANCE module, UINT id)
{
    lexipack::MenuTemplate menu;
    if (!lexipack::loadMenuTemplate(module, id, menu))
        return nullptr;
    HMENU handle = CreateMenu();
    // A menu is returned complete or not at all: on failure, destroying the handle also removes
    // the pop-ups already attached to it.
    if (!handle || !appendItems(handle, menu.popups, true)) {
        MXLOG_ERROR(lexipack::logger(), "menu %u: the window layer refused to build it", id);
        DestroyMenu(handle);
        return nullptr;
    }
    return handle;
}

HMENU CLexipack::GetMenu(UINT id)
{
    return GetMenuFrom(lexipack::ownModule(), id);
}
