// The two kinds of table of the skin store: an ordered list (first match wins, names may repeat)
// and a hashed table of 83 buckets with one entry per name. Names compare byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The bucket of a name: from the last byte to the first, hash = hash x 33 + the byte taken as
// signed; the bucket is the hash modulo 83, both unsigned.
inline uint32_t SkinNameBucket(const std::string& name)
{
    int32_t hash = 0;
    for (size_t i = name.size(); i-- > 0;)
        hash = int32_t(uint32_t(hash) * 33u + uint32_t(int32_t(static_cast<signed char>(name[i]))));
    return uint32_t(hash) % 83u;
}

template <class Value>
class SkinList {
public:
    Value* Find(const std::string& name)
    {
        for (auto& entry : m_entries)
            if (entry.first == name)
                return &entry.second;
        return nullptr;
    }
    void Append(const std::string& name, Value value) { m_entries.emplace_back(name, std::move(value)); }
    // Removes the first entry of that name; false when there is none.
    bool Remove(const std::string& name)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == name) {
                m_entries.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { m_entries.clear(); }
    size_t Count() const { return m_entries.size(); }
    template <class F>
    void ForEach(F&& f)
    {
        for (auto& entry : m_entries)
            f(entry.first, entry.second);
    }

private:
    std::vector<std::pair<std::string, Value>> m_entries;
};

template <class Item>
class SkinHashTable {
public:
    static constexpr size_t kBuckets = 83;

    Item* Find(const std::string& name) const
    {
        for (const auto& entry : m_buckets[SkinNameBucket(name)])
            if (entry.first == name)
                return entry.second.get();
        return nullptr;
    }
    // Refused (false, the item destroyed) when the name is present already.
    bool Add(const std::string& name, std::unique_ptr<Item> item)
    {
        if (Find(name) != nullptr)
            return false;
        m_buckets[SkinNameBucket(name)].emplace_back(name, std::move(item));
        return true;
    }
    // Takes the entry out of the table, handing its item to the caller (null when missing).
    std::unique_ptr<Item> Take(const std::string& name)
    {
        auto& bucket = m_buckets[SkinNameBucket(name)];
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            if (it->first == name) {
                std::unique_ptr<Item> item = std::move(it->second);
                bucket.erase(it);
                return item;
            }
        }
        return nullptr;
    }
    void Clear()
    {
        for (auto& bucket : m_buckets)
            bucket.clear();
    }
    size_t Count() const
    {
        size_t count = 0;
        for (const auto& bucket : m_buckets)
            count += bucket.size();
        return count;
    }
    template <class F>
    void ForEach(F&& f) const
    {
        for (const auto& bucket : m_buckets)
            for (const auto& entry : bucket)
                f(entry.first, *entry.second);
    }

private:
    std::array<std::vector<std::pair<std::string, std::unique_ptr<Item>>>, kBuckets> m_buckets;
};
