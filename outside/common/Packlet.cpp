#include "common/Packlet.h"

#include <algorithm>

#include "CommonInternal.h"
#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"

#include <cstring>
#include <zlib.h>

namespace {

constexpr size_t kHeaderLength = 8;

void putLength(std::string& out, uint64_t length)
{
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((length >> (8 * i)) & 0xFF);
}

uint64_t getLength(const std::string& in)
{
    uint64_t length = 0;
    for (int i = 7; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(in[static_cast<size_t>(i)]);
    return length;
}

char* newBuffer(const std::string& bytes)
{
    char* buffer = new char[bytes.size() + 1];
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    return buffer;
}

} // namespace

CPacklet* CPacklet::GetInstance()
{
    static CPacklet packlet;
    return &packlet;
}

int32_t CPacklet::Load()
{
    return 1;
}

void CPacklet::Release() {}

bool CPacklet::compressBuffer(const std::string& plain, std::string& packed)
{
    packed.clear();
    uLongf bound = compressBound(static_cast<uLong>(plain.size()));
    std::string stream(bound, '\0');
    int result = compress2(reinterpret_cast<Bytef*>(stream.data()), &bound,
                           reinterpret_cast<const Bytef*>(plain.data()),
                           static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION);
    if (result != Z_OK)
        return false;
    stream.resize(bound);
    putLength(packed, plain.size());
    packed += stream;
    return true;
}

int32_t CPacklet::decompressBuffer(const std::string& packed, std::string& plain,
                                   std::string* error)
{
    plain.clear();
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        plain.clear();
        return static_cast<int32_t>(PACKLET_CORRUPT);
    };
    if (packed.size() < kHeaderLength + 2)
        return fail("shorter than the packed header (" + std::to_string(packed.size()) + " bytes)");
    uint64_t length = getLength(packed);
    if (length > kMaxPlainLength)
        return fail("announces " + std::to_string(length) + " plain bytes, more than allowed");

    // The header is not trusted with memory: the output grows as the stream really unpacks
    // (a few bytes that announce two gigabytes take no more than they produce).
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail("zlib cannot start");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + kHeaderLength));
    stream.avail_in = static_cast<uInt>(packed.size() - kHeaderLength);
    constexpr size_t kFirstBlock = size_t(1) << 20;
    plain.resize(static_cast<size_t>(std::min<uint64_t>(length, kFirstBlock)));
    int result = Z_OK;
    for (;;) {
        const size_t done = static_cast<size_t>(stream.total_out);
        stream.next_out = reinterpret_cast<Bytef*>(plain.data() + done);
        stream.avail_out = static_cast<uInt>(plain.size() - done);
        result = inflate(&stream, Z_FINISH);
        if (result != Z_BUF_ERROR || stream.avail_out != 0 || plain.size() >= length)
            break;
        plain.resize(static_cast<size_t>(std::min<uint64_t>(length, uint64_t(plain.size()) * 2)));
    }
    uint64_t produced = stream.total_out;
    uint64_t consumed = stream.total_in;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        const char* why = result == Z_DATA_ERROR  ? "not a zlib stream or damaged"
                          : result == Z_BUF_ERROR ? "truncated, or longer than announced"
                                                  : "cannot be unpacked";
        return fail(std::string("packed data ") + why);
    }
    if (produced != length)
        return fail("unpacks to " + std::to_string(produced) + " bytes, the header says " +
                    std::to_string(length));
    if (consumed != packed.size() - kHeaderLength)
        return fail("has bytes after the end of its stream");
    if (error)
        error->clear();
    return PACKLET_OK;
}

int32_t CPacklet::FileDecompressToStrEx(const char* path, char*& buffer, size_t& length)
{
    buffer = nullptr;
    length = 0;
    if (!path)
        return PACKLET_BAD_ARGUMENT;
    std::string packed;
    if (!platform::sys::readWholeFile(path, packed))
        return PACKLET_READ_FAILED;
    std::string plain, error;
    int32_t result = decompressBuffer(packed, plain, &error);
    if (result != PACKLET_OK) {
        MXLOG_DEBUG(common_detail::logger(), "%s is not a packed file: %s", path, error.c_str());
        return result;
    }
    buffer = newBuffer(plain);
    length = plain.size();
    return PACKLET_OK;
}

int32_t CPacklet::StrCompressToFile(const char* text, const char* path)
{
    if (!text || !path)
        return PACKLET_BAD_ARGUMENT;
    return StrCompressToFile(std::string(text), std::string(path));
}

int32_t CPacklet::StrCompressToFile(const std::string& text, const std::string& path)
{
    std::string packed;
    if (!compressBuffer(text, packed))
        return PACKLET_BAD_ARGUMENT;
    if (!platform::sys::writeFileAtomic(path, packed)) {
        MXLOG_ERROR(common_detail::logger(), "cannot write packed file %s", path.c_str());
        return PACKLET_WRITE_FAILED;
    }
    return PACKLET_OK;
}

int32_t CPacklet::StrDeCompressToStr(const char* data, size_t length, char*& buffer,
                                     size_t& outLength)
{
    buffer = nullptr;
    outLength = 0;
    if (!data)
        return PACKLET_BAD_ARGUMENT;
    std::string plain, error;
    int32_t result = decompressBuffer(std::string(data, length), plain, &error);
    if (result != PACKLET_OK) {
        MXLOG_ERROR(common_detail::logger(), "packed text of %zu bytes refused: %s", length,
                    error.c_str());
        return result;
    }
    buffer = newBuffer(plain);
    outLength = plain.size();
    return PACKLET_OK;
}

int32_t CPacklet::FileCompress(const std::string& source, const std::string& target)
{
    std::string plain;
    if (!platform::sys::readWholeFile(source, plain))
        return PACKLET_READ_FAILED;
    return StrCompressToFile(plain, target);
}

int32_t CPacklet::FileDecompress(const std::string& source, const std::string& target)
{
    std::string packed, plain, error;
    if (!platform::sys::readWholeFile(source, packed))
        return PACKLET_READ_FAILED;
    int32_t result = decompressBuffer(packed, plain, &error);
    if (result != PACKLET_OK) {
        MXLOG_ERROR(common_detail::logger(), "cannot unpack %s: %s", source.c_str(), error.c_str());
        return result;
    }
    return platform::sys::writeFileAtomic(target, plain) ? PACKLET_OK : PACKLET_WRITE_FAILED;
}

void CPacklet::FreeBuffer(char* buffer)
{
    delete[] buffer;
}
