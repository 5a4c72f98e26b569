// One protocol message of the composer (ZelJyCommd) and the calls the trading engine makes on
// it. A failed compose or unit read leaves the composer's last error text in lastError().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace trading {

class QuibMessage {
public:
    QuibMessage();
    ~QuibMessage();
    QuibMessage(const QuibMessage&) = delete;
    QuibMessage& operator=(const QuibMessage&) = delete;

    bool valid() const { return m_handle != nullptr; }
    bool setHeader(int index, int value);
    int getHeader(int index) const; // 0 when absent
    bool pushUnit(int kind, const char* name, const char* bytes, int length);
    bool parse(const char* bytes, int length);
    // The composed bytes; false (and lastError) when the composer failed.
    bool compose(std::string& bytes);
    // The unit's bytes; false when the unit is absent or could not be read.
    bool getUnit(const char* name, std::string& bytes);
    std::string unitText(const char* name); // "" when absent
    const std::string& lastError() const { return m_lastError; }

private:
    void* m_handle = nullptr;
    std::string m_lastError;
};

} // namespace trading
