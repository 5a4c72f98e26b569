// Watch-list files: import from block files (".BLK", layouts 888 and 911), tab-separated text
// (".txt", ".xls") and ".sel" block files; export to ".txt" or a block file of layout 888.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/FilePath.h"
#include "common/StringOperator.h"
#include "datacenter/ICodePropertyMng.h"
#include "selfblock/SelfBlockManager.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {
namespace {

// Four times 2^20 gives 4,194,304 bytes. A file of exactly that size still passes, because the
// checks refuse only larger ones.
constexpr uint64_t kMaxImportBytes = 4u << 20;
constexpr int32_t kLayout888 = 888;
constexpr int32_t kLayout911 = 911;

// Pieces between the delimiters; empty pieces are dropped.
std::vector<std::string> splitByDelimiter(const std::string& text, const std::string& delimiter)
{
    // The delimiter must not be empty, since the search moves on by its length. "A\nB" split at
    // "\n" gives A from 0, then B from 2; the last step sets start to 4, past the size of 3, and
    // ends the loop.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t at = text.find(delimiter, start);
        if (at == std::string::npos)
            at = text.size();
        if (at > start)
            pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    return pieces;
}

// Builds the value from the last of four bytes down to the first, so the file order is low byte
// first on every platform. Bytes 78 03 00 00 give 0x378, which is 888. The caller guarantees that
// four bytes are there.
int32_t readInt32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // bytes already gathered.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(value);
}

// Takes eight bytes from the given offset: a two-byte type, low byte first, then six code bytes.
// There is no bounds check here, so the caller must know that the whole record lies inside the
// buffer.
BlockCodeInfo readCodeInfo(const std::string& bytes, size_t at)
{
    BlockCodeInfo info;
    info.m_cCodeType = static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                             (static_cast<unsigned char>(bytes[at + 1]) << 8));
    std::memcpy(info.m_cCode, bytes.data() + at + 2, 6);
    return info;
}

// The extension of the file name itself (not of a folder on the way), lower case.
std::string fileExtension(const std::string& path)
{
    // Cutting at the last slash of either kind first keeps a dot in a folder name out of the
    // search: "v1.2/list" has no extension, while "v1.2/list.BLK" gives "blk".
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot + 1);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of a Chinese file name can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

common::CodeID codeIdFromBlockCodeInfo(const BlockCodeInfo& info) { return CodeIDFromCodeInfo(info); }

bool blockCodeInfoFromCodeMarket(const std::string& text, BlockCodeInfo& info)
{
    // A code without a known suffix takes type 1, as the block files of other programs carry it.
    return info.SetFromText(text, 1);
}

// Appends to codes and never clears it. Both failures come before the first append, so a refused
// file leaves the vector as it was.
bool readBlockFileCodes(const std::string& bytes, std::vector<common::CodeID>& codes,
                        std::string& error)
{
    // The layout number needs four bytes; a shorter file must be turned away before readInt32
    // indexes into it.
    if (bytes.size() < 4) {
        error = "不支持的BLK文件格式！";
        return false;
    }
    const int32_t layout = readInt32(bytes, 0);
    size_t recordSize = 0;
    if (layout == kLayout888)
        recordSize = 8;
    else if (layout == kLayout911)
        recordSize = 12;
    else {
        error = "不支持的BLK文件格式！";
        return false;
    }
    // With layout 888, a file of 30 bytes holds (30 - 4) / 8 = 3 records and two bytes are
    // ignored. Layout 911 steps by 12 bytes, of which readCodeInfo reads the first eight. A file
    // with only the layout number succeeds with no codes.
    const size_t records = (bytes.size() - 4) / recordSize; // a partial record at the end is left
    for (size_t i = 0; i < records; ++i)
        codes.push_back(codeIdFromBlockCodeInfo(readCodeInfo(bytes, 4 + i * recordSize)));
    return true;
}

