/*
 * Moves the user's colour file, code-mark file and watch-list groups to and from the information
 * centre. Upload and Download first pass Check, which also clears the state of the last run, then
 * handle the chosen kinds in turn and end in summary. Requests go through send, which waits while
 * OnAnswer parses the reply into members and sets the flag that send was given. Members an answer
 * reads, such as m_downloadFolder, must therefore be set before the request. A kind that fails
 * sets its bit in m_failures and the others still run.
 */
#include "userdata/UserDataTransfer.h"

#include "common/XmlTree.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

#include "SundryServices.h"
#include "common/Packlet.h"
#include "datacenter/ISelfBlockManager.h"
#include "platform/winctrl.h"
#include "util/IniFile.h"

namespace tools {

namespace {

constexpr int kTimeoutMs = 10000;
const char* const kListQueryFailed = "查询板块信息失败，服务端不支持";

// Folds ASCII letters only: "Abc" equals "aBC", while bytes of 0x80 and above must match exactly.
// The unsigned char keeps such bytes from turning negative and passing the x < 0x80 test.
bool sameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t at = 0; at < a.size(); ++at) {
        const unsigned char x = a[at], y = b[at];
        if ((x < 0x80 ? std::tolower(x) : x) != (y < 0x80 ? std::tolower(y) : y))
            return false;
    }
    return true;
}

// The limit is inclusive. A file that cannot be opened or is too long returns false with bytes
// untouched; an empty file succeeds.
bool readWhole(const std::string& path, std::string& bytes, long limit)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || size > limit)
        return false;
    file.seekg(0);
    bytes.assign(size_t(size), '\0');
    return size == 0 || bool(file.read(bytes.data(), size));
}

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes beside the target, then renames: a failed write leaves the old file.
bool replaceFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // The flush is part of the test because an error that shows up only when the stream is
        // destroyed would go unnoticed, and a cut-off file would replace the target.
        if (!file || !file.write(bytes.data(), std::streamsize(bytes.size())) || !file.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

// Copies the old text, leaves out each section whose name matches without regard to case, and
// appends the new one, so a section from the middle moves last. With section 1001 and group A of
// id 7, the lines [1001], A=3, [1002], B=4 become [1002], B=4, [1001], A=7. Line ends come out as
// CRLF.
std::string IdFileText(const std::string& oldText, const std::string& section,
                       const std::map<int, std::string>& groups)
{
    std::istringstream in(oldText);
    std::string out, line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '[') {
            const size_t close = line.find(']', first);
            const std::string name =
                close == std::string::npos ? std::string() : line.substr(first + 1, close - first - 1);
            inSection = sameNoCase(name, section);
        }
        if (!inSection)
            out += line + "\r\n";
    }
    if (!groups.empty()) {
        out += "[" + section + "]\r\n";
        for (const auto& [id, name] : groups)
            out += name + "=" + std::to_string(id) + "\r\n";
    }
    return out;
}

std::string GroupCodesText(const std::vector<common::CodeID>& codes)
{
    std::string text;
    for (const common::CodeID& code : codes)
        text += std::to_string(code.market) + ":" + code.code + ":" + std::to_string(code.kind) + ",";
    return text;
}

bool IsXmlDocument(const std::string& bytes)
{
    // The configuration keeps its user files packed (length and zlib stream); a packed file
    // counts by what it unpacks to.
    std::string plain;
    const std::string& text = CPacklet::decompressBuffer(bytes, plain) == PACKLET_OK ? plain : bytes;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    // Parse gets a C string and stops at the first zero byte, so without the search anything
    // behind one would pass unread. The root test refuses text without an element, such as a lone
    // comment.
    return text.find('\0') == std::string::npos && !document.Error() && document.RootElement() != nullptr;
}

