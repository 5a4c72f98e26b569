// A ZIP archive opened from a file or from memory, with an optional password: its entries are
// counted, named and unpacked into memory. Nothing from an archive is ever written to disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SkinZipArchive {
public:
    SkinZipArchive() = default;
    ~SkinZipArchive();
    SkinZipArchive(const SkinZipArchive&) = delete;
    SkinZipArchive& operator=(const SkinZipArchive&) = delete;

    bool OpenFile(const std::string& gbkPath, const std::string& password);
    // The bytes must outlive the archive.
    bool OpenMemory(const void* bytes, size_t length, const std::string& password);
    void Close();

    int GetEntryCount() const { return int(m_entries.size()); }
    const std::string& GetEntryName(int index) const { return m_entries[size_t(index)].name; }
    // False when the entry cannot be unpacked (wrong password, damaged data, too large).
    bool Unpack(int index, std::string& bytes);

    // The block the memory form reads from.
    struct MemoryBlock {
        const unsigned char* data = nullptr;
        uint64_t size = 0;
        uint64_t position = 0;
    };

    // Entries larger than this are not unpacked (a damaged or hostile size).
    static constexpr uint64_t kMaxEntrySize = 64u * 1024u * 1024u;

private:
    bool enumerate();

    struct Entry {
        std::string name;
        uint64_t size = 0;
        uint64_t compressedSize = 0;
        unsigned long flag = 0;
        unsigned long method = 0;
        unsigned long crc = 0;
        unsigned long dosDate = 0;
        uint64_t positionInDirectory = 0;
        uint64_t directoryEntry = 0;
    };
    bool unpackEncrypted(const Entry& entry, std::string& bytes);

    void* m_handle = nullptr;
    std::string m_password;
    std::vector<Entry> m_entries;
    MemoryBlock m_memory;
};
