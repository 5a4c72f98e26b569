#include "engine/InnerPacker.h"

#include "Crateform.h"

#include <cstring>

namespace trading {
namespace {

constexpr char kSeparator = '\x01';

void putU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

RequestPacker::RequestPacker()
{
    putU32(m_header19.data(), 1);
}

std::array<uint8_t, 26>& RequestPacker::header26()
{
    if (!m_header26)
        m_header26 = std::make_unique<std::array<uint8_t, 26>>();
    return *m_header26;
}

std::string RequestPacker::body() const
{
    std::string names, values;
    for (const auto& [name, value] : m_values) {
        names += name;
        names += kSeparator;
        values += value;
        values += kSeparator;
    }
    return std::to_string(m_values.size()) + kSeparator + "1" + kSeparator + names + values;
}

std::string RequestPacker::separatorHolder() const
{
    for (const auto& [name, value] : m_values)
        if (name.find(kSeparator) != std::string::npos || value.find(kSeparator) != std::string::npos)
            return name.empty() ? std::string("?") : name;
    return {};
}

std::string RequestPacker::Pack19()
{
    std::string content = body();
    putU32(m_header19.data() + 11, static_cast<uint32_t>(content.size()));
    return std::string(reinterpret_cast<const char*>(m_header19.data()), m_header19.size()) +
           content;
}

std::string RequestPacker::Pack26()
{
    std::string content = body();
    std::array<uint8_t, 26>& header = header26();
    putU32(header.data() + 18, static_cast<uint32_t>(content.size()));
    return std::string(reinterpret_cast<const char*>(header.data()), header.size()) + content;
}

AnswerUnpacker::AnswerUnpacker() : m_service(getPackServiceInstance(0)) {}

AnswerUnpacker::~AnswerUnpacker()
{
    reset();
}

void AnswerUnpacker::reset()
{
    if (m_resultSet && m_service)
        m_service->Free(m_resultSet);
    m_resultSet = nullptr;
    m_columns = 0;
}

bool AnswerUnpacker::Unpack(const char* bytes, int length, bool header26)
{
    reset();
    size_t headerSize = header26 ? m_header26.size() : m_header19.size();
    if (!bytes || length < static_cast<int>(headerSize) || !m_service)
        return false;
    std::memcpy(header26 ? m_header26.data() : m_header19.data(), bytes, headerSize);
    int rest = length - static_cast<int>(headerSize);
    if (rest <= 0)
        return false;
    m_resultSet = m_service->Unpack(bytes + headerSize, rest);
    if (!m_resultSet)
        return false;
    m_columns = m_resultSet->GetColCount();
    return true;
}

} // namespace trading
