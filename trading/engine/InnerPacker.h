// The inner request of a trading message: a key/value record behind a 19-byte header (every
// request type but 20600) or a 26-byte header (20600, the stock push subscription), and the
// reader of answers behind the same headers, whose result sets Crateform decodes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace crateform {
class IPackService;
class IResultSet;
} // namespace crateform

namespace trading {

class RequestPacker {
public:
    RequestPacker();

    std::map<std::string, std::string>& values() { return m_values; }
    std::array<uint8_t, 19>& header19() { return m_header19; }
    // Made on first use.
    std::array<uint8_t, 26>& header26();

    // Header and body; the header's length field receives the body length.
    std::string Pack19();
    std::string Pack26();
    // The body alone: count, "1", every name, every value, each closed by 0x01.
    std::string body() const;
    // The first name whose name or value holds the separator 0x01 (such a request cannot be
    // packed: its fields would shift); empty when there is none.
    std::string separatorHolder() const;

private:
    std::map<std::string, std::string> m_values;
    std::array<uint8_t, 19> m_header19{};
    std::unique_ptr<std::array<uint8_t, 26>> m_header26;
};

class AnswerUnpacker {
public:
    AnswerUnpacker();
    ~AnswerUnpacker();
    AnswerUnpacker(const AnswerUnpacker&) = delete;
    AnswerUnpacker& operator=(const AnswerUnpacker&) = delete;

    // Reads the header of the chosen size and hands the rest to the pack service. False when
    // the answer is shorter than its header or its rows cannot be read.
    bool Unpack(const char* bytes, int length, bool header26);
    crateform::IResultSet* resultSet() const { return m_resultSet; }
    int columnCount() const { return m_columns; }
    const std::array<uint8_t, 26>& answerHeader26() const { return m_header26; }
    const std::array<uint8_t, 19>& answerHeader19() const { return m_header19; }

private:
    void reset();

    std::array<uint8_t, 19> m_header19{};
    std::array<uint8_t, 26> m_header26{};
    int m_columns = 0;
    crateform::IPackService* m_service = nullptr;
    crateform::IResultSet* m_resultSet = nullptr;
};

} // namespace trading
