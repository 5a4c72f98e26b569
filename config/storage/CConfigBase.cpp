/*
 * Answers settings from three XML documents and gathers changes in one of them, m_user. Init must
 * run first: it loads the built-in and default-file documents, works out the path of the user file
 * and hands it to loadUserOverlay. Reads walk the layers through forEachLayer until one answers.
 * Writes by path change the overlay's own node or let copyIntoUser rebuild the needed branch
 * there, and leave a modified mark on m_user. That mark decides whether Save, also called by Close
 * and the destructor, writes the file whose path m_user carries as its Value.
 */
#include "CConfigBase.h"

#include "../PrefstoreLog.h"
#include "lang/ILexipack.h"
#include "platform/sys/FileSystem.h"
#include "platform/winctrl.h"
#include "util/AppFolder.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>

using prefstore::logger;

namespace {

// The position of the last "/" of a key path that lies outside predicates and literals.
size_t lastStepSeparator(const std::string& path)
{
    // npos stays the answer for a path without a separator. For //a/b[@n="x/y"] the result is 3:
    // the slash inside the literal is skipped, and the one before b is the last that counts.
    size_t last = std::string::npos;
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // Inside a literal nothing but the same quote character matters, so brackets, slashes and
        // the other kind of quote in a value do not disturb depth or last.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '/' && depth == 0) {
            last = i;
        }
    }
    return last;
}

// An element name that TinyXML can print back as the same element.
bool isPlainElementName(const std::string& name)
{
    // AddUserNode builds an element from the tail of a key path, so anything that is still path
    // syntax has to be refused here: item_1 passes, while a/b, a[@n] and an empty name do not.
    if (name.empty())
        return false;
    for (unsigned char c : name) {
        // Bytes from 0x80 up, as in Chinese names, are let through without a test; the character
        // classes below judge ASCII alone.
        if (c >= 0x80)
            continue;
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.'))
            return false;
    }
    // A first character that is a digit, a hyphen or a dot is not allowed in an XML name, so 1item
    // and -item fail although their characters pass the loop.
    return !std::isdigit(static_cast<unsigned char>(name[0])) && name[0] != '-' && name[0] != '.';
}

// The list a user file holds, as the user knows it.
std::string userListName(const std::string& path)
{
    // The lower-cased copy serves the comparison with the table, so ZelColorUser.xml still finds
    // its entry; the fallback at the end takes the file name afresh and shows it in its own
    // spelling.
    std::string name = platform::sys::fromFsPath(platform::sys::toFsPath(path).filename());
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const struct {
        const char* file;
        const char* list;
    } lists[] = {
        {"formulaindexuser.xml", "用户公式"},
        {"zelsystemuser.xml", "系统设置和预警条件"},
        {"techklineuser.xml", "K线图设置和画线"},
        {"zelcoloruser.xml", "配色方案"},
    };
    for (const auto& entry : lists)
        if (name == entry.file)
            return entry.list;
    return "设置文件 " + platform::sys::fromFsPath(platform::sys::toFsPath(path).filename());
}

// Tells the user once (the file is gone from its place afterwards) which list starts empty and
// where the damaged copy lies.
// What settleSaveLeftovers did beside a file of the given kind ("用户配置文件"), in the log.
void logSettled(const char* kind, const std::string& path, const platform::sys::SettledLeftovers& settled)
{
    if (!settled.taken.empty())
        MXLOG_ERROR(logger(), "%s %s 不存在，采用其未完成改名的保存 %s", kind, path.c_str(), settled.taken.c_str());
    if (!settled.setAside.empty())
        MXLOG_ERROR(logger(), "%s %s 不存在，其未完成的保存无法读取，已另存为 %s", kind, path.c_str(),
                    settled.setAside.c_str());
    if (settled.removed)
        MXLOG_ERROR(logger(), "%s %s 旁有 %d 个未完成保存的临时文件，已删除", kind, path.c_str(), settled.removed);
}