// The first failed test ends the check with its own message. The order matters: core is tested for
// null before IsTradeLoggedIn uses it, and send later relies on that.
bool CUserDataTransfer::Check(bool upload, int kinds)
{
    const auto refuse = [this](const char* text) {
        if (m_setup.box)
            m_setup.box(text, MB_ICONWARNING);
        return false;
    };
    if ((kinds & (Groups | Colors | Marks)) == 0)
        return refuse(upload ? " 未选择上传数据类型！ " : " 未选择下载数据类型！ ");
    if (!m_setup.infoConnType || m_setup.infoConnType() != 4)
        return refuse(" 通讯设置出现错误，无法使用该功能！");
    if (!m_setup.core || m_setup.core->IsCenterConnected() == 0)
        return refuse(upload ? " 中心服务器连接未建立，无法上传数据！ " : " 中心服务器连接未建立，无法下载数据！ ");
    if (!m_setup.core->IsTradeLoggedIn() || m_setup.customer.empty())
        return refuse(upload ? " 未登录交易，无法上传数据！" : " 未登录交易，无法下载数据！");
    // Reached only when all tests passed, so a refused start keeps the previous run's state.
    // summary appends to m_result, which must be empty by then.
    m_status.clear();
    m_result.clear();
    m_failures = 0;
    if (m_setup.started)
        m_setup.started();
    return true;
}

// The flag is the member that OnAnswer sets for this functionNo, passed by reference: cleared
// here, it can turn true only while SendAndWait runs. Passing a different member would give false
// even for a good answer.
bool CUserDataTransfer::send(int functionNo, const std::vector<std::pair<const char*, std::string>>& texts,
                             const std::string* raw, bool& flag)
{
    newsgrove::IInformationCore& core = *m_setup.core;
    flag = false;
    core.NewRequest();
    core.SetFunctionNo(functionNo);
    core.BeginFields();
    // Fields are declared first and the values follow in the same order, since AddString and
    // AddRaw take no name. The raw block comes last in both passes.
    for (const auto& field : texts)
        core.AddField(field.first, 'S', 255, 4);
    if (raw)
        core.AddField("blob_personal", 'R', int(raw->size()), 4);
    for (const auto& field : texts)
        core.AddString(field.second);
    if (raw)
        core.AddRaw(raw->data(), int(raw->size()));
    core.EndRequest();
    return core.SendAndWait(kTimeoutMs, this) != 0 && flag;
}

bool CUserDataTransfer::uploadFile(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string saveName = name.substr(0, name.find('.'));
    const size_t point = name.rfind('.');
    const std::string extension = point == std::string::npos ? std::string() : name.substr(point + 1);
    std::string bytes;
    if (!readWhole(path, bytes, kUploadLimit)) {
        MXLOG_ERROR(logger(), "自定义信息管理: %s 无法读取或超过%d字节", path.c_str(), kUploadLimit);
        return false;
    }
    return send(50610,
                {{"l_action_in", "1"},
                 {"c_login_type", "2"},
                 {"c_personal_type", "1"},
                 {"vc_customer_no", m_setup.customer},
                 {"vc_save_name", saveName},
                 {"vc_atattch_ext", extension},
                 {"l_atattch_size", std::to_string(bytes.size())}},
                &bytes, m_uploadAnswer);
}

// OnAnswer saves into m_downloadFolder and lists the path, so both members are set before sending.
// Saving in the target's own folder lets finishDownloads use a rename.
bool CUserDataTransfer::downloadFile(const std::string& saveName, const std::string& folder)
{
    m_downloadedFiles.clear();
    m_downloadFolder = folder;
    return send(50611,
                {{"c_login_type", "2"},
                 {"c_personal_type", "1"},
                 {"vc_customer_no", m_setup.customer},
                 {"vc_save_name", saveName},
                 {"vc_atattch_ext", "xml"}},
                nullptr, m_downloadAnswer);
}

