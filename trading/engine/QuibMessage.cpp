#include "engine/QuibMessage.h"

#include "Quib.h"

namespace trading {

QuibMessage::QuibMessage() : m_handle(quib_create_pm()) {}

QuibMessage::~QuibMessage()
{
    if (m_handle)
        quib_destroy_pm(m_handle);
}

bool QuibMessage::setHeader(int index, int value)
{
    return m_handle && quib_set_header_value(m_handle, index, value) == 0;
}

int QuibMessage::getHeader(int index) const
{
    int value = 0;
    if (!m_handle || quib_get_header_value(m_handle, index, &value) != 0)
        return 0;
    return value;
}

bool QuibMessage::pushUnit(int kind, const char* name, const char* bytes, int length)
{
    return m_handle && quib_push_back_proto_unit(m_handle, kind, name, bytes, length) == 0;
}

bool QuibMessage::parse(const char* bytes, int length)
{
    if (m_handle && quib_parse_proto_mesg(m_handle, bytes, length) == 0)
        return true;
    m_lastError = quib_get_last_error();
    return false;
}

bool QuibMessage::compose(std::string& bytes)
{
    bytes.clear();
    int length = 0;
    if (!m_handle || quib_compose(m_handle, nullptr, &length) < 0) {
        m_lastError = quib_get_last_error();
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    if (quib_compose(m_handle, bytes.data(), &length) <= 0) {
        m_lastError = quib_get_last_error();
        bytes.clear();
        return false;
    }
    return true;
}

bool QuibMessage::getUnit(const char* name, std::string& bytes)
{
    bytes.clear();
    int length = 0;
    if (!m_handle || quib_get_proto_unit(m_handle, name, nullptr, &length) < 0)
        return false;
    bytes.resize(static_cast<size_t>(length));
    if (length == 0)
        return true;
    if (quib_get_proto_unit(m_handle, name, bytes.data(), &length) <= 0) {
        m_lastError = quib_get_last_error();
        bytes.clear();
        return false;
    }
    return true;
}

std::string QuibMessage::unitText(const char* name)
{
    std::string bytes;
    getUnit(name, bytes);
    return bytes;
}

} // namespace trading
