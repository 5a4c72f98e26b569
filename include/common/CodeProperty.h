// common::CodeProperty: the property record of one security, shared between the data centre
// and its users. Later work adds the descriptive members (names, dates, categories).
#pragma once

#include <cstdint>
#include <memory>

#include "common/CodeID.h"

namespace common {

struct CodeProperty {
    CodeID codeId;
    double preClose = 0.0;      // previous close, stored as price times priceScale
    double priceScale = 1000.0; // factor between stored integer prices and prices
    int32_t priceDecimals = 2;
    int32_t lotSize = 100;
    int32_t listingStatus = 213001;
    bool isSub = true;
    bool isRed = true;
    CodeID bizBlockId{0, 0, ""};

    CodeProperty() = default;
    explicit CodeProperty(CodeID id) : codeId(std::move(id)) {}
};

using PtrCodeProperty = std::shared_ptr<CodeProperty>;

} // namespace common
