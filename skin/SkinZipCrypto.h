// The traditional PKWARE encryption of ZIP entries (the 12-byte header and the three keys
// updated by CRC-32). The minizip of the distribution is built without it, so the archive
// reader decrypts entries itself; the tests use the encrypting half to make fixtures.
#pragma once

#include <cstdint>
#include <string>

#include <zlib.h>

class ZipCryptoKeys {
public:
    explicit ZipCryptoKeys(const std::string& password)
    {
        for (unsigned char c : password)
            update(c);
    }
    unsigned char decrypt(unsigned char c)
    {
        unsigned char plain = c ^ stream();
        update(plain);
        return plain;
    }
    unsigned char encrypt(unsigned char plain)
    {
        unsigned char c = plain ^ stream();
        update(plain);
        return c;
    }

private:
    static uint32_t crcByte(uint32_t crc, unsigned char c)
    {
        return crcTable()[(crc ^ c) & 0xFF] ^ (crc >> 8);
    }
    static const uint32_t* crcTable()
    {
        static const uint32_t* table = reinterpret_cast<const uint32_t*>(get_crc_table());
        return table;
    }
    unsigned char stream() const
    {
        uint32_t temp = (m_keys[2] & 0xFFFF) | 2;
        return static_cast<unsigned char>(((temp * (temp ^ 1)) >> 8) & 0xFF);
    }
    void update(unsigned char c)
    {
        m_keys[0] = crcByte(m_keys[0], c);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
        m_keys[2] = crcByte(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
    }
    uint32_t m_keys[3] = {305419896u, 591751049u, 878082192u};
};