// The message box holds up the calling thread until the user closes it, so loading goes on after
// the answer. The error decides between the two texts: with a copy made, the user learns its
// place; without one, that the changes of this run will not reach the file.
void tellSetAside(const std::string& path, const std::string& aside, const std::error_code& error)
{
    const std::string list = userListName(path);
    std::string text = list + "的文件已损坏，无法读取：\n" + path + "\n\n";
    if (!error)
        text += "损坏的文件已另存为：\n" + aside + "\n\n本次以空白的" + list + "启动。";
    else
        text += "损坏的文件无法另存（" + platform::sys::systemErrorText(error.value()) +
                "），原文件保持不动；本次以空白的" + list + "启动，所做的修改不会写入该文件。";
    ::MessageBox(nullptr, text.c_str(), "提示", MB_OK | MB_ICONWARNING);
}

// The overload with an error code does not throw when the look-up fails; such a failure reads as
// "not there".
bool fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(platform::sys::toFsPath(path), error);
}

} // namespace

// The result is a GB2312 declaration and one empty element named root, 56 characters, well inside
// the buffer. The overlay needs this element because userRoot hands it out as the place where
// copied branches and new nodes are hung.
std::string CConfigBase::UserTemplate()
{
    static const char* format = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n\t<%s>\n\t</%s>";
    char text[128];
    std::snprintf(text, sizeof text, format, "root", "root");
    return text;
}

CConfigBase::CConfigBase()
{
    // The first storage fetches the language library (kept for the process).
    prefstore::languageLibrary();
}

// Pending changes are written here at the latest. During destruction the virtual call resolves to
// CConfigBase::Save, so an override in a derived class does not take part.
CConfigBase::~CConfigBase()
{
    if (m_user.IsLoaded() && m_user.IsModified())
        Save("");
    for (CMyXmlDocument* document : {&m_builtin, &m_defaultFile, &m_user})
        if (document->IsLoaded())
            document->Unload();
}

// Fills the layers and returns 1 whenever there is a user path, whatever became of the defaults.
// Without one, the result is that of the last default load: the default file if it was named, else
// the resource. The virtual hooks LoadBuiltinDocument and DefaultUserPath are called from here and
// not from the constructor, where a derived class could not yet answer.
int CConfigBase::Init(int resourceId, const std::string& defaultFile, const std::string& userFile,
                      int compressed)
{
    // Set before any loading, so IsInit tells that Init was called, not that a document was read.
    m_initialised = 1;
    m_compressed = compressed;
    m_resourceId = resourceId;
    // Both names are kept as passed, not as resolved below, so that Reload goes through the same
    // derivation again.
    m_defaultFileArgument = defaultFile;
    m_userFileArgument = userFile;
    int lastDefault = 0;
    if (resourceId != 0) {
        lastDefault = LoadBuiltinDocument(m_builtin, resourceId);
        // Without a default file the resource also fills layer 2, so a caller asking for that
        // layer alone still gets the defaults.
        if (defaultFile.empty())
            lastDefault = LoadBuiltinDocument(m_defaultFile, resourceId);
    }
    if (!defaultFile.empty()) {
        // A default file the program rewrites (the guide settings) may have left temporaries of
        // a save cut off before its rename: a whole one beside a missing file is taken.
        const platform::sys::SettledLeftovers settled =
            platform::sys::settleSaveLeftovers(defaultFile, [compressed](const std::string& temporary) {
                // A separate document tries the temporary, so a broken one leaves m_defaultFile
                // untouched.
                CMyXmlDocument probe;
                return probe.LoadFromFile(temporary, compressed) != 0;
            });
        logSettled("配置文件", defaultFile, settled);
        lastDefault = m_defaultFile.LoadFromFile(defaultFile, compressed);
        // A missing default file is normal (the built-in layer answers); one that is there
        // but unreadable is worth a line for whoever installed it.
        if (!lastDefault && fileExists(defaultFile))
            MXLOG_ERROR(logger(), "默认配置文件 %s 无法读取或解析 (%s)，只用内置配置",
                        defaultFile.c_str(), m_defaultFile.ErrorDesc());
    }

    std::string userPath = userFile;
    // A user file that was not named is derived from the default file: cfg/a.xml gives
    // cfg/aUser.xml. A dot counts as the start of an extension just when it follows the last
    // slash, so cfg.d/a gives cfg.d/aUser.xml and the folder name is not cut.
    if (userPath.empty() && !defaultFile.empty()) {
        const size_t slash = defaultFile.find_last_of("/\\");
        const size_t dot = defaultFile.rfind('.');
        const bool hasExtension =
            dot != std::string::npos && (slash == std::string::npos || dot > slash);
        userPath = (hasExtension ? defaultFile.substr(0, dot) : defaultFile) + "User.xml";
    } else if (userPath.empty() && resourceId != 0) {
        userPath = DefaultUserPath(resourceId);
    }
    if (userPath.empty())
        return lastDefault;
    // A non-empty m_userPath is what lets userRoot create an overlay, so it is set before the
    // overlay is loaded.
    m_userPath = userPath;
    loadUserOverlay(userPath);
    return 1;
}

