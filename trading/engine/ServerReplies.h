// The server logins' packets and the readers of their replies. Every reader checks each length
// against the reply it was given: a reply that does not parse yields false and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trading {

// The payload ("infopath.ini" text) a login reply may carry is at most this long.
constexpr uint32_t kMaxInfoPathBytes = 1u << 20;

struct LoginReply {
    int status = -1;     // 0 = accepted
    bool hasPayload = false;
    std::string payload; // the INI text after the 32-bit length at 20
};
// The status at 16; with wantsPayload, the payload too (a length past the reply or above the
// bound makes the reply unreadable).
bool readLoginReply(const uint8_t* bytes, size_t length, bool wantsPayload, LoginReply& reply,
                    std::string& error);

// The zero-terminated server information from offset 16 (to the end when unterminated).
bool readInfoReply(const uint8_t* bytes, size_t length, std::string& text);

struct Level2Row {
    bool hasError = false;
    int errorNo = 0;
    std::string errorInfo;
    std::string userNo, nickname, productName, serviceName;
    int endDate = 0, date = 0;
    char status = 0;
};
// 269 at 0, the result set's length g at 20 (at most 1000), the set from 24.
bool readLevel2Reply(const uint8_t* bytes, size_t length, std::vector<Level2Row>& rows);

// The packets the account sends.
std::string plainLoginPacket(int packetType, int flags, int marketNumber, const std::string& encodedPassword);
// The authorisation text of an authenticated login: the configured text with its first "%s"
// replaced by the MAC text. The configured text is no format: nothing else in it is read.
std::string authorisationText(const std::string& configured, const std::string& mac);
// The enciphered login packet, n + 20 bytes: the packet type, 16 at byte 3, the market number,
// -n at 16, the flags at 18, then the n bytes of the text enciphered with the key. Empty when
// the key is empty (the cipher would be unusable) or the text is longer than 32767 bytes.
std::string encipheredLoginPacket(int packetType, int flags, int marketNumber, const std::string& text,
                                  const std::string& key);
std::string infoRequestPacket(int marketNumber);
std::string level2Message(uint8_t sequence, const std::string& packedFields);
// The push message; the user id is JSON-escaped.
std::string pushMessage(const std::string& userId);

// INI text as ordered sections of (key, value) pairs; lines that are neither are skipped.
using IniSection = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
std::vector<IniSection> readIniText(const std::string& text);
std::string writeIniText(const std::vector<IniSection>& sections);
// The sections of "infopath.ini" that go into "InfoTree.ini": all but the excluded names, and
// keys with empty values left out.
std::vector<IniSection> infoTreeSections(const std::vector<IniSection>& sections);

// The days from one yyyymmdd date to another; false when either is no valid date.
bool daysBetween(int from, int to, int& days);

} // namespace trading
