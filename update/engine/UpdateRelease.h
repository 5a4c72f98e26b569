// UpdateReleaseBase: the publishing tool's engine. From a folder holding a whole installation it
// makes, in a release folder, what an update server serves: every file under its stored name
// (packed when large), the manifest update.xml with each file's CRC-32 and SHA-256, the flag
// file update_flag.xml, and the detached Ed25519 signatures of both (".sig"). The parameters
// are kept in config.xml beside the tool; the private key file is a parameter, never kept there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

struct RELEASE_PARAM {
    std::string releaseDir;
    std::string srcDir;
    std::string version;
    std::string autorun;
    int updateType = 0;
    int zipThreshold = 0; // kilobytes
    std::string exName;
    std::vector<std::string> scripts;
    std::vector<std::string> deletes;
    std::vector<std::string> filters;
    std::string date;
    std::string privateKeyFile; // PEM Ed25519 key that signs the manifest and the flag file
};

struct ReturnResult {
    int success = 0;
    std::string message;
};

class UpdateReleaseBase {
public:
    // configPath: the tool's config.xml (default: beside the running program).
    explicit UpdateReleaseBase(std::string configPath = {});
    virtual ~UpdateReleaseBase() = default;

    void init();
    void uninit() {}
    void setReleaseParam(const RELEASE_PARAM& param) { m_param = param; }
    RELEASE_PARAM getReleaseParam() const { return m_param; }
    ReturnResult doRelease();

    // Public for the tests: the rules of the steps.
    ReturnResult CheckParam();
    bool ShouldFilter(const std::string& rel, const std::string& name) const;
    static std::string storedName(const std::string& name, bool compressed, const std::string& stamp,
                                  const std::string& exName);
    bool SaveConfig();
    void ReadConfig();
    // The parameters of a config.xml document's root.
    void ReadConfigFrom(const TiXmlElement* root);

private:
    struct Record {
        std::string name, rel, storedName, storedRel;
        uint64_t size = 0;
        int compressed = 0;
        uint32_t checksum = 0;
        std::string sha256;
    };
    void PrepairFiles(const std::string& source, const std::string& work, const std::vector<std::string>& components);
    bool CopyFiles(const std::string& source, const std::string& work);
    void ChecksumFiles(const std::string& work);
    bool ZipFiles(const std::string& work);
    bool CalcFiles(const std::string& work);
    bool WriteXml(const std::string& work);
    bool CopyDir(const std::string& from, const std::string& to);
    ReturnResult writeFlagFile();

    std::string m_configPath;
    RELEASE_PARAM m_param;
    std::vector<Record> m_records;
};
