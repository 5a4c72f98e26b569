// Internals shared by the files of the drawn table: the cell and item pools and the class-wide
// tip border image.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "chartbase/DrawTableBase.h"
#include "platform/image.h"

namespace chartbase {

// A free list of fixed-size blocks behind one mutex; blocks are recycled across tables and
// never returned to the system. An empty list is refilled eleven blocks at a time.
template <typename Block> class BlockPool {
public:
    Block* Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty())
            for (int i = 0; i < 11; ++i)
                m_free.push_back(new Block());
        Block* block = m_free.back();
        m_free.pop_back();
        return block;
    }
    void Give(Block* block)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(block);
    }
    // Many blocks under one lock: appended to `out`, refilled as needed.
    void TakeMany(size_t count, std::vector<Block*>& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_free.size() < count)
            m_free.push_back(new Block());
        out.insert(out.end(), m_free.end() - std::ptrdiff_t(count), m_free.end());
        m_free.resize(m_free.size() - count);
    }
    template <typename Iterator> void GiveMany(Iterator first, Iterator last)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.insert(m_free.end(), first, last);
    }

private:
    std::mutex m_mutex;
    std::vector<Block*> m_free;
};

BlockPool<CDrawCell>& CellPool();
BlockPool<CDrawItem>& ItemPool();
platform::CImage& TipBorderImage();

// The exclusive group of an item's display forms.
constexpr DWORD kDisplayFormGroup = 0x600F7;
constexpr DWORD kIconBits = 0x10 | 0x20 | 0x40 | 0x20000 | 0x40000;

} // namespace chartbase
