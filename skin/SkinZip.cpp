// ZIP archives through minizip, from a file or from a memory block.
#include "SkinZip.h"

#include <cstring>

#include <minizip/ioapi.h>
#include <minizip/unzip.h>

#include "SkinZipCrypto.h"
#include "platform/sys/FileSystem.h"

namespace {

// minizip's file functions over a memory block; the "file name" is the block itself.
voidpf ZCALLBACK memoryOpen(voidpf, const void* name, int)
{
    return const_cast<void*>(name);
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* block = static_cast<SkinZipArchive::MemoryBlock*>(stream);
    uint64_t available = block->position < block->size ? block->size - block->position : 0;
    uint64_t count = size < available ? size : available;
    if (count > 0)
        std::memcpy(buffer, block->data + block->position, size_t(count));
    block->position += count;
    return uLong(count);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<SkinZipArchive::MemoryBlock*>(stream)->position;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* block = static_cast<SkinZipArchive::MemoryBlock*>(stream);
    uint64_t base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = block->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = block->size;
        break;
    default:
        return -1;
    }
    uint64_t target = base + offset;
    if (target > block->size)
        return -1;
    block->position = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

} // namespace

SkinZipArchive::~SkinZipArchive()
{
    Close();
}

void SkinZipArchive::Close()
{
    if (m_handle != nullptr)
        unzClose(static_cast<unzFile>(m_handle));
    m_handle = nullptr;
    m_entries.clear();
}

bool SkinZipArchive::OpenFile(const std::string& gbkPath, const std::string& password)
{
    Close();
    m_password = password;
    std::string path = platform::sys::toFsPath(gbkPath).string();
    m_handle = unzOpen64(path.c_str());
    return m_handle != nullptr && enumerate();
}

bool SkinZipArchive::OpenMemory(const void* bytes, size_t length, const std::string& password)
{
    Close();
    if (bytes == nullptr || length == 0)
        return false;
    m_password = password;
    m_memory.data = static_cast<const unsigned char*>(bytes);
    m_memory.size = length;
    m_memory.position = 0;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    functions.opaque = nullptr;
    m_handle = unzOpen2_64(&m_memory, &functions);
    return m_handle != nullptr && enumerate();
}

bool SkinZipArchive::enumerate()
{
    auto* zip = static_cast<unzFile>(m_handle);
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        Close();
        return false;
    }
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        unz64_file_pos position{};
        unzGetFilePos64(zip, &position);
        Entry entry;
        entry.name.assign(name, strnlen(name, sizeof name));
        entry.size = info.uncompressed_size;
        entry.compressedSize = info.compressed_size;
        entry.flag = info.flag;
        entry.method = info.compression_method;
        entry.crc = info.crc;
        entry.dosDate = info.dosDate;
        entry.positionInDirectory = position.pos_in_zip_directory;
        entry.directoryEntry = position.num_of_file;
        m_entries.push_back(std::move(entry));
        status = unzGoToNextFile(zip);
    }
    return true;
}

bool SkinZipArchive::Unpack(int index, std::string& bytes)
{
    bytes.clear();
    if (m_handle == nullptr || index < 0 || index >= GetEntryCount())
        return false;
    const Entry& entry = m_entries[size_t(index)];
    if (entry.size > kMaxEntrySize)
        return false;
    auto* zip = static_cast<unzFile>(m_handle);
    unz64_file_pos position{entry.positionInDirectory, entry.directoryEntry};
    if (unzGoToFilePos64(zip, &position) != UNZ_OK)
        return false;
    if (entry.flag & 1)
        return unpackEncrypted(entry, bytes);
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    char buffer[16384];
    bool good = true;
    while (true) {
        int count = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (count < 0) {
            good = false;
            break;
        }
        if (count == 0)
            break;
        if (bytes.size() + size_t(count) > entry.size) {
            good = false; // more than the directory said: not to be trusted
            break;
        }
        bytes.append(buffer, size_t(count));
    }
    // Closing checks the CRC: a wrong password or damaged data fails here at the latest.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        good = false;
    if (!good || bytes.size() != entry.size) {
        bytes.clear();
        return false;
    }
    return true;
}

bool SkinZipArchive::unpackEncrypted(const Entry& entry, std::string& bytes)
{
    // An encrypted entry is read raw, decrypted here and then inflated: the header's last byte
    // tells a wrong password, the CRC and the size catch the rest.
    if (m_password.empty() || entry.compressedSize < 12 || entry.compressedSize > kMaxEntrySize ||
        (entry.method != 0 && entry.method != Z_DEFLATED))
        return false;
    auto* zip = static_cast<unzFile>(m_handle);
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
        return false;
    std::string raw(size_t(entry.compressedSize), '\0');
    int count = unzReadCurrentFile(zip, raw.data(), unsigned(raw.size()));
    unzCloseCurrentFile(zip);
    if (count != int(raw.size()))
        return false;
    ZipCryptoKeys keys(m_password);
    for (char& c : raw)
        c = char(keys.decrypt(static_cast<unsigned char>(c)));
    unsigned char check = static_cast<unsigned char>(raw[11]);
    unsigned char expected = (entry.flag & 8) ? static_cast<unsigned char>((entry.dosDate >> 8) & 0xFF)
                                              : static_cast<unsigned char>((entry.crc >> 24) & 0xFF);
    if (check != expected)
        return false;
    std::string plain;
    if (entry.method == 0) {
        plain = raw.substr(12);
    } else {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return false;
        plain.resize(size_t(entry.size));
        stream.next_in = reinterpret_cast<Bytef*>(raw.data() + 12);
        stream.avail_in = uInt(raw.size() - 12);
        stream.next_out = reinterpret_cast<Bytef*>(plain.data());
        stream.avail_out = uInt(plain.size());
        int status = inflate(&stream, Z_FINISH);
        size_t produced = plain.size() - stream.avail_out;
        inflateEnd(&stream);
        if (status != Z_STREAM_END || produced != entry.size)
            return false;
    }
    if (plain.size() != entry.size ||
        crc32(0, reinterpret_cast<const Bytef*>(plain.data()), uInt(plain.size())) != entry.crc)
        return false;
    bytes = std::move(plain);
    return true;
}