// Finds the target by cutting the last suffix: a path ending in .xml.part would become .xml. A
// file that is unreadable, over 64 MiB or not XML is deleted and makes the result false, but the
// rest are still handled.
bool CUserDataTransfer::finishDownloads()
{
    bool replaced = true;
    for (const std::string& path : m_downloadedFiles) {
        // A path listed twice was renamed or deleted in the first round, so its absence is no
        // failure.
        if (!exists(path))
            continue;
        const size_t point = path.rfind('.');
        const std::string target = point == std::string::npos ? path : path.substr(0, point);
        std::string bytes;
        // A file that is no XML document never replaces the user's.
        if (!readWhole(path, bytes, 64L << 20) || !IsXmlDocument(bytes)) {
            MXLOG_ERROR(logger(), "自定义信息管理: 下载的 %s 不是XML文件，原文件保留", target.c_str());
            std::remove(path.c_str());
            replaced = false;
            continue;
        }
        if (std::rename(path.c_str(), target.c_str()) != 0) { // replaces the old file in one step
            std::remove(path.c_str());
            replaced = false;
        }
    }
    return replaced;
}

bool CUserDataTransfer::readServerGroups()
{
    m_serverGroups.clear();
    return send(50631, {{"vc_customer_no", m_setup.customer}}, nullptr, m_listAnswer);
}

// An empty server list leaves the id file alone, although IdFileText would remove the section. A
// failed write is only logged and does not fail the transfer.
void CUserDataTransfer::writeIdFile()
{
    if (m_serverGroups.empty())
        return;
    std::string old;
    readWhole(m_setup.idFile, old, 16L << 20); // a missing file starts empty and is created
    if (!replaceFile(m_setup.idFile, IdFileText(old, m_setup.customer, m_serverGroups)))
        MXLOG_ERROR(logger(), "自定义信息管理: %s 无法写入", m_setup.idFile.c_str());
}

// Reads the server's groups, sorts the local names into new, renamed and kept, sends them as one
// list, reads the server again for the ids of new groups, then sends each group's codes by id. The
// sorting relies on the ids in the id file, which writeIdFile fills after a transfer's group list
// is known.
bool CUserDataTransfer::uploadGroups()
{
    if (!readServerGroups()) {
        m_status = kListQueryFailed;
        return false;
    }
    m_localGroups.clear();
    if (m_setup.watchLists)
        m_setup.watchLists->getGroupList(m_localGroups);
    m_idEntries.clear();
    std::vector<std::string> keys;
    if (ReadIniKeys(m_setup.customer.c_str(), keys, m_setup.idFile.c_str()))
        for (const std::string& key : keys) {
            int id = 0;
            ReadIniInt(m_setup.customer.c_str(), key.c_str(), &id, m_setup.idFile.c_str());
            m_idEntries[key] = id;
        }
    m_newGroups.clear();
    m_renamedGroups.clear();
    m_keptGroups.clear();
    for (const std::string& name : m_localGroups) {
        // With no groups on the server, each name is new. With stored ids the id decides: if the
        // file says A=7 and the server's 7 is B, A is a rename; if it is "a", A is kept; if 7 is
        // gone, A is new. Without stored ids only names are compared.
        if (m_serverGroups.empty()) {
            m_newGroups.push_back(name);
        } else if (!m_idEntries.empty()) {
            auto entry = m_idEntries.find(name);
            auto server = entry == m_idEntries.end() ? m_serverGroups.end() : m_serverGroups.find(entry->second);
            if (server == m_serverGroups.end())
                m_newGroups.push_back(name);
            else if (sameNoCase(server->second, name))
                m_keptGroups[server->first] = name;
            else
                m_renamedGroups[server->first] = name;
        } else {
            bool known = false;
            for (const auto& [id, serverName] : m_serverGroups)
                known = known || sameNoCase(serverName, name);
            if (!known)
                m_newGroups.push_back(name);
        }
    }
    // Id 0 stands for a group without one: new X, renamed A with id 7 and kept C with id 9 give
    // "0-X,7-A,9-C,".
    std::string list;
    for (const std::string& name : m_newGroups)
        list += "0-" + name + ",";
    for (const auto& [id, name] : m_renamedGroups)
        list += std::to_string(id) + "-" + name + ",";
    for (const auto& [id, name] : m_keptGroups)
        list += std::to_string(id) + "-" + name + ",";
    if (!list.empty() &&
        !send(50630, {{"l_action_in", "4"}, {"vc_customer_no", m_setup.customer}, {"vc_block_name", list}},
              nullptr, m_listAnswer))
        return false;
    if (!readServerGroups())
        return false;
    // One local name missing on the server ends the upload before the id file is touched or any
    // codes are sent.
    m_uploadedGroups.clear();
    bool found = true;
    for (const std::string& name : m_localGroups) {
        auto server = m_serverGroups.begin();
        while (server != m_serverGroups.end() && !sameNoCase(server->second, name))
            ++server;
        if (server == m_serverGroups.end())
            found = false;
        else
            m_uploadedGroups[server->first] = name;
    }
    if (!found)
        return false;
    // Written before the codes, so the ids are kept even if sending some codes fails.
    writeIdFile();
    // Each group's codes (50612); a saved group leaves the map, so an empty map is success.
    for (auto group = m_uploadedGroups.begin(); group != m_uploadedGroups.end();) {
        std::vector<common::CodeID> codes;
        if (m_setup.watchLists)
            m_setup.watchLists->getGroupStocks(group->second, codes);
        // erase returns the next iterator, so only a failed group needs the step forward; it stays
        // in the map while the others are still sent.
        if (send(50612,
                 {{"vc_customer_no", m_setup.customer},
                  {"vc_bk", std::to_string(group->first)},
                  {"vc_codes", GroupCodesText(codes)}},
                 nullptr, m_listAnswer))
            group = m_uploadedGroups.erase(group);
        else
            ++group;
    }
    return m_uploadedGroups.empty();
}