// A packed resource fails the plain attempt first, which leaves an error line in the log even when
// the second attempt succeeds.
int CConfigBase::LoadBuiltinDocument(CMyXmlDocument& document, int resourceId)
{
    // Plain first, then the packed form a resource may be stored in.
    return document.LoadFromResource(resourceId) || document.LoadFromResource(resourceId, 1);
}

// Uses the library's text for the resource id as a file name: Abc.xml loses its extension and
// becomes AbcUser.xml in the folder below the application. With no text, id 205 gives 205User.xml.
std::string CConfigBase::DefaultUserPath(int resourceId)
{
    ILexipack* library = prefstore::languageLibrary();
    std::string name = library ? library->GetText(static_cast<UINT>(resourceId)) : "";
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // Without a name every such storage would share one "User.xml"; the id keeps them apart.
    if (name.empty())
        name = std::to_string(resourceId);
    return GetAppDir() + "system/kwoconfig/" + name + "User.xml";
}

// Leaves m_user parsed in each case: from the file, from a completed temporary, or from the blank
// template. The order matters, since settling acts differently beside a file that is there and in
// place of one that is missing.
void CConfigBase::loadUserOverlay(const std::string& path)
{
    // What saves cut off before their rename left: removed beside a whole file; where the file
    // is missing (its first save, or a damaged one kept aside), its newest temporary is taken
    // when it reads whole, else kept and named. Answers whether a temporary became the file.
    const auto settle = [this, &path] {
        const int compressed = m_compressed;
        const platform::sys::SettledLeftovers settled =
            platform::sys::settleSaveLeftovers(path, [compressed](const std::string& temporary) {
                CMyXmlDocument probe;
                return probe.LoadFromFile(temporary, compressed) != 0;
            });
        logSettled("用户配置文件", path, settled);
        // A leftover that was kept aside holds changes the user made, so besides the log line the
        // user is told where they lie.
        if (!settled.setAside.empty()) {
            const std::string list = userListName(path);
            const std::string text = list + "的文件的一次保存没有完成，保存的内容无法读取：\n" + path +
                                     "\n\n未完成的内容已另存为：\n" + settled.setAside + "\n\n本次以空白的" +
                                     list + "启动。";
            ::MessageBox(nullptr, text.c_str(), "提示", MB_OK | MB_ICONWARNING);
        }
        return !settled.taken.empty();
    };
    // With the file missing, a whole temporary has to take its place before the load below, or the
    // load would find nothing and the user would start blank.
    if (!fileExists(path))
        settle();
    // The leftovers are cleared after the file has proved readable; before that, one of them might
    // be the sole good copy.
    if (m_user.LoadFromFile(path, m_compressed)) {
        settle();
        return;
    }
    if (fileExists(path)) {
        // The user's file is there but unreadable: keep it aside before the template takes its
        // place, so the next save cannot overwrite what the user had.
        std::error_code error;
        const std::string aside = platform::sys::keepDamagedFile(path, error);
        if (error)
            MXLOG_ERROR(logger(), "用户配置文件损坏 %s，无法另存为 %s (%s)；以空白配置启动",
                        path.c_str(), aside.c_str(), error.message().c_str());
        else
            MXLOG_ERROR(logger(), "用户配置文件损坏 %s，已另存为 %s；以空白配置启动", path.c_str(),
                        aside.c_str());
        // The user is told before the overlay is replaced, and in both cases: the error passed on
        // selects the wording.
        tellSetAside(path, aside, error);
        if (error) {
            // Without a copy the user's file is never overwritten: this overlay is bound to no
            // file, so its saves write nothing (the changes of this run stay in memory).
            m_user.ParseText(UserTemplate());
            m_user.SetValue("");
            m_user.SetModified(0);
            return;
        }
        // A save cut off before its rename may hold a whole later copy.
        if (settle() && m_user.LoadFromFile(path, m_compressed))
            return;
    }
    // The blank overlay carries the path but no modified mark, so no file is created until
    // something is changed.
    m_user.ParseText(UserTemplate());
    m_user.SetValue(path.c_str());
    m_user.SetModified(0);
}

