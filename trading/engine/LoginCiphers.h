// The ciphers of the quote-server logins, and the date conversion of the Level-2 rights check.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace trading {

// The 32-character password field of the plain quote-server login: the password (blank-padded
// or cut to 16 bytes) run through three DES decryptions keyed by the first seven letters of
// the block; hexadecimal digits, upper case.
std::string EncodeLoginPassword(const std::string& password, const std::string& block);

// Blowfish over whole 8-byte blocks (big-endian words, no chaining); a tail of 1 to 7 bytes is
// XOR-ed with the low byte of (tail length + 76) instead. No decipher: the server does that.
class CMxBlowFish {
public:
    // Keys longer than 56 bytes are cut to 56. An empty key leaves the object unusable
    // (valid() false, Encrypt copies nothing); callers take the key from the settings.
    CMxBlowFish(const uint8_t* key, int keyLength);
    virtual ~CMxBlowFish();
    CMxBlowFish(const CMxBlowFish&) = delete;
    CMxBlowFish& operator=(const CMxBlowFish&) = delete;

    bool valid() const { return m_valid; }
    void Encrypt(uint8_t* output, const uint8_t* input, int length);

private:
    struct Schedule;
    Schedule* m_schedule = nullptr;
    bool m_valid = false;
};

// A packed date (day periods: yyyymmdd) or date-time (minute periods) of the period code as a
// local time; the current time for values up to 19900100 and other period codes.
int64_t PeriodDateToTime(uint32_t value, uint16_t periodCode);

} // namespace trading