// Fetches the codes of all groups before changing local data: one failed request returns with the
// id file and watch lists untouched. After that, a group that cannot be stored makes the result
// false but does not undo the others.
bool CUserDataTransfer::downloadGroups()
{
    if (!readServerGroups()) {
        m_status = kListQueryFailed;
        return false;
    }
    m_downloadedGroups.clear();
    bool all = true;
    for (const auto& [id, name] : m_serverGroups) {
        // OnAnswer takes the group's name from this member. That works because send finishes one
        // group before the next is asked for.
        m_currentGroup = name;
        // send stands left of the && so that it runs even after an earlier failure; reversed, the
        // remaining groups would be skipped.
        all = send(50613, {{"c_query_type", "0"}, {"vc_customer_no", m_setup.customer}, {"vc_bk", std::to_string(id)}},
                   nullptr, m_listAnswer) &&
              all;
    }
    if (!all)
        return false;
    writeIdFile();
    // The server's groups join the user's watch lists: a missing group is made, and each
    // downloaded group's list replaces the local one of the same name.
    if (m_setup.watchLists)
        for (const SelfBlockCodeData& group : m_downloadedGroups) {
            if (!m_setup.watchLists->isGroupExist(group.name) && !m_setup.watchLists->addGroup(group.name).success)
                all = false;
            else if (!m_setup.watchLists->coverStockList(group.name, group.codes, true).success)
                all = false;
        }
    return all;
}