int CConfigBase::IsInit()
{
    return m_initialised;
}

// The Init arguments are copied first because they are members of the storage that is deleted. The
// old storage must be gone before the new one reads: in Keeping mode its destructor writes the
// pending changes to the file that Init then loads. A null storage gives null, and the pointer
// passed in is invalid afterwards.
CConfigBase* CConfigBase::Reload(CConfigBase* storage, ReloadMode mode)
{
    if (!storage)
        return nullptr;
    const int resourceId = storage->m_resourceId;
    const std::string defaultFile = storage->m_defaultFileArgument;
    const std::string userFile = storage->m_userFileArgument;
    const int compressed = storage->m_compressed;
    // With the mark cleared, the destructor has nothing to save, and the file stays as it was.
    if (mode == ReloadMode::Discarding)
        storage->m_user.SetModified(0);
    delete storage;
    auto* fresh = new CConfigBase();
    fresh->Init(resourceId, defaultFile, userFile, compressed);
    if (mode == ReloadMode::Discarding && fresh->m_user.IsLoaded())
        fresh->m_user.SetModified(1);
    return fresh;
}

int CConfigBase::Close(int save)
{
    if (save)
        Save("");
    for (CMyXmlDocument* document : {&m_builtin, &m_defaultFile, &m_user})
        if (document->IsLoaded())
            document->Unload();
    return 1;
}

// An empty path means the file the overlay is bound to, its Value. Nothing happens when the
// overlay is not loaded or is bound to no file. The document itself decides whether there is
// anything to write: it skips the work while it is not marked modified.
void CConfigBase::Save(const std::string& path)
{
    if (!m_user.IsLoaded())
        return;
    const std::string target = path.empty() ? std::string(m_user.Value()) : path;
    if (target.empty())
        return;
    m_user.SaveToFile(target, m_compressed);
}

// Numbers other than 1 and 2 fall to the user overlay, LAYER_ALL among them. GetDocument and
// forEachLayer therefore check the range themselves, while GetBaseNode and SetBaseNode use this
// fallback, so layer 0 means the overlay there.
CMyXmlDocument* CConfigBase::layerDocument(int layer)
{
    switch (layer) {
    case LAYER_BUILTIN:
        return &m_builtin;
    case LAYER_DEFAULT_FILE:
        return &m_defaultFile;
    default:
        return &m_user;
    }
}

// LAYER_ALL gives null here, because it names no single document.
CMyXmlDocument* CConfigBase::GetDocument(int layer)
{
    if (layer < LAYER_BUILTIN || layer > LAYER_USER)
        return nullptr;
    CMyXmlDocument* document = layerDocument(layer);
    return document->IsLoaded() ? document : nullptr;
}

