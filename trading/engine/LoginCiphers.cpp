#include "engine/LoginCiphers.h"

// The single-block DES and Blowfish calls of libcrypto are marked deprecated in OpenSSL 3 but
// are exactly the primitives the login formats need (ECB, no padding).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/des.h>

#include <cstring>

namespace trading {
namespace {

using Block = DES_cblock;

void desDecrypt(const Block& input, const Block& key, Block& output)
{
    DES_key_schedule schedule;
    Block keyCopy;
    std::memcpy(keyCopy, key, sizeof keyCopy);
    DES_set_key_unchecked(&keyCopy, &schedule); // the key bytes as they are: no parity rule
    Block in;
    std::memcpy(in, input, sizeof in);
    DES_ecb_encrypt(&in, &output, &schedule, DES_DECRYPT);
}

void appendHex(std::string& out, uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1; // the system decides daylight saving
    return std::mktime(&parts);
}

} // namespace

std::string EncodeLoginPassword(const std::string& password, const std::string& block)
{
    std::string keyText = password.substr(0, 16);
    keyText.resize(16, ' ');
    Block p1, p2, k0{}, x, y, z;
    std::memcpy(p1, keyText.data(), 8);
    std::memcpy(p2, keyText.data() + 8, 8);
    for (size_t i = 0; i < 7 && i < block.size(); ++i)
        k0[i + 1] = static_cast<uint8_t>(block[i]);
    desDecrypt(p1, k0, x);
    desDecrypt(p2, x, y);
    desDecrypt(p1, y, z);
    std::string out;
    out.reserve(32);
    for (int i = 0; i < 8; ++i) {
        appendHex(out, z[i]);
        appendHex(out, y[i]);
    }
    return out;
}

struct CMxBlowFish::Schedule {
    BF_KEY key;
};

CMxBlowFish::CMxBlowFish(const uint8_t* key, int keyLength)
{
    if (!key || keyLength <= 0)
        return;
    m_schedule = new Schedule;
    BF_set_key(&m_schedule->key, keyLength > 56 ? 56 : keyLength, key);
    m_valid = true;
}

CMxBlowFish::~CMxBlowFish()
{
    delete m_schedule;
}

void CMxBlowFish::Encrypt(uint8_t* output, const uint8_t* input, int length)
{
    if (!m_valid || !output || !input || length <= 0)
        return;
    int whole = length - length % 8;
    for (int at = 0; at < whole; at += 8) {
        BF_LONG words[2] = {0, 0};
        for (int i = 0; i < 4; ++i) {
            words[0] = (words[0] << 8) | input[at + i];
            words[1] = (words[1] << 8) | input[at + 4 + i];
        }
        BF_encrypt(words, &m_schedule->key);
        for (int i = 0; i < 4; ++i) {
            output[at + i] = static_cast<uint8_t>(words[0] >> (24 - 8 * i));
            output[at + 4 + i] = static_cast<uint8_t>(words[1] >> (24 - 8 * i));
        }
    }
    int tail = length - whole;
    uint8_t mask = static_cast<uint8_t>(tail + 76);
    for (int at = whole; at < length; ++at)
        output[at] = input[at] ^ mask;
}

int64_t PeriodDateToTime(uint32_t value, uint16_t periodCode)
{
    if (value <= 19900100)
        return static_cast<int64_t>(std::time(nullptr));
    switch (periodCode) {
    case 16:
    case 128:
    case 144:
    case 208:
    case 224: {
        int year = static_cast<int>(value / 10000);
        int month = static_cast<int>(value % 10000 / 100);
        int day = static_cast<int>(value % 100);
        if (month > 12 || day >= 32)
            return localTime(1990, 1, 1, 9, 30, 0);
        if (year >= 2039)
            return localTime(2038, 1, 18, 0, 0, 0);
        return localTime(year, month, day, 0, 0, 0);
    }
    case 48:
    case 64:
    case 80:
    case 96:
    case 176:
    case 192: {
        int year = static_cast<int>(value / 100000000) + 1990;
        int month = static_cast<int>(value % 100000000 / 1000000);
        int day = static_cast<int>(value % 1000000 / 10000);
        int hour = static_cast<int>(value % 10000 / 100);
        int minute = static_cast<int>(value % 100);
        if (month > 12 || day >= 32 || hour > 24 || minute >= 60)
            return localTime(1990, 1, 1, 9, 30, 0);
        return localTime(year, month, day, hour, minute, 0);
    }
    default:
        return static_cast<int64_t>(std::time(nullptr));
    }
}

} // namespace trading
