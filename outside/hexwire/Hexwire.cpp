#include "Hexwire.h"

#include "Crateform.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

namespace hexwire {
namespace {

template <class Interface> class Counted : public Interface {
public:
    int AddRef() override { return ++m_references; }
    int Release() override
    {
        int left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    virtual ~Counted() = default;

private:
    std::atomic<int> m_references{0};
};

class CESBMessage final : public Counted<IESBMessage> {
public:
    int SetBuffer(const void* bytes, int length) override
    {
        std::map<int, std::string> items;
        const auto* at = static_cast<const uint8_t*>(bytes);
        size_t left = bytes && length > 0 ? static_cast<size_t>(length) : 0;
        if (left == 0)
            return -1;
        while (left > 0) {
            if (left < 6)
                return -1;
            int tag = at[0] | at[1] << 8;
            uint32_t size = at[2] | at[3] << 8 | at[4] << 16 | static_cast<uint32_t>(at[5]) << 24;
            if (left - 6 < size)
                return -1;
            items[tag].assign(reinterpret_cast<const char*>(at + 6), size);
            at += 6 + size;
            left -= 6 + size;
        }
        m_items = std::move(items);
        return 0;
    }
    const void* GetItem(int tag, int* length) override
    {
        auto found = m_items.find(tag);
        if (length)
            *length = found == m_items.end() ? 0 : static_cast<int>(found->second.size());
        return found == m_items.end() ? nullptr : found->second.data();
    }
    void SetItem(int tag, const void* bytes, int length) override
    {
        m_items[tag].assign(static_cast<const char*>(bytes), length > 0 ? length : 0);
    }
    const void* GetBuffer(int* length) override
    {
        m_buffer.clear();
        for (const auto& [tag, bytes] : m_items) {
            m_buffer.push_back(static_cast<char>(tag));
            m_buffer.push_back(static_cast<char>(tag >> 8));
            for (int shift = 0; shift < 32; shift += 8)
                m_buffer.push_back(static_cast<char>(bytes.size() >> shift));
            m_buffer += bytes;
        }
        if (length)
            *length = static_cast<int>(m_buffer.size());
        return m_buffer.data();
    }

private:
    std::map<int, std::string> m_items;
    std::string m_buffer;
};

class CPacker final : public Counted<IPacker> {
public:
    void BeginPack() override
    {
        m_names.clear();
        m_values.clear();
        m_packed.clear();
    }
    int AddField(const char* name) override
    {
        m_names.emplace_back(name ? name : "");
        return 0;
    }
    int AddStr(const char* value) override
    {
        m_values.emplace_back(value ? value : "");
        return 0;
    }
    void EndPack() override
    {
        std::vector<std::vector<std::string>> rows;
        for (size_t at = 0; !m_names.empty() && at < m_values.size(); at += m_names.size())
            rows.emplace_back(m_values.begin() + static_cast<long>(at),
                              m_values.begin() +
                                  static_cast<long>(std::min(at + m_names.size(), m_values.size())));
        m_packed = crateform::packRows(m_names, rows);
    }
    const void* GetPackBuf() override { return m_packed.data(); }
    int GetPackLen() override { return static_cast<int>(m_packed.size()); }

private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_values;
    std::string m_packed;
};

class CUnPacker final : public Counted<IUnPacker> {
public:
    std::map<std::string, std::vector<std::string>> columns;

    int GetCount(const char* name) override
    {
        auto found = columns.find(name ? name : "");
        return found == columns.end() ? 0 : static_cast<int>(found->second.size());
    }
    const char* GetStr(const char* name) override
    {
        auto found = columns.find(name ? name : "");
        return found == columns.end() || found->second.empty() ? "" : found->second[0].c_str();
    }
};

} // namespace
} // namespace hexwire

hexwire::IESBMessage* NewESBMessage(int)
{
    return new (std::nothrow) hexwire::CESBMessage;
}

hexwire::IPacker* NewPacker(int)
{
    return new (std::nothrow) hexwire::CPacker;
}

hexwire::IUnPacker* NewUnPacker(const void* bytes, int length)
{
    crateform::IPackService* service = getPackServiceInstance(0);
    crateform::IResultSet* set = service->Unpack(bytes, length);
    if (!set)
        return nullptr;
    auto* unpacker = new (std::nothrow) hexwire::CUnPacker;
    if (unpacker) {
        for (int column = 0; column < set->GetColCount(); ++column)
            unpacker->columns[set->GetColName(column)];
        for (; !set->IsEOF(); set->Next())
            for (int column = 0; column < set->GetColCount(); ++column)
                unpacker->columns[set->GetColName(column)].push_back(set->GetStrByIndex(column));
    }
    service->Free(set);
    return unpacker;
}
