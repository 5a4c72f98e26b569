/*
 * Encrypts passwords for storage and opens them again with a key file that belongs to the current
 * user. Both directions fetch the key through userKey(), which reads the file once, caches the
 * bytes under a mutex and, only when protecting, creates a missing file. A protected value is the
 * marker followed by the Base64 text of nonce, ciphertext and tag, and revealSecret() takes it
 * apart in that order. setUserKeyFile() drops the cached key, so the next call reads from the new
 * place.
 */
#include "SecretStore.h"

#include "../PrefstoreLog.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace prefstore {

namespace {

constexpr size_t kKeyLength = 32;   // AES-256
constexpr size_t kNonceLength = 12; // the GCM standard nonce
constexpr int kTagLength = 16;

// Guards the path override and the cached key. As function-local statics, these objects are built
// on first use, whatever the start-up order of other globals.
std::mutex& keyMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& keyPathOverride()
{
    static std::string path;
    return path;
}

// Empty means not loaded yet; a real key has 32 bytes, so the two cannot be confused.
std::string& loadedKey()
{
    static std::string key;
    return key;
}

bool readKey(const std::string& path, std::string& key)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The checks
    // below use the open descriptor, so they apply to the very file that is read.
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status {};
    bool usable =
        ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
    if (usable && (status.st_mode & 077) != 0) {
        // Readable by others: tighten it, the key is only this user's.
        MXLOG_ERROR(logger(), "key file %s was open to other users; set to mode 0600",
                    path.c_str());
        usable = ::fchmod(file, 0600) == 0;
    }
    // One byte more than a key, so that a longer file shows up as 33 bytes and is rejected instead
    // of being cut to a plausible key.
    char buffer[kKeyLength + 1];
    const ssize_t length = usable ? ::read(file, buffer, sizeof buffer) : -1;
    ::close(file);
    if (length != ssize_t(kKeyLength)) {
        MXLOG_ERROR(logger(),
                    "key file %s is not a key of this user (%d bytes); protected "
                    "passwords cannot be opened",
                    path.c_str(), int(length));
        return false;
    }
    key.assign(buffer, kKeyLength);
    return true;
}

bool createKey(const std::string& path, std::string& key)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    // O_EXCL lets only one process create the file, so a key already in use is never overwritten.
    const int file =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        if (errno == EEXIST) // made by another process meanwhile
            return readKey(path, key);
        MXLOG_ERROR(logger(), "key file %s cannot be created: %s", path.c_str(),
                    std::strerror(errno));
        return false;
    }
    CryptoPP::AutoSeededRandomPool random;
    CryptoPP::SecByteBlock bytes(kKeyLength);
    random.GenerateBlock(bytes, bytes.size());
    const bool written = ::write(file, bytes.data(), bytes.size()) == ssize_t(kKeyLength);
    ::close(file);
    // A partial file must go: readKey() would reject it on each later call, and userKey() makes no
    // new key while a file exists.
    if (!written) {
        ::unlink(path.c_str());
        MXLOG_ERROR(logger(), "key file %s cannot be written", path.c_str());
        return false;
    }
    key.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    MXLOG_INFO(logger(), "new key for saved passwords in %s", path.c_str());
    return true;
}

// The user's key, read or made on first use.
bool userKey(std::string& key, bool create)
{
    std::lock_guard lock(keyMutex());
    if (loadedKey().empty()) {
        const std::string path = userKeyFile();
        if (path.empty())
            return false;
        std::string fresh;
        if (!readKey(path, fresh)) {
            // A file that exists but could not be read as a key is left in place and the call
            // fails; a new key could not open the values sealed with the old one.
            if (!create || std::filesystem::exists(path) || !createKey(path, fresh))
                return false;
        }
        loadedKey() = fresh;
    }
    key = loadedKey();
    return true;
}

} // namespace