// Turns eight-byte records into texts such as 600000.SH, which still have to be looked up by
// resolveTexts. A record of another market is logged and skipped, so it does not cost the user the
// rest of the file.
bool readSelFileTexts(const std::string& bytes, std::vector<std::string>& texts,
                      std::string& error)
{
    (void)error;
    // Records start after the first two bytes. A file of 18 bytes gives offsets 2 and 10; the
    // bound drops a partial record at the end and keeps the reads below inside the buffer.
    for (size_t at = 2; at + 8 <= bytes.size(); at += 8) {
        const unsigned char first = static_cast<unsigned char>(bytes[at]);
        const unsigned char second = static_cast<unsigned char>(bytes[at + 1]);
        const char* suffix = nullptr;
        if (first == 0x07 && second == 0x11)
            suffix = ".SH";
        else if (first == 0x07 && second == 0x21)
            suffix = ".SZ";
        if (!suffix) {
            // Two bytes print as four hex digits, so with the terminator the text fits the buffer.
            char marker[8];
            std::snprintf(marker, sizeof marker, "%02X%02X", first, second);
            FEEDSTORE_ERROR("SelfBlockManager::getGroupStockFromSEL", "无法识别的市场类型：%s",
                            marker);
            continue;
        }
        size_t length = 0;
        // A code shorter than six characters ends at its first zero byte; a full one has no
        // terminator, so the limit of six stops the scan.
        while (length < 6 && bytes[at + 2 + length] != '\0')
            ++length;
        texts.push_back(bytes.substr(at + 2, length) + suffix);
    }
    return true;
}

std::vector<std::string> textFileCodeCells(const std::vector<std::string>& lines)
{
    std::vector<std::string> cells;
    if (lines.empty())
        return cells;
    size_t column = 0;
    bool header = false;
    // The first heading that names the code fixes the column for all lines. With the headings 名称
    // and 代码 the column is 1 and reading starts at the second line; without a match the column is
    // 0 and the first line is read as data too.
    const std::vector<std::string> heads = splitByDelimiter(lines[0], "\t");
    for (size_t i = 0; i < heads.size(); ++i)
        if (contains(heads[i], "代码") || contains(heads[i], "code")) {
            column = i;
            header = true;
            break;
        }
    for (size_t line = header ? 1 : 0; line < lines.size(); ++line) {
        const std::vector<std::string> parts = splitByDelimiter(lines[line], "\t");
        if (column >= parts.size())
            continue;
        std::string cell = CStringOperator::trimmed(parts[column]);
        if (contains(cell, "=")) {
            // A spreadsheet formula cell ="600000" keeps its digits.
            char digits[7] = {};
            // The width of 6 leaves room for the terminator in digits[7]. A formula that does not
            // start with quoted digits clears the cell, and the check for empty cells below then
            // drops it.
            if (std::sscanf(parts[column].c_str(), "= \"%6[0-9]\"", digits) == 1)
                cell = digits;
            else
                cell.clear();
        }
        if (cell.size() == 8)
            cell = cell.substr(2) + "." + cell.substr(0, 2); // SH600000 -> 600000.SH
        if (!cell.empty())
            cells.push_back(cell);
    }
    return cells;
}

std::string writeBlockFile(const std::vector<common::CodeID>& codes)
{
    std::string bytes;
    // Writes the low byte first, the order readInt32 and readCodeInfo expect, so 888 goes out as
    // 78 03 00 00.
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(static_cast<uint32_t>(kLayout888), 4);
    // Each code takes 2 + 6 bytes, so two codes make a file of 4 + 16 = 20 bytes.
    for (const common::CodeID& code : codes) {
        BlockCodeInfo info;
        blockCodeInfoFromCodeMarket(CodeIdToCodeMarket(code), info);
        put(info.m_cCodeType, 2);
        bytes.append(info.m_cCode, 6);
    }
    return bytes;
}

// ---- the manager's side -------------------------------------------------------------------

common::Result SelfBlockManager::resolveTexts(const std::vector<std::string>& texts,
                                              std::vector<common::CodeID>& codes)
{
    // The result stays a success even if no text is recognised; unknown texts are only listed in
    // its message. The caller judges by the codes it received.
    common::Result result = common::Result::ok();
    for (const std::string& text : texts) {
        common::CodeID code;
        if (m_services.codes && m_services.codes->findCodeID(text, code).success)
            codes.push_back(code);
        else
            result.message += "无法识别的代码[" + text + "]\n";
    }
    return result;
}