// Calls read on the loaded layers in the order of precedence until it returns true. The result of
// the search is whatever read stored in its captured variables; this function reports nothing
// itself, so callers set their "not found" value beforehand.
template <typename Read> void CConfigBase::forEachLayer(int layer, Read&& read)
{
    CMyXmlDocument* order[3] = {&m_user, &m_defaultFile, &m_builtin};
    // Layers are 0 (all) to 3; any other number selects nothing.
    if (layer < LAYER_ALL || layer > LAYER_USER)
        return;
    // For a single layer there is no next one to try, so the answer of read is ignored.
    if (layer != LAYER_ALL) {
        CMyXmlDocument* only = layerDocument(layer);
        if (only->IsLoaded())
            read(*only);
        return;
    }
    for (CMyXmlDocument* document : order) {
        if (!document->IsLoaded())
            continue;
        if (read(*document))
            return;
    }
}

// The three filtered searches share one pattern: the first layer with a match wins, so an overlay
// node hides the one in the defaults. The node returned stays the property of that layer's
// document. An empty path gives null.
TiXmlNode* CConfigBase::FindNodeByDouble(const std::string& path, const std::string& filterName,
                                         double filterValue, int layer)
{
    if (path.empty())
        return nullptr;
    TiXmlNode* found = nullptr;
    forEachLayer(layer, [&](CMyXmlDocument& d) {
        found = d.FindNodeByDouble(path, filterName, filterValue);
        return found != nullptr;
    });
    return found;
}

TiXmlNode* CConfigBase::FindNodeByInt(const std::string& path, const std::string& filterName,
                                      int filterValue, int layer)
{
    if (path.empty())
        return nullptr;
    TiXmlNode* found = nullptr;
    forEachLayer(layer, [&](CMyXmlDocument& d) {
        found = d.FindNodeByInt(path, filterName, filterValue);
        return found != nullptr;
    });
    return found;
}

TiXmlNode* CConfigBase::FindNodeByString(const std::string& path, const std::string& filterName,
                                         const std::string& filterValue, int layer)
{
    if (path.empty())
        return nullptr;
    TiXmlNode* found = nullptr;
    forEachLayer(layer, [&](CMyXmlDocument& d) {
        found = d.FindNodeByString(path, filterName, filterValue);
        return found != nullptr;
    });
    return found;
}

// An empty filter name means no predicate is added to the path, so this is a plain search.
TiXmlNode* CConfigBase::FindNode(const std::string& path, int layer)
{
    return FindNodeByString(path, "", "", layer);
}

// Every write that may add to the overlay asks here for its root. An overlay with no root element
// is started again from the template.
TiXmlElement* CConfigBase::userRoot()
{
    // A storage without a user file has no overlay, in memory or on disk: writes are refused.
    if (m_userPath.empty() && !m_user.IsLoaded())
        return nullptr;
    if (!m_user.IsLoaded() || !m_user.RootElement()) {
        // The path is saved and set again around the parse, so that the overlay stays bound to the
        // same file, or to none if its Value was empty.
        const std::string path = m_user.Value();
        m_user.ParseText(UserTemplate());
        m_user.SetValue(path.c_str());
    }
    return m_user.RootElement();
}

// The default file is asked before the built-in document, the same precedence as in reads, so a
// copied branch takes its ancestors from the layer whose setting was visible until now.
TiXmlNode* CConfigBase::sourceInDefaults(const std::string& path, const std::string& filterName,
                                         const std::string& filterValue)
{
    if (TiXmlNode* n = m_defaultFile.FindNodeByString(path, filterName, filterValue))
        return n;
    return m_builtin.FindNodeByString(path, filterName, filterValue);
}

