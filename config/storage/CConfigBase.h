// The section storage: three layers read as one (built-in default from the language library,
// the installed default file, the user overlay file). Reads look into the user overlay first;
// writes go into the user overlay, which copies from the defaults exactly the elements that
// change, with their ancestors. Key paths are XPath texts; settings are attributes.
#pragma once

#include "CMyXmlDocument.h"

#include <string>

enum ConfigLayer : int {
    LAYER_ALL = 0,
    LAYER_BUILTIN = 1,
    LAYER_DEFAULT_FILE = 2,
    LAYER_USER = 3,
};

class CConfigBase {
public:
    CConfigBase();
    virtual ~CConfigBase();
    CConfigBase(const CConfigBase&) = delete;
    CConfigBase& operator=(const CConfigBase&) = delete;

    virtual int Init(int resourceId, const std::string& defaultFile, const std::string& userFile,
                     int compressed);           // 0
    virtual int IsInit();                       // 1
    virtual int Close(int save);                // 2
    virtual void Save(const std::string& path); // 3
    virtual TiXmlNode* FindNodeByDouble(const std::string& path, const std::string& filterName,
                                        double filterValue, int layer); // 4
    virtual TiXmlNode* FindNodeByInt(const std::string& path, const std::string& filterName,
                                     int filterValue, int layer); // 5
    virtual TiXmlNode* FindNodeByString(const std::string& path, const std::string& filterName,
                                        const std::string& filterValue, int layer); // 6
    virtual TiXmlNode* FindNode(const std::string& path, int layer);                // 7
    virtual TiXmlNode* EnsureUserNode(const std::string& path, const std::string& filterName,
                                      const std::string& filterValue); // 8
    virtual TiXmlNode* AddUserNode(const std::string& path, const std::string& filterName,
                                   const std::string& filterValue); // 9
    virtual int RemoveUserNode(const std::string& path, const std::string& filterName,
                               const std::string& filterValue); // 10
    virtual int RemoveNode(TiXmlNode* node);                    // 11
    virtual TiXmlNode* GetBaseNode(int layer);                  // 12
    virtual int SetBaseNode(TiXmlNode* node, int layer);        // 13
    virtual int SetBaseNodeByPath(const std::string& path, const std::string& filterName,
                                  const std::string& filterValue, int layer); // 14
    virtual std::string GetText(const std::string& path, const std::string& filterName,
                                const std::string& filterValue, int layer); // 15
    virtual int SetText(const std::string& path, const std::string& value,
                        const std::string& filterName, const std::string& filterValue); // 16
    virtual int SetNodeText(TiXmlNode* node, const std::string& value);                 // 17
    virtual int GetInt(const std::string& path, const std::string& name, int defaultValue,
                       const std::string& filterName, const std::string& filterValue,
                       int layer); // 18
    virtual int SetInt(const std::string& path, const std::string& name, int value,
                       const std::string& filterName, const std::string& filterValue); // 19
    virtual int SetNodeInt(TiXmlNode* node, const std::string& name, int value);       // 20
    virtual double GetDouble(const std::string& path, const std::string& name, double defaultValue,
                             const std::string& filterName, const std::string& filterValue,
                             int layer); // 21
    virtual int SetDouble(const std::string& path, const std::string& name, double value,
                          const std::string& filterName, const std::string& filterValue); // 22
    virtual int SetNodeDouble(TiXmlNode* node, const std::string& name, double value);    // 23
    virtual std::string GetString(const std::string& path, const std::string& name,
                                  const std::string& defaultValue, const std::string& filterName,
                                  const std::string& filterValue, int layer); // 24
    virtual int SetString(const std::string& path, const std::string& name,
                          const std::string& value, const std::string& filterName,
                          const std::string& filterValue); // 25
    virtual int SetNodeString(TiXmlNode* node, const std::string& name,
                              const std::string& value); // 26

    // The document of layer 1, 2 or 3 when it is loaded, else null.
    CMyXmlDocument* GetDocument(int layer);

    // Convenience forms without filter, reading all layers.
    int GetInt(const std::string& path, const std::string& name, int defaultValue)
    {
        return GetInt(path, name, defaultValue, "", "", LAYER_ALL);
    }
    std::string GetString(const std::string& path, const std::string& name,
                          const std::string& defaultValue)
    {
        return GetString(path, name, defaultValue, "", "", LAYER_ALL);
    }

    // Where the user overlay is written.
    const std::string& UserFilePath() const { return m_userPath; }

    // The text a user overlay starts from when its file is missing or broken.
    static std::string UserTemplate();

    // Replaces a storage by a new one initialised from the same files. Discarding drops the
    // unsaved changes and marks the new user overlay modified (so the next save writes it in
    // this storage's form); keeping lets the old storage write its changes first. Returns the
    // new storage; the old one is deleted.
    enum class ReloadMode { Discarding, Keeping };
    static CConfigBase* Reload(CConfigBase* storage, ReloadMode mode);

protected:
    // Where the built-in layer comes from: the language library's XML resource of that id.
    // A plug-in with resources of its own answers from them.
    virtual int LoadBuiltinDocument(CMyXmlDocument& document, int resourceId);
    // The user overlay of a storage opened with a resource and no file names; empty keeps the
    // storage without one (writes are then refused).
    virtual std::string DefaultUserPath(int resourceId);

private:
    template <typename Read> void forEachLayer(int layer, Read&& read);
    CMyXmlDocument* layerDocument(int layer);
    TiXmlElement* userRoot();
    int copyIntoUser(TiXmlNode* newNode, const std::string& path, TiXmlNode* source,
                     const std::string& filterName, const std::string& filterValue);
    int writeAttribute(const std::string& path, const std::string& name, const std::string& value,
                       const std::string& filterName, const std::string& filterValue);
    TiXmlNode* sourceInDefaults(const std::string& path, const std::string& filterName,
                                const std::string& filterValue);
    void loadUserOverlay(const std::string& path);

    CMyXmlDocument m_builtin;
    CMyXmlDocument m_defaultFile;
    CMyXmlDocument m_user;
    int m_initialised = 0;
    int m_compressed = 0;
    std::string m_userPath;
    // The arguments of Init, for Reload.
    int m_resourceId = 0;
    std::string m_defaultFileArgument;
    std::string m_userFileArgument;
};
