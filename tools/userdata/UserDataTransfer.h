// The transfers of "自定义信息管理": the colour scheme, the code marks and the watch-list groups
// uploaded to the information centre and downloaded from it, over the information-core service.
// The dialog CUserDefinedInfoMgr shows it; this class holds its work without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "newsgrove/InformationCore.h"

class ISelfBlockManager;

namespace tools {

// Failure flags of a transfer.
inline constexpr uint32_t kGroupsFailed = 1, kColorsFailed = 4, kMarksFailed = 8;
inline constexpr int kUploadLimit = 65535; // bytes of one uploaded file

// One downloaded group: its name and constituents.
struct SelfBlockCodeData {
    std::string name;
    std::vector<common::CodeID> codes;
};

// The id file's text with the customer's section replaced by the groups (name=id lines); the
// other sections stay as they were. An empty map removes the section.
std::string IdFileText(const std::string& oldText, const std::string& section,
                       const std::map<int, std::string>& groups);
// The "market:code:kind," text of a group's codes.
std::string GroupCodesText(const std::vector<common::CodeID>& codes);
// Whether the bytes are one well-formed XML document, plain or in the configuration's packed
// form (a download replaces a file only then).
bool IsXmlDocument(const std::string& bytes);

struct UserDataSetup {
    newsgrove::IInformationCore* core = nullptr;
    // The sections' Save and Reload; an empty function: the section is not known.
    std::function<void()> saveColors, reloadColors, saveMarks, reloadMarks;
    std::function<int()> infoConnType; // empty: no communication section
    ISelfBlockManager* watchLists = nullptr;
    std::function<void()> linkage; // message 1005 to the main window
    std::string customer;
    std::string colorFile, markFile; // full paths of the local files
    std::string idFile;              // full path of "BlockNameToID.fi"
    std::function<void()> started; // the checks passed and the transfer begins
    // A message box: text, MB_ICON* (0: none); the caption is "提示".
    std::function<void(const std::string& text, unsigned icon)> box;
};

class CUserDataTransfer : public newsgrove::IInformationCallBack {
public:
    enum Kind { Groups = 1, Colors = 2, Marks = 4 };

    explicit CUserDataTransfer(UserDataSetup setup) : m_setup(std::move(setup)) {}

    // The checks; true when the transfer may start (a failed one showed its message).
    bool Check(bool upload, int kinds);
    // The whole transfer of the checked kinds (checks included); the summary goes to the box.
    void Upload(int kinds);
    void Download(int kinds);

    void OnAnswer(newsgrove::IInformationAnswer* answer, int functionNo) override;

    const std::string& Status() const { return m_status; }
    const std::string& Result() const { return m_result; }
    uint32_t Failures() const { return m_failures; }
    const std::vector<SelfBlockCodeData>& DownloadedGroups() const { return m_downloadedGroups; }

private:
    bool uploadFile(const std::string& path);
    bool downloadFile(const std::string& saveName, const std::string& folder);
    bool finishDownloads();
    bool readServerGroups();
    bool uploadGroups();
    bool downloadGroups();
    bool send(int functionNo, const std::vector<std::pair<const char*, std::string>>& texts,
              const std::string* raw, bool& flag);
    void writeIdFile();
    void summary(bool upload, int kinds);

    UserDataSetup m_setup;
    std::string m_status, m_result;
    uint32_t m_failures = 0;
    bool m_uploadAnswer = false, m_downloadAnswer = false, m_listAnswer = false;
    std::string m_downloadFolder, m_currentGroup;
    std::vector<std::string> m_downloadedFiles, m_localGroups, m_newGroups;
    std::map<int, std::string> m_renamedGroups, m_keptGroups, m_serverGroups, m_uploadedGroups;
    std::map<std::string, int> m_idEntries;
    std::vector<SelfBlockCodeData> m_downloadedGroups;
};

} // namespace tools
