#include "Quib.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kMaxHeaderIndex = 255;
constexpr size_t kMaxNameLength = 255;

struct Unit {
    int kind;
    std::string name;
    std::string data;
};

struct Message {
    std::map<int, int32_t> headers;
    std::vector<Unit> units;
};

thread_local std::string t_lastError;

int fail(std::string text)
{
    t_lastError = std::move(text);
    return -1;
}

void putU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string compose(const Message& message)
{
    std::string out = "QJ";
    out.push_back(1);
    out.push_back(static_cast<char>(message.headers.size()));
    for (const auto& [index, value] : message.headers) {
        out.push_back(static_cast<char>(index));
        putU32(out, static_cast<uint32_t>(value));
    }
    out.push_back(static_cast<char>(message.units.size() & 0xFF));
    out.push_back(static_cast<char>((message.units.size() >> 8) & 0xFF));
    for (const Unit& unit : message.units) {
        out.push_back(static_cast<char>(unit.kind));
        out.push_back(static_cast<char>(unit.name.size()));
        out += unit.name;
        putU32(out, static_cast<uint32_t>(unit.data.size()));
        out += unit.data;
    }
    return out;
}

// Reads bytes front to back; every read checks what is left, so a lying length fails cleanly.
class Reader {
public:
    Reader(const char* bytes, size_t length) : m_bytes(bytes), m_left(length) {}
    bool u8(uint8_t& value)
    {
        if (m_left < 1)
            return false;
        value = static_cast<uint8_t>(*m_bytes++);
        --m_left;
        return true;
    }
    bool u32(uint32_t& value)
    {
        if (m_left < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[i])) << (8 * i);
        m_bytes += 4;
        m_left -= 4;
        return true;
    }
    bool text(size_t length, std::string& value)
    {
        if (m_left < length)
            return false;
        value.assign(m_bytes, length);
        m_bytes += length;
        m_left -= length;
        return true;
    }
    size_t left() const { return m_left; }

private:
    const char* m_bytes;
    size_t m_left;
};

bool parse(const char* bytes, size_t length, Message& message, std::string& error)
{
    Reader reader(bytes, length);
    std::string magic;
    uint8_t version = 0, headerCount = 0;
    if (!reader.text(2, magic) || magic != "QJ" || !reader.u8(version) || version != 1) {
        error = "not a trading message (expected \"QJ\" and version 1)";
        return false;
    }
    if (!reader.u8(headerCount)) {
        error = "trading message ends before its header count";
        return false;
    }
    for (int i = 0; i < headerCount; ++i) {
        uint8_t index = 0;
        uint32_t value = 0;
        if (!reader.u8(index) || !reader.u32(value)) {
            error = "trading message ends inside header " + std::to_string(i);
            return false;
        }
        message.headers[index] = static_cast<int32_t>(value);
    }
    uint8_t low = 0, high = 0;
    if (!reader.u8(low) || !reader.u8(high)) {
        error = "trading message ends before its unit count";
        return false;
    }
    int unitCount = low | (high << 8);
    for (int i = 0; i < unitCount; ++i) {
        Unit unit;
        uint8_t kind = 0, nameLength = 0;
        uint32_t dataLength = 0;
        if (!reader.u8(kind) || !reader.u8(nameLength) || !reader.text(nameLength, unit.name) ||
            !reader.u32(dataLength) || !reader.text(dataLength, unit.data)) {
            error = "trading message ends inside unit " + std::to_string(i) + " of " +
                    std::to_string(unitCount);
            return false;
        }
        unit.kind = kind;
        message.units.push_back(std::move(unit));
    }
    if (reader.left() != 0) {
        error = std::to_string(reader.left()) + " bytes follow the last unit of the message";
        return false;
    }
    return true;
}

Message* asMessage(QuibHandle handle)
{
    return static_cast<Message*>(handle);
}

} // namespace

QuibHandle quib_create_pm()
{
    return new (std::nothrow) Message;
}

void quib_destroy_pm(QuibHandle message)
{
    delete asMessage(message);
}

int quib_set_header_value(QuibHandle handle, int index, int value)
{
    if (!handle)
        return fail("no message");
    if (index < 0 || index > kMaxHeaderIndex)
        return fail("header index " + std::to_string(index) + " is outside 0..255");
    asMessage(handle)->headers[index] = value;
    return 0;
}

int quib_get_header_value(QuibHandle handle, int index, int* value)
{
    if (!handle || !value)
        return fail("no message or no place for the value");
    auto found = asMessage(handle)->headers.find(index);
    *value = found == asMessage(handle)->headers.end() ? 0 : found->second;
    return 0;
}

int quib_push_back_proto_unit(QuibHandle handle, int kind, const char* name, const char* bytes,
                              int length)
{
    if (!handle || !name)
        return fail("no message or no unit name");
    if (kind != 1 && kind != 3)
        return fail("unit kind " + std::to_string(kind) + " is neither 1 (text) nor 3 (binary)");
    size_t nameLength = std::strlen(name);
    if (nameLength == 0 || nameLength > kMaxNameLength)
        return fail("unit name must have 1 to 255 bytes");
    if (length < 0 || (length > 0 && !bytes))
        return fail("unit \"" + std::string(name) + "\" has no bytes for its length");
    Message* message = asMessage(handle);
    if (message->units.size() >= 0xFFFF)
        return fail("a message holds at most 65535 units");
    message->units.push_back(Unit{kind, name, std::string(bytes ? bytes : "", length)});
    return 0;
}

int quib_compose(QuibHandle handle, char* buffer, int* length)
{
    if (!handle || !length)
        return fail("no message or no length");
    std::string bytes = compose(*asMessage(handle));
    if (!buffer) {
        *length = static_cast<int>(bytes.size());
        return 0;
    }
    if (*length < static_cast<int>(bytes.size()))
        return fail("buffer of " + std::to_string(*length) + " bytes is too small for " +
                    std::to_string(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    *length = static_cast<int>(bytes.size());
    return *length;
}

int quib_parse_proto_mesg(QuibHandle handle, const char* bytes, int length)
{
    if (!handle || !bytes || length <= 0)
        return fail("no message or no bytes to read");
    Message parsed;
    std::string error;
    if (!parse(bytes, static_cast<size_t>(length), parsed, error))
        return fail(error);
    *asMessage(handle) = std::move(parsed);
    return 0;
}

int quib_get_proto_unit(QuibHandle handle, const char* name, char* buffer, int* length)
{
    if (!handle || !name || !length)
        return fail("no message, unit name or length");
    for (const Unit& unit : asMessage(handle)->units) {
        if (unit.name != name)
            continue;
        if (!buffer) {
            *length = static_cast<int>(unit.data.size());
            return 0;
        }
        if (*length < static_cast<int>(unit.data.size()))
            return fail("buffer too small for unit \"" + unit.name + "\"");
        std::memcpy(buffer, unit.data.data(), unit.data.size());
        *length = static_cast<int>(unit.data.size());
        return 1;
    }
    return fail("the message has no unit \"" + std::string(name) + "\"");
}

const char* quib_get_last_error()
{
    return t_lastError.c_str();
}
