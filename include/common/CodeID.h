// common::CodeID: the identity of a security (kind, market, code).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

namespace common {

enum CodeKind : int32_t { KIND_STOCK = 0, KIND_FUND = 1, KIND_INDEX = 2, KIND_BOND = 3, KIND_BLOCK = 4 };

enum MarketType : int32_t {
    MARKET_SH = 0,
    MARKET_SZ = 1,
    MARKET_CSI = 2,
    MARKET_BJ = 3,
    MARKET_BK = 4,
    MARKET_EX = 5,
    MARKET_OTHER = 6,
};

struct CodeID {
    int32_t kind = 0;
    int32_t market = 0;
    std::string code;

    CodeID() = default;
    CodeID(int32_t k, int32_t m, std::string c) : kind(k), market(m), code(std::move(c)) {}

    // Ordered by kind, then market (signed), then code byte by byte (a prefix comes first).
    friend bool operator<(const CodeID& a, const CodeID& b)
    {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.market != b.market) return a.market < b.market;
        return a.code.compare(b.code) < 0;
    }
    friend bool operator==(const CodeID& a, const CodeID& b)
    {
        return a.kind == b.kind && a.market == b.market && a.code == b.code;
    }
    friend bool operator!=(const CodeID& a, const CodeID& b) { return !(a == b); }
};

} // namespace common