// Hangs newNode into the overlay under the same ancestors that source has in the defaults. It
// climbs from source towards the root; an ancestor that the overlay already has takes the chain
// built so far, and a missing one is copied around it. For //a/b the first round looks for //a: if
// found, b goes there, else b is wrapped in a copy of a, which ends up under the root. The
// function owns newNode from the call on and either links or deletes it. Returns 1 unless the
// overlay has no root.
int CConfigBase::copyIntoUser(TiXmlNode* newNode, const std::string& path, TiXmlNode* source,
                              const std::string& filterName, const std::string& filterValue)
{
    // The overlay already has a match, so a second one is not added; the new node is released and
    // the call still counts as done.
    if (m_user.FindNodeByString(path, filterName, filterValue)) {
        delete newNode;
        return 1;
    }
    m_user.SetModified(1);
    std::string shortened = path;
    for (TiXmlNode* ancestor = source->Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (ancestor->Type() == TiXmlNode::TINYXML_DOCUMENT)
            break;
        // Four characters are compared, so root2 stops the climb just as root does. The topmost
        // element is not copied, because the overlay has its own.
        if (std::string(ancestor->Value()).compare(0, 4, "root") == 0)
            break;
        // One step is cut for each ancestor, so path and ancestor stay level: //a/text() becomes
        // //a while ancestor is the element a. A path of two characters or fewer is left alone.
        const size_t cut = lastStepSeparator(shortened);
        if (cut != std::string::npos && shortened.size() > 2)
            shortened.erase(cut);
        TiXmlNode* target = shortened.empty() ? nullptr : m_user.FindNode(shortened);
        if (target && target->ToElement()) {
            target->LinkEndChild(newNode);
            return 1;
        }
        auto* copy = new TiXmlElement(ancestor->Value());
        // The ancestor's attributes come along so that a predicate on it in the path, such as
        // //a[@id="1"]/b, matches the copy too. Its other children are not copied; reads still
        // find them in the defaults.
        if (const TiXmlElement* from = ancestor->ToElement())
            for (const TiXmlAttribute* a = from->FirstAttribute(); a; a = a->Next())
                copy->SetAttribute(a->Name(), a->Value());
        copy->LinkEndChild(newNode);
        newNode = copy;
    }
    TiXmlElement* root = userRoot();
    if (!root) {
        delete newNode;
        return 0;
    }
    root->LinkEndChild(newNode);
    m_user.SetModified(1);
    return 1;
}

// Common end of SetInt, SetDouble and SetString. An element already in the overlay is changed in
// place. Otherwise the defaults must know the element, for they supply its name and ancestors; if
// they do not, nothing is written and the result is 0.
int CConfigBase::writeAttribute(const std::string& path, const std::string& name,
                                const std::string& value, const std::string& filterName,
                                const std::string& filterValue)
{
    if (path.empty() || name.empty() || !userRoot())
        return 0;
    TiXmlNode* existing = m_user.FindNodeByString(path, filterName, filterValue);
    if (existing && existing->ToElement()) {
        existing->ToElement()->SetAttribute(name.c_str(), value.c_str());
        m_user.SetModified(1);
        return 1;
    }
    TiXmlNode* source = sourceInDefaults(path, filterName, filterValue);
    if (!source || !source->ToElement())
        return 0;
    // The new element gets the changed attribute and not the others of its source. A read of
    // another attribute finds it missing here and goes on to the defaults, so later changes in
    // those still show.
    auto* element = new TiXmlElement(source->Value());
    element->SetAttribute(name.c_str(), value.c_str());
    // The filter attribute has to be written as well, or the next look-up would miss the element.
    // Setting w to 5 on //item with filter id 7 gives an item with w="5" and id="7".
    if (!filterName.empty())
        element->SetAttribute(filterName.c_str(), filterValue.c_str());
    return copyIntoUser(element, path, source, filterName, filterValue);
}

// Unlike writeAttribute, this searches the defaults without the filter: any element at that path
// serves as the model. So an entry with a filter value the defaults do not have can be created, as
// long as the path itself exists there. The node returned belongs to the overlay.
TiXmlNode* CConfigBase::EnsureUserNode(const std::string& path, const std::string& filterName,
                                       const std::string& filterValue)
{
    if (path.empty() || !userRoot())
        return nullptr;
    TiXmlNode* existing = m_user.FindNodeByString(path, filterName, filterValue);
    if (existing && existing->ToElement())
        return existing;
    TiXmlNode* source = m_defaultFile.FindNode(path);
    if (!source)
        source = m_builtin.FindNode(path);
    if (!source || !source->ToElement())
        return nullptr;
    auto* element = new TiXmlElement(source->Value());
    if (!filterName.empty())
        element->SetAttribute(filterName.c_str(), filterValue.c_str());
    copyIntoUser(element, path, source, filterName, filterValue);
    return element;
}

