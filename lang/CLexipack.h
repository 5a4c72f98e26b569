// The language service object: resources of the language library by id, and the text
// override table read from "system/kwoconfig/LangString.xml".
#pragma once

#include "lang/ILexipack.h"

#include <string>
#include <unordered_map>

class CLexipack : public ILexipack {
public:
    static CLexipack& instance();

    void Release() override;
    HICON GetIconFrom(HINSTANCE module, UINT id) override;
    HICON GetIcon(UINT id) override;
    char* GetXmlFrom(HINSTANCE module, UINT id, int* length) override;
    char* GetXml(UINT id, int* length) override;
    char* GetXmlTextFrom(HINSTANCE module, UINT id) override;
    char* GetXmlText(UINT id) override;
    std::string GetTextFrom(HINSTANCE module, UINT id) override;
    std::string GetText(UINT id) override;
    void FreeBuffer(void* buffer, bool isArray) override;
    HANDLE GetImageFrom(HINSTANCE module, UINT id, UINT type, int cx, int cy, UINT flags) override;
    HANDLE GetImage(UINT id, UINT type, int cx, int cy, UINT flags) override;
    HBITMAP GetPngBitmap(UINT id, BOOL premultiply) override;
    HMENU GetMenuFrom(HINSTANCE module, UINT id) override;
    HMENU GetMenu(UINT id) override;

    // GetPngBitmap over the resources of any module (the service itself reads its own only).
    HBITMAP PngBitmapFrom(HINSTANCE module, UINT id, BOOL premultiply);

    // Reads the override file of an install folder into the table (tests call it again after
    // changing the file; the library reads it once).
    void LoadOverrides(const std::string& file);
    size_t OverrideCount() const { return m_overrides.size(); }

    virtual ~CLexipack() = default;

private:
    CLexipack();
    std::unordered_map<uint32_t, std::string> m_overrides;
};