common::Result SelfBlockManager::getGroupStockFromFile(const std::string& filePath,
                                                       std::vector<common::CodeID>& codes)
{
    // The type is decided by the extension alone, before the file is touched. The content of a
    // block file is checked later by its layout number.
    const std::string extension = fileExtension(filePath);
    const bool block = extension == "blk";
    const bool text = extension == "txt" || extension == "xls";
    const bool sel = extension == "sel";
    if (!block && !text && !sel)
        return common::Result::fail("不支持的文件类型！");
    // The size is asked first so that a huge file is never loaded. It is checked again after
    // reading, because the file may have grown in between.
    IFilePath* files = IFilePath::instance();
    uint64_t size = 0;
    if (!files->GetFileSize(filePath, size))
        return common::Result::fail("打开文件失败！");
    if (size > kMaxImportBytes)
        return common::Result::fail("文件过大，无法导入！");
    std::string bytes;
    if (!files->ReadFileText(filePath, bytes))
        return common::Result::fail(sel ? "读取文件失败！" : "打开文件失败！");
    if (bytes.size() > kMaxImportBytes)
        return common::Result::fail("文件过大，无法导入！");

    std::string error;
    common::Result result = common::Result::ok();
    // Codes gather here and reach the caller's vector only at the end, so a failed import adds
    // nothing to it.
    std::vector<common::CodeID> found;
    if (block) {
        std::vector<common::CodeID> read;
        if (!readBlockFileCodes(bytes, read, error))
            return common::Result::fail(error);
        // Block records are already codes, so they are checked with knownCode instead of going
        // through resolveTexts. Unknown ones are named in the message and the others are kept.
        for (const common::CodeID& code : read) {
            if (knownCode(code))
                found.push_back(code);
            else
                result.message += "无法识别的代码[" + CodeIdToCodeMarket(code) + "]\n";
        }
    } else {
        std::vector<std::string> texts;
        if (sel) {
            readSelFileTexts(bytes, texts, error);
        } else {
            // Splitting at the line feed leaves the carriage return of Windows line ends on each
            // line; it is removed so that it does not stick to the last cell.
            std::vector<std::string> lines = splitByDelimiter(bytes, "\n");
            for (std::string& line : lines)
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
            texts = textFileCodeCells(lines);
        }
        result = resolveTexts(texts, found);
    }
    // One recognised code is enough for success. With none, the import fails and the message still
    // lists what was not recognised.
    if (found.empty())
        return common::Result::fail("文件中没有可识别的代码！\n" + result.message);
    codes.insert(codes.end(), found.begin(), found.end());
    return result;
}

common::Result SelfBlockManager::importSelfBlock(const std::string& filePath,
                                                 const std::string& groupName, int mode)
{
    const std::string group = groupName.empty() ? std::string(defaultSelfGroupName()) : groupName;
    std::vector<common::CodeID> codes;
    // The file is read completely before any group is changed, so an unreadable file leaves the
    // watch lists alone.
    common::Result read = getGroupStockFromFile(filePath, codes);
    if (!read.success)
        return read;
    common::Result result = common::Result::ok();
    // Mode 0 hands the codes to coverStockList, mode 1 adds them to the group, and mode 2 creates
    // the group first and then goes on as mode 1. Any other value changes no group and keeps the
    // success.
    switch (mode) {
    case 0:
        result = coverStockList(group, codes, true);
        if (!result.success)
            FEEDSTORE_ERROR("SelfBlockManager::importSelfBlock", "编辑自选股分组失败!");
        break;
    case 2:
        // A new group must not share its name with an existing one, or the fallthrough would add
        // the codes to that group.
        if (isGroupExist(group)) {
            result = common::Result::fail("指定分组名已存在！");
            break;
        }
        result = addGroup(group);
        if (!result.success)
            break;
        [[fallthrough]];
    case 1:
        // Here the server is asked first and the model follows only on success, unlike
        // addStockToGroup, so there is nothing to take back after a refusal.
        result = concernStockByGroup(group, codes);
        if (result.success)
            addCodesLocal(group, codes);
        break;
    default:
        break;
    }
    // Runs on the calling thread, and also after a refused change.
    updateSelfBlockFromServerInternal();
    // Codes the file named that are not known reach the user with the success.
    if (result.success && read.message != common::successMessage())
        result.message = read.message;
    return result;
}

common::Result SelfBlockManager::exportSelfBlock(const std::string& groupName,
                                                 const std::string& filePath)
{
    // The default name is filled in here because getGroupStocksArray looks up the name exactly as
    // given.
    const std::string group = groupName.empty() ? std::string(defaultSelfGroupName()) : groupName;
    std::vector<common::CodeID> codes;
    common::Result result = getGroupStocksArray(group, codes);
    if (!result.success)
        return result;
    std::string bytes;
    // Only "txt" gives text, one code per line; any other extension, "xls" included, gets the
    // block layout.
    if (fileExtension(filePath) == "txt") {
        for (const common::CodeID& code : codes)
            bytes += CodeIdToCodeMarket(code) + "\r\n";
    } else {
        bytes = writeBlockFile(codes);
    }
    // A temporary file beside the target, renamed over it: a failed write keeps the old file.
    if (!IFilePath::instance()->WriteWholeFile(filePath, bytes))
        return common::Result::fail("打开文件失败！");
    return common::Result::ok();
}

} // namespace feedstore
