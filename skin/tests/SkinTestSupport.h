// Helpers of the skin tests: BMP and PNG pictures made in memory, ZIP archives with an optional
// password, a skin engine link that records what the loaders ask of it, and a fresh store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <minizip/zip.h>
#include <zlib.h>

#include "SkinZipCrypto.h"
#include "platform/image.h"
#include "platform/sys/FileSystem.h"
#include "skin/SkinEngineLink.h"
#include "skin/SkinResourceManager.h"
#include "skin/SkinXmlCursor.h"

namespace skintest {

// A 24-bit bottom-up BMP file image; pixel(x, y) gives a COLORREF.
inline std::string makeBmp(int width, int height, const std::function<COLORREF(int, int)>& pixel)
{
    int stride = (width * 3 + 3) & ~3;
    std::string bits(size_t(stride) * size_t(height), '\0');
    for (int y = 0; y < height; ++y) {
        char* row = bits.data() + size_t(height - 1 - y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            COLORREF c = pixel(x, y);
            row[x * 3] = char(GetBValue(c));
            row[x * 3 + 1] = char(GetGValue(c));
            row[x * 3 + 2] = char(GetRValue(c));
        }
    }
    std::string file(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&file[at], &v, 2); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(54 + bits.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, uint32_t(bits.size()));
    return file + bits;
}

// A PNG made through the platform's image class.
inline std::string makePng(int width, int height, COLORREF colour, BYTE alpha,
                           const std::string& scratchPath)
{
    platform::CImage image;
    image.Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, colour, alpha);
    image.SavePng(scratchPath);
    std::string bytes;
    platform::sys::readWholeFile(scratchPath, bytes);
    return bytes;
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(platform::sys::writeFileAtomic(path, bytes)) << path;
}

// Writes a ZIP archive of the entries (name, bytes) in order, encrypted when a password is given.
inline void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                    const char* password = nullptr)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
        if (password == nullptr || *password == '\0') {
            ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                            Z_DEFLATED, 6, 0),
                      ZIP_OK);
            zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
            zipCloseFileInZip(zip);
            continue;
        }
        // Deflated, then encrypted behind the 12-byte header, written raw with the encryption flag.
        std::string packed(compressBound(uLong(bytes.size())) + 16, '\0');
        z_stream stream{};
        deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = uInt(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = uInt(packed.size());
        deflate(&stream, Z_FINISH);
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        std::string header = "0123456789a";
        header += char((crc >> 24) & 0xFF);
        std::string sealed = header + packed;
        ZipCryptoKeys keys(password);
        for (char& c : sealed)
            c = char(keys.encrypt(static_cast<unsigned char>(c)));
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, 6, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, sealed.data(), unsigned(sealed.size()));
        zipCloseFileInZipRaw64(zip, bytes.size(), crc);
    }
    zipClose(zip, nullptr);
}

inline std::string readFile(const std::string& path)
{
    std::string bytes;
    platform::sys::readWholeFile(path, bytes);
    return bytes;
}

class RecordingEngineLink : public ISkinEngineLink {
public:
    void SetLastError(int code) override { lastError = code; }
    int GetLastError() const override { return lastError; }
    int IsModernSystem() const override { return modern; }
    void RenewCommonValues() override { ++renewals; }
    void ReskinAttachedWindows(const std::string& folder) override
    {
        ++reskins;
        reskinFolder = folder;
    }
    int lastError = 0;
    int modern = 1;
    int renewals = 0;
    int reskins = 0;
    std::string reskinFolder;
};

// Each test starts with an empty store and its own engine link.
class FreshStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseSkinResourceManager();
        SetSkinEngineLink(&link);
        store = GetSkinResourceManager();
    }
    void TearDown() override
    {
        ReleaseSkinResourceManager();
        SetSkinEngineLink(nullptr);
    }
    // Reads a description text (no archive: image files relative to the store's folder).
    void read(const std::string& xml)
    {
        SkinXmlDocument document;
        ASSERT_TRUE(document.SetDoc(xml)) << document.LastError();
        LoadThemeXml(store, document, nullptr);
    }
    RecordingEngineLink link;
    CSkinResourceManager* store = nullptr;
};

inline std::string theme(const std::string& body)
{
    return "<theme>" + body + "</theme>";
}

inline std::string control(const std::string& items)
{
    return theme("<constrol>" + items + "</constrol>");
}

} // namespace skintest
