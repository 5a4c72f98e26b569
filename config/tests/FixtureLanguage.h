// A language library of fixture documents for the storage tests: resources by id, texts by id.
#pragma once

#include "lang/ILexipack.h"

#include <cstring>
#include <map>
#include <string>

// Serves documents and texts from two maps that a test fills directly, while the image, icon and
// menu getters answer null. The document getters all end in GetXml, which hands out a fresh heap
// copy that the caller gives back through FreeBuffer. The outstanding count rises with each copy
// and falls with each non-null return, so zero means the two balance.
class FixtureLanguage : public ILexipack {
public:
    std::map<UINT, std::string> documents;
    std::map<UINT, std::string> texts;
    int outstandingBuffers = 0;

    void Release() override {}
    HICON GetIconFrom(HINSTANCE, UINT) override { return nullptr; }
    HICON GetIcon(UINT) override { return nullptr; }
    char* GetXmlFrom(HINSTANCE, UINT id, int* length) override { return GetXml(id, length); }
    char* GetXml(UINT id, int* length) override
    {
        // Only the low 16 bits select the document: 0x10C17 finds 3095 (0xC17), and an entry
        // stored under a key above 0xFFFF is never found.
        auto it = documents.find(id & 0xFFFF);
        if (it == documents.end())
            return nullptr;
        char* copy = new char[it->second.size() + 1];
        std::memcpy(copy, it->second.data(), it->second.size());
        copy[it->second.size()] = '\0';
        // The reported length leaves out the terminating zero that the copy carries.
        if (length)
            *length = static_cast<int>(it->second.size());
        ++outstandingBuffers;
        return copy;
    }
    char* GetXmlTextFrom(HINSTANCE, UINT id) override { return GetXml(id, nullptr); }
    char* GetXmlText(UINT id) override { return GetXml(id, nullptr); }
    std::string GetTextFrom(HINSTANCE, UINT id) override { return GetText(id); }
    std::string GetText(UINT id) override
    {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void FreeBuffer(void* buffer, bool isArray) override
    {
        if (!buffer)
            return;
        --outstandingBuffers;
        if (isArray)
            delete[] static_cast<char*>(buffer);
        else
            delete static_cast<char*>(buffer);
    }
    HANDLE GetImageFrom(HINSTANCE, UINT, UINT, int, int, UINT) override { return nullptr; }
    HANDLE GetImage(UINT, UINT, int, int, UINT) override { return nullptr; }
    HBITMAP GetPngBitmap(UINT, BOOL) override { return nullptr; }
    HMENU GetMenuFrom(HINSTANCE, UINT) override { return nullptr; }
    HMENU GetMenu(UINT) override { return nullptr; }
};