// Each case sets the flag its request passed to send. A null answer or an unlisted function number
// leaves the flag false, so send reports failure.
void CUserDataTransfer::OnAnswer(newsgrove::IInformationAnswer* answer, int functionNo)
{
    if (!answer)
        return;
    int length = 0;
    char* body = answer->GetBody(length);
    switch (functionNo) {
    case 50610:
        m_uploadAnswer = answer->ParseStatus(body, length) != 0;
        break;
    // Here and in 50613 an answer can only raise the flag, so one good answer is enough; in the
    // other cases the last answer decides.
    case 50611: {
        std::string path;
        if (answer->SaveFile(body, length, m_downloadFolder, path) != 0) {
            m_downloadedFiles.push_back(path);
            m_downloadAnswer = true;
        }
        break;
    }
    case 50612:
    case 50630:
        m_listAnswer = answer->ParseStatus(body, length) != 0;
        break;
    case 50613: {
        SelfBlockCodeData group;
        group.name = m_currentGroup;
        if (answer->ParseCodeList(body, length, group.codes) != 0) {
            m_downloadedGroups.push_back(std::move(group));
            m_listAnswer = true;
        }
        break;
    }
    case 50631:
        m_listAnswer = answer->ParseIdNameList(body, length, m_serverGroups) != 0;
        break;
    default:
        break;
    }
    // The buffer from GetBody is freed here, so a new case has to leave by break; a return would
    // leak it.
    delete[] body;
}

void CUserDataTransfer::Upload(int kinds)
{
    if (!Check(true, kinds))
        return;
    if ((kinds & Colors) != 0) {
        // Saving first brings the file up to the settings in memory, since uploadFile reads from
        // disk.
        if (m_setup.saveColors)
            m_setup.saveColors();
        if (!uploadFile(m_setup.colorFile))
            m_failures |= kColorsFailed;
    }
    if ((kinds & Marks) != 0) {
        if (m_setup.saveMarks)
            m_setup.saveMarks();
        if (!uploadFile(m_setup.markFile))
            m_failures |= kMarksFailed;
    }
    if ((kinds & Groups) != 0 && !uploadGroups())
        m_failures |= kGroupsFailed;
    summary(true, kinds);
}

void CUserDataTransfer::Download(int kinds)
{
    if (!Check(false, kinds))
        return;
    bool changed = false;
    if ((kinds & Colors) != 0) {
        if (!downloadFile("ZelColorUser", folderOf(m_setup.colorFile)))
            m_failures |= kColorsFailed;
        else if (m_setup.reloadColors) {
            // The new file must be in place before the reload reads it.
            if (!finishDownloads())
                m_failures |= kColorsFailed;
            m_setup.reloadColors();
            changed = true;
        }
    }
    if ((kinds & Marks) != 0) {
        if (!downloadFile("ZelCodeMarkUser", folderOf(m_setup.markFile)))
            m_failures |= kMarksFailed;
        else if (m_setup.reloadMarks) {
            if (!finishDownloads())
                m_failures |= kMarksFailed;
            m_setup.reloadMarks();
            changed = true;
        }
    }
    if (changed && m_setup.linkage)
        m_setup.linkage();
    if ((kinds & Groups) != 0 && !downloadGroups())
        m_failures |= kGroupsFailed;
    summary(false, kinds);
}

// Names failed kinds first, then the requested ones that succeeded. An upload of colours and
// groups (kinds 3) where only the groups fail (m_failures 1) gives "自选板块 上传失败! 颜色字体 上传成功". The
// table is needed because the kind bits 1, 2, 4 and the failure bits 1, 4, 8 do not match.
void CUserDataTransfer::summary(bool upload, int kinds)
{
    struct Word {
        int kind;
        uint32_t flag;
        const char* text;
    } const words[] = {{Colors, kColorsFailed, "颜色字体 "}, {Marks, kMarksFailed, "代码标记 "}, {Groups, kGroupsFailed, "自选板块 "}};
    bool any = false;
    for (const Word& word : words)
        if ((m_failures & word.flag) != 0) {
            m_result += word.text;
            any = true;
        }
    if (any)
        m_result += upload ? "上传失败! " : "下载失败！";
    any = false;
    for (const Word& word : words)
        if ((kinds & word.kind) != 0 && (m_failures & word.flag) == 0) {
            m_result += word.text;
            any = true;
        }
    if (any)
        m_result += upload ? "上传成功" : "下载成功！";
    if (m_setup.box) {
        if (m_result.empty())
            m_setup.box("文件传输失败！ ", MB_ICONWARNING);
        else
            m_setup.box(m_result, 0);
    }
}

} // namespace tools
