/*
 * Reads and writes values of INI files, through functions shaped like the Windows profile calls
 * and through others that take std::string. Nothing is cached: a call that reaches a file loads it
 * anew into an IniDocument, and a change is saved before the call returns. The mutex is held from
 * load to save, so two threads cannot lose each other's changes. It is not recursive, which is why
 * functions that only delegate, such as profileInt and WritePrivateProfileString, take no lock
 * themselves.
 */
#include "platform/sys/Profile.h"

#include "IniDocument.h"
#include "platform/sys/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::sys {

namespace {

using detail::IniDocument;

// Read-modify-write of one process must not interleave.
std::mutex& profileMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Drops load's result: readers answer from whatever the document then holds, which for a missing
// file means their defaults. Writers call load themselves and check it, because saving after a
// failed load could lose what the file held.
IniDocument loadDocument(const std::string& file)
{
    IniDocument document;
    document.load(file);
    return document;
}

bool parseInt(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    // strtoll reports overflow only through errno and never clears it.
    errno = 0;
    char* end = nullptr;
    const char* start = text.c_str();
    long long number;
    // "0x1F" gives 31, "12abc" gives 12, and "abc" fails because strtoll leaves end at the start.
    // Only the low 32 bits are kept: 4294967295 becomes -1.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        number = std::strtoll(start + 2, &end, 16);
    else
        number = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE)
        return false;
    // Like the system's reader: the leading number counts, trailing text is ignored.
    value = static_cast<int32_t>(number);
    return true;
}

// Copies a list of names into buffer, each zero-terminated, one more zero at the end.
uint32_t copyList(const std::vector<std::string>& names, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    uint32_t used = 0;
    for (const std::string& name : names) {
        if (used + name.size() + 2 > size) {
            // Cut like the system does: what fits, then the two closing zeros; answer size - 2.
            uint32_t room = size - 2 - used;
            std::memcpy(buffer + used, name.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += static_cast<uint32_t>(name.size());
        buffer[used++] = '\0';
    }
    // With room to spare, "ab" and "cd" give ab\0cd\0\0 and the answer 6: the last zero is not
    // counted.
    buffer[used] = '\0';
    return used;
}

uint32_t copyText(const std::string& text, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    // One byte is kept for the closing zero: "hello" in a buffer of 4 becomes "hel", and the
    // answer is 3.
    uint32_t length = static_cast<uint32_t>(text.size());
    if (length >= size)
        length = size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

} // namespace

int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const char* file)
{
    if (!section || !key || !file)
        return defaultValue;
    return profileInt(file, section, key, defaultValue);
}

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const char* file)
{
    if (!file)
        return copyText(defaultValue ? defaultValue : "", buffer, size);
    std::lock_guard<std::mutex> lock(profileMutex());
    IniDocument document = loadDocument(file);
    // A null section asks for the names of the sections, a null key for those of the keys; the
    // default plays no part in either list.
    if (!section)
        return copyList(document.sections(), buffer, size);
    if (!key)
        return copyList(document.keys(section), buffer, size);
    std::string value;
    if (!document.get(section, key, value))
        value = defaultValue ? defaultValue : "";
    return copyText(value, buffer, size);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file)
{
    if (!section || !file)
        return false;
    // Null is an order to delete: no key removes the whole section, no value removes the one key.
    // An empty value is not null and is written.
    if (!key)
        return removeProfileSection(file, section);
    if (!value)
        return removeProfileKey(file, section, key);
    return writeProfileString(file, section, key, value);
}

std::string profileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& defaultValue)
{
    std::lock_guard<std::mutex> lock(profileMutex());
    std::string value;
    if (!loadDocument(file).get(section, key, value))
        return defaultValue;
    return value;
}

int32_t profileInt(const std::string& file, const std::string& section, const std::string& key,
                   int32_t defaultValue)
{
    // The empty default makes a missing key and an empty value look alike; parseInt refuses both,
    // so defaultValue comes back.
    std::string text = profileString(file, section, key, "");
    int32_t value = defaultValue;
    if (!parseInt(text, value))
        return defaultValue;
    return value;
}

// Tells an absent key from one whose value merely equals a default, which profileString cannot.
bool hasProfileKey(const std::string& file, const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> lock(profileMutex());
    std::string value;
    return loadDocument(file).get(section, key, value);
}

std::vector<std::string> profileSections(const std::string& file)
{
    std::lock_guard<std::mutex> lock(profileMutex());
    return loadDocument(file).sections();
}

std::vector<std::string> profileKeys(const std::string& file, const std::string& section)
{
    std::lock_guard<std::mutex> lock(profileMutex());
    return loadDocument(file).keys(section);
}

bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value)
{
    // A line break inside a value would make a second, different line of the file.
    if (section.empty() || key.empty() || value.find_first_of("\r\n") != std::string::npos ||
        key.find_first_of("=\r\n") != std::string::npos)
        return false;
    std::lock_guard<std::mutex> lock(profileMutex());
    IniDocument document;
    if (!document.load(file))
        return false;
    document.set(section, key, value);
    return document.save(file);
}

bool removeProfileKey(const std::string& file, const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> lock(profileMutex());
    IniDocument document;
    if (!document.load(file))
        return false;
    // With nothing to remove the aim is already met: the answer is true and the file is not
    // rewritten.
    if (!document.removeKey(section, key))
        return true;
    return document.save(file);
}

bool removeProfileSection(const std::string& file, const std::string& section)
{
    std::lock_guard<std::mutex> lock(profileMutex());
    IniDocument document;
    if (!document.load(file))
        return false;
    if (!document.removeSection(section))
        return true;
    return document.save(file);
}

} // namespace platform::sys