// Takes no lock itself, because userKey() calls it while holding the mutex, which is not
// recursive. A relative XDG_CONFIG_HOME is ignored in favour of HOME; with neither usable the
// result is empty and userKey() fails.
std::string userKeyFile()
{
    if (!keyPathOverride().empty())
        return keyPathOverride();
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/quorvin/userkey";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/quorvin/userkey";
    return std::string();
}

void setUserKeyFile(const std::string& path)
{
    std::lock_guard lock(keyMutex());
    keyPathOverride() = path;
    loadedKey().clear();
}

bool isProtectedSecret(const std::string& stored)
{
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    return stored.rfind(kProtectedMarker, 0) == 0;
}

bool protectSecret(const std::string& plain, std::string& out)
{
    out.clear();
    if (plain.empty())
        return true;
    std::string key;
    if (!userKey(key, true))
        return false;
    try {
        CryptoPP::AutoSeededRandomPool random;
        CryptoPP::byte nonce[kNonceLength];
        // A fresh nonce for each call: GCM must not use one twice under the same key. It also
        // makes the same password give a different text each time.
        random.GenerateBlock(nonce, sizeof nonce);
        CryptoPP::GCM<CryptoPP::AES>::Encryption cipher;
        cipher.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size(), nonce,
                            sizeof nonce);
        // The nonce goes first and the filter appends ciphertext and tag. An 8-byte password gives
        // 12 + 8 + 16 = 36 bytes, which is 48 Base64 characters, or 54 with the marker.
        std::string sealed(reinterpret_cast<const char*>(nonce), sizeof nonce);
        CryptoPP::StringSource(plain, true,
                               new CryptoPP::AuthenticatedEncryptionFilter(
                                   cipher, new CryptoPP::StringSink(sealed), false, kTagLength));
        std::string text;
        CryptoPP::StringSource(sealed, true,
                               new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), false));
        out = kProtectedMarker + text;
        return true;
    } catch (const CryptoPP::Exception& error) {
        MXLOG_ERROR(logger(), "a password cannot be protected: %s", error.what());
        return false;
    }
}

bool revealSecret(const std::string& stored, std::string& out)
{
    out.clear();
    if (!isProtectedSecret(stored)) {
        out = stored; // written in clear by an older file
        return true;
    }
    std::string key;
    // The key is not created here: a new one could not open a value sealed earlier.
    if (!userKey(key, false)) {
        MXLOG_ERROR(logger(), "a saved password is protected, but the key %s is not there",
                    userKeyFile().c_str());
        return false;
    }
    try {
        std::string sealed;
        CryptoPP::StringSource(stored.substr(std::strlen(kProtectedMarker)), true,
                               new CryptoPP::Base64Decoder(new CryptoPP::StringSink(sealed)));
        // Nonce and tag alone take 28 bytes. Anything shorter would make the nonce pointer below
        // read past the data, so it joins the failure path of the catch.
        if (sealed.size() < kNonceLength + kTagLength)
            throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT, "too short");
        CryptoPP::GCM<CryptoPP::AES>::Decryption cipher;
        cipher.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size(),
                            reinterpret_cast<const CryptoPP::byte*>(sealed.data()), kNonceLength);
        // Decrypted into a local string first, because the tag is checked at the end. On a
        // mismatch the filter throws and out stays empty.
        std::string plain;
        CryptoPP::StringSource(sealed.substr(kNonceLength), true,
                               new CryptoPP::AuthenticatedDecryptionFilter(
                                   cipher, new CryptoPP::StringSink(plain),
                                   CryptoPP::AuthenticatedDecryptionFilter::DEFAULT_FLAGS,
                                   kTagLength));
        out = std::move(plain);
        return true;
    } catch (const CryptoPP::Exception&) {
        MXLOG_ERROR(logger(),
                    "a saved password does not open with the key %s (another "
                    "user's file, or damaged)",
                    userKeyFile().c_str());
        return false;
    }
}

} // namespace prefstore