// Needs no model in the defaults, but places the element directly under the overlay's root. A node
// that already matches is returned and no second one is added.
TiXmlNode* CConfigBase::AddUserNode(const std::string& path, const std::string& filterName,
                                    const std::string& filterValue)
{
    if (path.empty())
        return nullptr;
    TiXmlElement* root = userRoot();
    if (!root)
        return nullptr;
    TiXmlNode* existing = m_user.FindNodeByString(path, filterName, filterValue);
    if (existing)
        return existing;
    // Drops the two leading slashes: //item gives item. A path of several steps such as //a/b
    // leaves a/b, which the name check refuses.
    const std::string name = path.size() > 2 ? path.substr(2) : std::string();
    if (!isPlainElementName(name)) {
        MXLOG_ERROR(logger(), "AddUserNode: 路径 %s 不是 \"//名称\" 形式，未添加", path.c_str());
        return nullptr;
    }
    auto* element = new TiXmlElement(name.c_str());
    if (!filterName.empty())
        element->SetAttribute(filterName.c_str(), filterValue.c_str());
    root->LinkEndChild(element);
    m_user.SetModified(1);
    return element;
}

// Works on the overlay alone. Once the node is gone, reads over all layers show the value from the
// defaults again, so this is also the way to undo a user's change.
int CConfigBase::RemoveUserNode(const std::string& path, const std::string& filterName,
                                const std::string& filterValue)
{
    if (path.empty())
        return 0;
    TiXmlNode* node = m_user.FindNodeByString(path, filterName, filterValue);
    if (!node)
        return 0;
    m_user.SetModified(1);
    return RemoveNode(node);
}

// A node without a parent, such as a document, cannot be removed. TinyXML's RemoveChild deletes
// the node, so pointers to it or to anything below it are invalid afterwards.
int CConfigBase::RemoveNode(TiXmlNode* node)
{
    if (!node || !node->Parent())
        return 0;
    node->Clear();
    node->Parent()->RemoveChild(node);
    return 1;
}

TiXmlNode* CConfigBase::GetBaseNode(int layer)
{
    return layerDocument(layer)->GetBaseNode();
}

int CConfigBase::SetBaseNode(TiXmlNode* node, int layer)
{
    if (!node)
        return 0;
    layerDocument(layer)->SetBaseNode(node);
    return 1;
}

// The node is looked up in the given layer and then becomes the starting point offered to that
// layer's document; no match gives 0 and leaves the present base as it is.
int CConfigBase::SetBaseNodeByPath(const std::string& path, const std::string& filterName,
                                   const std::string& filterValue, int layer)
{
    TiXmlNode* node = FindNodeByString(path, filterName, filterValue, layer);
    if (!node)
        return 0;
    return SetBaseNode(node, layer);
}

// An empty text counts as no answer and the next layer is asked, so the result is empty when no
// layer holds text at the path.
std::string CConfigBase::GetText(const std::string& path, const std::string& filterName,
                                 const std::string& filterValue, int layer)
{
    std::string text;
    if (path.empty())
        return text;
    forEachLayer(layer, [&](CMyXmlDocument& d) {
        text = d.GetText(path, filterName, filterValue);
        return !text.empty();
    });
    return text;
}

// The path must lead to a text node, as //a/text() does; one that selects an element is refused.
// An empty value is refused too, since GetText would take it for a missing one.
int CConfigBase::SetText(const std::string& path, const std::string& value,
                         const std::string& filterName, const std::string& filterValue)
{
    if (path.empty() || value.empty() || !userRoot())
        return 0;
    if (TiXmlNode* existing = m_user.FindNodeByString(path, filterName, filterValue)) {
        if (!existing->ToText())
            return 0;
        existing->SetValue(value.c_str());
        m_user.SetModified(1);
        return 1;
    }
    TiXmlNode* source = sourceInDefaults(path, filterName, filterValue);
    if (!source || !source->ToText())
        return 0;
    // The text node is the new leaf here, and copyIntoUser looks for or copies the element around
    // it.
    return copyIntoUser(new TiXmlText(value.c_str()), path, source, filterName, filterValue);
}

