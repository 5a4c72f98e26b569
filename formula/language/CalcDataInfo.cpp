#include "CalcDataInfo.h"

namespace formula::cellpool {

namespace {

// At most this many cells wait in one thread's pool (8 bytes each): the nodes of the usual
// indicators over 1,000,000 bars.
constexpr size_t kPooledCells = 8u * 1024u * 1024u;

struct Pool {
    std::vector<CCalcValueArray> arrays;
    size_t cells = 0;
    bool alive = true;
    ~Pool() { alive = false; }
};

Pool& pool()
{
    static thread_local Pool instance;
    return instance;
}

} // namespace

CCalcValueArray acquire(size_t cells)
{
    Pool& p = pool();
    if (p.alive) {
        // The most recently released array that fits, preferring one whose size fits too.
        size_t chosen = p.arrays.size();
        for (size_t i = p.arrays.size(); i-- > 0;) {
            if (p.arrays[i].capacity() < cells)
                continue;
            if (chosen == p.arrays.size())
                chosen = i;
            if (p.arrays[i].size() >= cells) {
                chosen = i;
                break;
            }
        }
        if (chosen < p.arrays.size()) {
            CCalcValueArray array = std::move(p.arrays[chosen]);
            p.arrays.erase(p.arrays.begin() + static_cast<std::ptrdiff_t>(chosen));
            p.cells -= array.capacity();
            return array;
        }
    }
    // Headroom, so a series that grows by a bar per pass does not reallocate every pass.
    CCalcValueArray array;
    array.reserve(cells + cells / 8 + 64);
    return array;
}

void release(CCalcValueArray&& cells)
{
    if (cells.capacity() < 1024)
        return;
    Pool& p = pool();
    if (!p.alive || p.cells + cells.capacity() > kPooledCells)
        return;
    // The cells are plain doubles: an array keeps its size, so a series that writes every cell
    // takes it back without initialising it again.
    p.cells += cells.capacity();
    p.arrays.push_back(std::move(cells));
}

} // namespace formula::cellpool
