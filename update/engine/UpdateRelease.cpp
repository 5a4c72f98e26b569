/*
 * Turns an installation folder into a signed release in one run of doRelease. The steps share
 * m_records: PrepairFiles fills it by walking the source, CopyFiles puts the files under their
 * stored names in a work folder, and the later steps handle those copies until WriteXml lists
 * them. The step order carries meaning, since hashes are taken before packing and sizes after it.
 * The finished work folder is then laid over the release folder, and the flag file naming the new
 * version is written last. Parameters come from config.xml or the caller and are checked before
 * anything is written.
 */
#include "UpdateRelease.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "EncryptXMLDoc.h"
#include "FileCheck.h"
#include "UpdateHelper.h"
#include "common/Convert.h"
#include "common/FilePath.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSigningFailed = "签名升级清单时发生错误。";

// Paths are GBK in memory and UTF-8 on disk. If the conversion yields nothing, the bytes are used
// unchanged, so a path is not silently turned into an empty one.
fs::path onDisk(const std::string& path)
{
    std::string utf8 = Convert::gbk_2_utf8(path);
    return fs::path(utf8.empty() ? path : utf8);
}

std::string fromDisk(const fs::path& path)
{
    std::string gbk = Convert::utf8_2_gbk(path.string());
    return gbk.empty() ? path.string() : gbk;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The search resumes behind the inserted text, so replacing "P" with "PP" does not find its own
// output and loop. from must not be empty, because an empty text matches at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// The result must be non-empty and fit in 64 bytes with its terminator, since strftime's return
// value is not looked at. The formats used here give 10 and 15 characters.
std::string localStamp(const char* format)
{
    char text[64];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

UpdateReleaseBase::UpdateReleaseBase(std::string configPath) : m_configPath(std::move(configPath))
{
    if (m_configPath.empty())
        m_configPath = IFilePath::instance()->GetFolder(IFilePath::FOLDER_BIN) + "/config.xml";
}

// ReadConfig leaves the date alone, so the one set here survives it. setReleaseParam replaces the
// whole parameter set, date included, so a caller should start from getReleaseParam to keep it.
void UpdateReleaseBase::init()
{
    m_param.date = localStamp("%Y-%m-%d");
    ReadConfig();
}

// Returns the first rule broken, with success 0 and a message for the user. Passing also changes
// m_param: the suffix loses its dots, which storedName relies on.
ReturnResult UpdateReleaseBase::CheckParam()
{
    const RELEASE_PARAM& p = m_param;
    if (p.releaseDir.empty())
        return {0, "发布目录不能为空。"};
    if (p.srcDir.empty())
        return {0, "源目录不能为空。"};
    if (p.exName.empty())
        return {0, "后缀名不能为空。"};
    if (lower(p.releaseDir) == lower(p.srcDir))
        return {0, "源目录必须发布目录不同。"};
    std::vector<std::string> parts;
    bool versionOk = CUpdateHelper::SplitParam(p.version.c_str(), parts, '.') == 4;
    // The search for '-' is needed beside the sign test: "-0" converts to 0 and would otherwise
    // pass.
    for (const std::string& part : parts)
        if (std::atoi(part.c_str()) < 0 || part.find('-') != std::string::npos)
            versionOk = false;
    if (!versionOk)
        return {0, "版本号必须为\"x.x.x.x\"格式，其中\"x\"为正整数。"};
    if (p.autorun.empty())
        return {0, "Auto Run字段不能为空。"};
    if (p.zipThreshold < 0)
        return {0, "压缩阈值必须为0或正整数。"};
    // ".zip" becomes "zip", because storedName puts its own dot in front of the suffix.
    m_param.exName.erase(std::remove(m_param.exName.begin(), m_param.exName.end(), '.'), m_param.exName.end());
    return {1, "成功"};
}

// Builds the name a file has on the server: name, ".lzma" if packed, time stamp, suffix. "My
// Pic.dll", packed, with stamp ".20300102030405" and suffix "zip" becomes
// "MyPSPPic.dll.lzma.20300102030405.zip".
std::string UpdateReleaseBase::storedName(const std::string& name, bool compressed, const std::string& stamp,
                                          const std::string& exName)
{
    std::string stored = name + (compressed ? ".lzma" : "") + stamp;
    if (!exName.empty())
        stored += "." + exName;
    // P is the escape letter, so it must be doubled before spaces become "PS". In the other order
    // the P of each "PS" would be doubled too, and a space could no longer be told from a real P
    // followed by S.
    return replaceAll(replaceAll(stored, "P", "PP"), " ", "PS");
}

// A filter names one whole file path relative to the source; there are no wildcards and a folder
// name does not cover its contents. Case, slash direction and one leading slash are ignored, so
// "\Bin\Log.txt" matches rel "bin/" with name "log.txt".
bool UpdateReleaseBase::ShouldFilter(const std::string& rel, const std::string& name) const
{
    auto normal = [](std::string text) {
        for (char& c : text)
            if (c == '\\')
                c = '/';
        if (!text.empty() && text[0] == '/')
            text.erase(0, 1);
        return lower(text);
    };
    const std::string text = normal(rel + name);
    for (const std::string& filter : m_param.filters)
        if (normal(filter) == text)
            return true;
    return false;
}

// Walks one source folder, recursing with components as the path so far, and appends a record for
// each file to be published. It only plans: nothing is copied here, and checksum, sha256 and size
// stay unset until the later steps.
void UpdateReleaseBase::PrepairFiles(const std::string& source, const std::string& work,
                                     const std::vector<std::string>& components)
{
    std::string rel;
    for (const std::string& c : components)
        rel += (rel.empty() ? "" : "/") + c;
    // For the source folder itself rel is "/", not empty; below it rel looks like "bin/plugins/".
    // The test for the top level further down depends on this.
    rel += "/";
    std::string folder = source;
    for (const std::string& c : components)
        folder += "/" + c;
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(onDisk(folder), error))
        entries.push_back(entry);
    // Directory iteration has no defined order; sorting keeps the order of the manifest entries
    // stable between runs.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    const std::string stamp = localStamp(".%Y%m%d%H%M%S");
    for (const fs::directory_entry& entry : entries) {
        const std::string name = fromDisk(entry.path().filename());
        const std::string low = lower(name);
        if (entry.is_directory(error)) {
            // Only an updatetemp directly under the source is skipped; one deeper down is walked
            // like any other folder.
            if (rel == "/" && low == "updatetemp")
                continue;
            std::vector<std::string> deeper = components;
            deeper.push_back(name);
            PrepairFiles(source, work, deeper);
            continue;
        }
        if (!entry.is_regular_file(error))
            continue;
        // The installation's own manifest is not published as a file. An update.xml elsewhere is
        // no clash with the new manifest, since its stored name carries the stamp.
        if (lower(rel) == "system/kwoconfig/" && low == "update.xml")
            continue;
        if (ShouldFilter(rel, name))
            continue;
        Record record;
        record.name = name;
        record.rel = rel;
        uint64_t size = entry.file_size(error);
        // The threshold is in kilobytes and inclusive: with 100, a file of 102400 bytes is packed
        // and one of 102399 is not. With 0 every file is packed, even an empty one.
        record.compressed = size >= uint64_t(m_param.zipThreshold) * 1024 ? 1 : 0;
        record.storedName = storedName(name, record.compressed, stamp, m_param.exName);
        record.storedRel = replaceAll(replaceAll(rel, "P", "PP"), " ", "PS");
        m_records.push_back(record);
    }
}

bool UpdateReleaseBase::CopyFiles(const std::string& source, const std::string& work)
{
    for (const Record& r : m_records) {
        CUpdateHelper::CheckPath(work + "/" + r.storedRel);
        std::error_code error;
        fs::copy_file(onDisk(source + "/" + r.rel + r.name), onDisk(work + "/" + r.storedRel + r.storedName),
                      fs::copy_options::overwrite_existing, error);
        if (error)
            return false;
    }
    return true;
}

// Hashes the copies while they are still unpacked, so both values describe the original content.
// It must run before ZipFiles, which puts packed bytes under the same names.
void UpdateReleaseBase::ChecksumFiles(const std::string& work)
{
    CFileCRC32 crc;
    for (Record& r : m_records) {
        const std::string file = work + "/" + r.storedRel + r.storedName;
        r.checksum = crc.GetFileCRC32(file);
        r.sha256 = refreshkit::fileSha256(file);
    }
}

// Packs each marked copy in place: the plain file moves aside to ".orig" and the packed one takes
// over its stored name, so the records need no change.
bool UpdateReleaseBase::ZipFiles(const std::string& work)
{
    for (const Record& r : m_records) {
        if (!r.compressed)
            continue;
        const std::string file = work + "/" + r.storedRel + r.storedName;
        std::error_code error;
        fs::rename(onDisk(file), onDisk(file + ".orig"), error);
        if (error || !refreshkit::lzmaPack(file + ".orig", file) || !refreshkit::fileExists(file))
            return false;
        // CopyDir takes everything in the work folder, so a leftover ".orig" would end up in the
        // release.
        refreshkit::removeFile(file + ".orig");
    }
    return true;
}

// Runs after ZipFiles, so size is that of the file as served: for a packed file it is the packed
// size, while the hashes belong to the unpacked content.
bool UpdateReleaseBase::CalcFiles(const std::string& work)
{
    for (Record& r : m_records) {
        unsigned long long size = 0;
        if (!refreshkit::fileSize(work + "/" + r.storedRel + r.storedName, size))
            return false;
        r.size = size;
    }
    return true;
}

// Each entry pairs the install location (name, path) with the server location (servername,
// serverpath). Files at the top of the installation get the path "/".
bool UpdateReleaseBase::WriteXml(const std::string& work)
{
    const std::string path = work + "/update.xml";
    refreshkit::removeFile(path);
    CEncryptXMLDoc document;
    TiXmlElement* root = document.CreateRoot("files");
    document.SetNodeAttrString(root, "sysversion", refreshkit::publishingVer(m_param.version));
    document.SetNodeAttrString(root, "version", m_param.version);
    document.SetNodeAttrString(root, "autorun", m_param.autorun);
    document.SetNodeAttrString(root, "date", m_param.date);
    for (const Record& r : m_records) {
        TiXmlElement* file = document.AddChildNode(root, "file");
        document.SetNodeAttrString(file, "name", r.name);
        document.SetNodeAttrString(file, "path", r.rel);
        document.SetNodeAttrString(file, "checksum", refreshkit::crcText(r.checksum));
        document.SetNodeAttrString(file, "sha256", r.sha256);
        document.SetNodeAttrString(file, "size", std::to_string(r.size));
        document.SetNodeAttrString(file, "servername", r.storedName);
        document.SetNodeAttrString(file, "serverpath", r.storedRel);
        document.SetNodeAttrString(file, "compressed", r.compressed ? "1" : "0");
    }
    auto items = [&](const std::vector<std::string>& list, const char* element) {
        for (const std::string& item : list) {
            std::string name, folder;
            CUpdateHelper::sliceFilePath(item, name, folder);
            TiXmlElement* e = document.AddChildNode(root, element);
            document.SetNodeAttrString(e, "file", name);
            document.SetNodeAttrString(e, "path", folder);
        }
    };
    items(m_param.scripts, "exec");
    items(m_param.deletes, "delete");
    return document.SaveFile(path, 0);
}

// Merges into the target: files of the same name are overwritten, and others, such as those of
// earlier releases, stay.
bool UpdateReleaseBase::CopyDir(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::create_directories(onDisk(to), error);
    fs::copy(onDisk(from), onDisk(to), fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return !error;
}

// Edits an existing flag file rather than rebuilding it, so attributes of last_version other than
// the three set here are kept.
ReturnResult UpdateReleaseBase::writeFlagFile()
{
    const std::string path = m_param.releaseDir + "/update_flag.xml";
    TiXmlDocument document;
    std::string bytes;
    if (IFilePath::instance()->ReadFileText(path, bytes))
        document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* flag = document.FirstChildElement("last_version");
    if (!flag)
        flag = document.InsertEndChild(TiXmlElement("last_version"))->ToElement();
    flag->SetAttribute("version", m_param.version.c_str());
    flag->SetAttribute("ver", refreshkit::publishingVer(m_param.version).c_str());
    flag->SetAttribute("update_type", m_param.updateType);
    // The file begins with "<last_version": the probes take a server only then, so no
    // declaration goes in front.
    TiXmlPrinter printer;
    flag->Accept(&printer);
    std::ofstream out(onDisk(path), std::ios::binary | std::ios::trunc);
    out << printer.CStr();
    // Closing first flushes the stream, so the test below also catches a late write error, and
    // signFile reads the complete file.
    out.close();
    if (!out)
        return {0, "写入旗标文件失败。"};
    if (!refreshkit::signFile(path, m_param.privateKeyFile))
        return {0, kSigningFailed};
    return {1, "成功"};
}

// Runs the whole release and stops at the first failing step. A failure before CopyDir leaves the
// release folder's served files as they were; the work folder remains and is cleared by the next
// run.
ReturnResult UpdateReleaseBase::doRelease()
{
    ReturnResult checked = CheckParam();
    if (!checked.success)
        return checked;
    SaveConfig();
    CUpdateHelper::CheckPath(m_param.releaseDir);
    const std::string work = m_param.releaseDir + "/_release_temp_dir_";
    CUpdateHelper::RemoveDir(work);
    // The same object can release more than once; without this the files of the previous run would
    // be listed again.
    m_records.clear();
    PrepairFiles(m_param.srcDir, work, {});
    if (!CopyFiles(m_param.srcDir, work))
        return {0, "拷贝临时文件时发生错误。"};
    ChecksumFiles(work);
    if (!ZipFiles(work))
        return {0, "压缩文件时发生错误，可能丢失了\"lzma.exe\"程序。"};
    if (!CalcFiles(work))
        return {0, "计算文件大小时发生错误。"};
    if (!WriteXml(work))
        return {0, "写入清单文件发生错误。"};
    // The signature covers the exact bytes of update.xml, so nothing may change the manifest after
    // this point.
    if (!refreshkit::signFile(work + "/update.xml", m_param.privateKeyFile))
        return {0, kSigningFailed};
    if (!CopyDir(work, m_param.releaseDir))
        return {0, "拷贝文件时出错。"};
    CUpdateHelper::RemoveDir(work);
    // The flag announces the version, so it comes after the files and manifest are in place.
    return writeFlagFile();
}

// The update type, the date and the private key file are not written, so they have to be set again
// for each session.
bool UpdateReleaseBase::SaveConfig()
{
    refreshkit::removeFile(m_configPath);
    CEncryptXMLDoc document;
    TiXmlElement* root = document.CreateRoot("UiData");
    auto value = [&](const char* name, const std::string& text) {
        document.SetNodeAttrString(document.AddChildNode(root, name), "value", text);
    };
    value("ReleaseDir", m_param.releaseDir);
    value("SrcDir", m_param.srcDir);
    value("Version", m_param.version);
    value("Autorun", m_param.autorun);
    value("Zip", std::to_string(m_param.zipThreshold));
    value("ExName", m_param.exName);
    auto list = [&](const char* name, const std::vector<std::string>& items) {
        TiXmlElement* group = document.AddChildNode(root, name);
        for (const std::string& item : items)
            document.SetNodeAttrString(document.AddChildNode(group, "Item"), "path", item);
    };
    list("Filter", m_param.filters);
    list("Script", m_param.scripts);
    list("DeleteFile", m_param.deletes);
    return document.SaveFile(m_configPath, 0);
}

void UpdateReleaseBase::ReadConfig()
{
    CEncryptXMLDoc document;
    if (!document.LoadFromFile(m_configPath, 0) || !document.GetRoot()) {
        // CheckParam refuses an empty suffix, so a first run without a readable config starts with
        // a usable one.
        m_param.exName = "zip";
        return;
    }
    ReadConfigFrom(document.GetRoot());
}

// Elements that are absent leave their field untouched. A list group that is present replaces the
// whole list, even when it holds no items.
void UpdateReleaseBase::ReadConfigFrom(const TiXmlElement* root)
{
    auto value = [&](const char* name, std::string& field) {
        if (const TiXmlElement* e = root->FirstChildElement(name))
            field = XmlHelper::GetNodeAttrString(e, "value");
    };
    value("ReleaseDir", m_param.releaseDir);
    value("SrcDir", m_param.srcDir);
    value("Version", m_param.version);
    value("Autorun", m_param.autorun);
    value("ExName", m_param.exName);
    if (const TiXmlElement* e = root->FirstChildElement("Zip"))
        m_param.zipThreshold = std::atoi(XmlHelper::GetNodeAttrString(e, "value").c_str());
    auto list = [&](const char* name, std::vector<std::string>& items) {
        const TiXmlElement* group = root->FirstChildElement(name);
        if (!group)
            return;
        items.clear();
        for (const TiXmlElement* item = group->FirstChildElement("Item"); item;
             item = item->NextSiblingElement("Item")) {
            std::string path = XmlHelper::GetNodeAttrString(item, "path");
            // trim only decides whether the entry is blank; the path is kept with its spaces.
            if (!trim(path).empty())
                items.push_back(path);
        }
    };
    list("Filter", m_param.filters);
    list("Script", m_param.scripts);
    list("DeleteFile", m_param.deletes);
}
