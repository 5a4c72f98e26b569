#include "Crateform.h"

#include <cstdlib>
#include <new>

namespace crateform {
namespace {

constexpr char kSeparator = '\x01';
constexpr long kMaxFields = 1L << 24;

class CResultSet final : public IResultSet {
public:
    std::vector<std::string> names;
    std::vector<std::string> values; // row-major
    size_t row = 0;

    int GetColCount() override { return static_cast<int>(names.size()); }
    const char* GetColName(int column) override
    {
        return column >= 0 && static_cast<size_t>(column) < names.size() ? names[column].c_str()
                                                                          : "";
    }
    const char* GetStrByIndex(int column) override
    {
        if (IsEOF() || column < 0 || static_cast<size_t>(column) >= names.size())
            return "";
        return values[row * names.size() + column].c_str();
    }
    int Next() override
    {
        if (!IsEOF())
            ++row;
        return IsEOF() ? 0 : 1;
    }
    int IsEOF() override { return names.empty() || row * names.size() >= values.size() ? 1 : 0; }
};

bool readCount(const std::string& field, long& count)
{
    if (field.empty() || field.size() > 9)
        return false;
    for (char digit : field)
        if (digit < '0' || digit > '9')
            return false;
    count = std::strtol(field.c_str(), nullptr, 10);
    return true;
}

class CPackService final : public IPackService {
public:
    IResultSet* Unpack(const void* bytes, int length) override
    {
        if (!bytes || length <= 0)
            return nullptr;
        const char* text = static_cast<const char*>(bytes);
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t i = 0; i < static_cast<size_t>(length); ++i)
            if (text[i] == kSeparator) {
                fields.emplace_back(text + start, i - start);
                start = i + 1;
            }
        if (start != static_cast<size_t>(length) || fields.size() < 2)
            return nullptr; // unterminated last field or no counts
        long columns = 0, rows = 0;
        if (!readCount(fields[0], columns) || !readCount(fields[1], rows) ||
            columns * (rows + 1) > kMaxFields ||
            fields.size() != static_cast<size_t>(2 + columns * (rows + 1)))
            return nullptr;
        auto* set = new (std::nothrow) CResultSet;
        if (!set)
            return nullptr;
        set->names.assign(fields.begin() + 2, fields.begin() + 2 + columns);
        set->values.assign(fields.begin() + 2 + columns, fields.end());
        return set;
    }
    void Free(IResultSet* resultSet) override { delete static_cast<CResultSet*>(resultSet); }
};

} // namespace

std::string packRows(const std::vector<std::string>& names,
                     const std::vector<std::vector<std::string>>& rows)
{
    std::string out = std::to_string(names.size()) + kSeparator + std::to_string(rows.size()) +
                      kSeparator;
    for (const std::string& name : names)
        out += name + kSeparator;
    for (const auto& row : rows)
        for (size_t column = 0; column < names.size(); ++column)
            out += (column < row.size() ? row[column] : std::string()) + kSeparator;
    return out;
}

} // namespace crateform

crateform::IPackService* getPackServiceInstance(int)
{
    static crateform::CPackService service;
    return &service;
}
