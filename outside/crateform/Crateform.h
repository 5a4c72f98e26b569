// The result-set packer of trading answers. A packed result set is text fields each closed by
// the byte 0x01: the column count, the row count, every column name, then every row's values
// column by column. A one-row set is byte for byte the body of an inner trading request.
#pragma once

#include <string>
#include <vector>

namespace crateform {

class IResultSet {
public:
    virtual int GetColCount() = 0;
    virtual const char* GetColName(int column) = 0;  // "" outside the columns
    virtual const char* GetStrByIndex(int column) = 0; // the current row's value, "" outside
    virtual int Next() = 0;                            // 0 at the end
    virtual int IsEOF() = 0;                           // 1 once past the last row

protected:
    ~IResultSet() = default;
};

class IPackService {
public:
    // A result set of the bytes, or null when they are no result set; free it with Free.
    virtual IResultSet* Unpack(const void* bytes, int length) = 0;
    virtual void Free(IResultSet* resultSet) = 0;

protected:
    ~IPackService() = default;
};

// Packs rows (each as many values as there are names) in the format above.
std::string packRows(const std::vector<std::string>& names,
                     const std::vector<std::vector<std::string>>& rows);

} // namespace crateform

// The process's pack service; the argument is reserved (0).
extern "C" __attribute__((visibility("default"))) crateform::IPackService*
getPackServiceInstance(int reserved);