int CConfigBase::SetNodeText(TiXmlNode* node, const std::string& value)
{
    if (!node || !node->ToText() || value.empty())
        return 0;
    node->SetValue(value.c_str());
    m_user.SetModified(1);
    return 1;
}

// The first layer whose element has the attribute decides. If none has it, the result is what the
// last loaded layer reported: the default value when it lacks the element, but 0 when the element
// is there without the attribute. With a default of 5, that is 5 in the first case and 0 in the
// second.
int CConfigBase::GetInt(const std::string& path, const std::string& name, int defaultValue,
                        const std::string& filterName, const std::string& filterValue, int layer)
{
    if (path.empty() || name.empty())
        return defaultValue;
    int result = defaultValue;
    forEachLayer(layer, [&](CMyXmlDocument& d) {
        int value = defaultValue;
        const bool found = d.GetInt(value, path, name, defaultValue, filterName, filterValue);
        result = value;
        return found;
    });
    return result;
}

int CConfigBase::SetInt(const std::string& path, const std::string& name, int value,
                        const std::string& filterName, const std::string& filterValue)
{
    return writeAttribute(path, name, std::to_string(value), filterName, filterValue);
}

int CConfigBase::SetNodeInt(TiXmlNode* node, const std::string& name, int value)
{
    return SetNodeString(node, name, std::to_string(value));
}

double CConfigBase::GetDouble(const std::string& path, const std::string& name, double defaultValue,
                              const std::string& filterName, const std::string& filterValue,
                              int layer)
{
    if (path.empty() || name.empty())
        return defaultValue;
    double result = defaultValue;
    forEachLayer(layer, [&](CMyXmlDocument& d) {
        double value = defaultValue;
        const bool found = d.GetDouble(value, path, name, defaultValue, filterName, filterValue);
        result = value;
        return found;
    });
    return result;
}

// The text has six decimals, so 0.1234567 is stored as 0.123457. FindNodeByDouble builds its
// filter in the same form, which lets a value written here be found again.
int CConfigBase::SetDouble(const std::string& path, const std::string& name, double value,
                           const std::string& filterName, const std::string& filterValue)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return writeAttribute(path, name, text, filterName, filterValue);
}

int CConfigBase::SetNodeDouble(TiXmlNode* node, const std::string& name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return SetNodeString(node, name, text);
}

// Differs from the number getters: a layer counts as answering just when the attribute is there
// and not empty. An empty string stored in the overlay therefore does not hide a value in the
// defaults.
std::string CConfigBase::GetString(const std::string& path, const std::string& name,
                                   const std::string& defaultValue, const std::string& filterName,
                                   const std::string& filterValue, int layer)
{
    if (path.empty() || name.empty())
        return defaultValue;
    std::string result = defaultValue;
    forEachLayer(layer, [&](CMyXmlDocument& d) {
        std::string value;
        if (d.GetString(value, path, name, defaultValue, filterName, filterValue)) {
            result = value;
            return true;
        }
        return false;
    });
    return result;
}

int CConfigBase::SetString(const std::string& path, const std::string& name,
                           const std::string& value, const std::string& filterName,
                           const std::string& filterValue)
{
    return writeAttribute(path, name, value, filterName, filterValue);
}

// Changes the given node directly, without search or copy, and SetNodeInt and SetNodeDouble end
// here as well. A null node, one that is not an element or an empty name gives 0.
int CConfigBase::SetNodeString(TiXmlNode* node, const std::string& name, const std::string& value)
{
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element || name.empty())
        return 0;
    element->SetAttribute(name.c_str(), value.c_str());
    m_user.SetModified(1);
    return 1;
}
