/*
 * Turns layout XML into a binary tree of page parts and back. A node is split into a first and a
 * second part or is a leaf, and it holds the descriptions of its windows. Load finds the right
 * document and LoadText takes one directly; both hand its layout element to ReadLayout, which
 * fills the tree under the root. Saving, searching and messaging all walk that tree through
 * PreOrder, so they share one order: a node, then its first part, then its second.
 */
#include "LayoutTree.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "common/XmlTree.h"

#include "HostLog.h"
#include "HostServices.h"
#include "LayoutView.h"
#include "QuorvinView.h"
#include "host/IBizWindow.h"
#include "platform/sys/FileSystem.h"
#include "platform/winuser.h"
#include "util/AppFolder.h"

// A node owns its window descriptions and both parts, so deleting one frees the whole subtree.
// Pointers from PreOrder into it are invalid afterwards.
CLayoutNode::~CLayoutNode()
{
    for (CNodeWndDescription* window : windows)
        delete window;
    delete first;
    delete second;
}

// The first part's letter decides: T or B gives 1, L or R gives 2, in either case. A node lacking
// a part, or with another letter, counts as not split.
int CLayoutNode::SplitKind() const
{
    if (!first || !second)
        return 0;
    // strchr also finds the terminating zero, so a part without a letter would match if the letter
    // were not tested as well.
    if (std::strchr("TtBb", first->letter) && first->letter)
        return 1;
    if (std::strchr("RrLl", first->letter) && first->letter)
        return 2;
    return 0;
}

std::pair<int, int> SplitPartSizes(int firstSize, int secondSize, int total)
{
    if (total < 0)
        total = 0;
    if (firstSize > 0 || secondSize > 0) {
        // The first size wins when both are given. Of a total of 1000, sizes 200 and 0 give 200
        // and 800, sizes 0 and 300 give 700 and 300, and sizes 1200 and 0 are cut to 1000 and 0.
        // Without a positive size each part gets half.
        int a = firstSize != 0 ? firstSize : total - secondSize;
        if (a > total)
            a = total;
        if (a < 0)
            a = 0;
        return {a, total - a};
    }
    return {total / 2, total / 2};
}

// Decides whether a name may become part of a file path. It walks the name by characters, not
// bytes, because the second byte of a double-byte character may equal a backslash.
bool IsPlainLayoutName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name == "." || name.find("..") != std::string::npos)
        return false;
    for (size_t i = 0; i < name.size();) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
            auto t = static_cast<unsigned char>(name[i + 1]);
            if (t < 0x40 || t == 0x7F || t == 0xFF)
                return false;
            i += 2; // a trail byte may be 0x5C; it is part of the character
            continue;
        }
        // A lead byte with nothing after it also arrives here and is refused by the last test, as
        // are 0x80 and 0xFF.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c >= 0x80)
            return false;
        ++i;
    }
    return true;
}

CLayoutContext::CLayoutContext(std::string name) : m_name(std::move(name)) {}

CLayoutContext::~CLayoutContext() = default; // the root frees its parts, children first

namespace {

// Copies one element's own attributes and windows into the node, but not its nested nodes. Missing
// location and size attributes leave the node's values as they were, and the bar is movable unless
// spliter is exactly "no".
void readNode(CLayoutNode* node, TiXmlElement* element)
{
    if (const char* location = element->Attribute("location"))
        node->letter = location[0];
    if (const char* size = element->Attribute("size"))
        node->size = std::atoi(size);
    const char* spliter = element->Attribute("spliter");
    node->movableBar = spliter && std::strcmp(spliter, "no") == 0 ? 0 : 1;
    for (TiXmlElement* w = element->FirstChildElement("Window"); w; w = w->NextSiblingElement("Window")) {
        auto* description = new CNodeWndDescription;
        const char* caption = w->Attribute("caption");
        const char* location = w->Attribute("location");
        // Attribute answers null for a missing attribute, and a string must not be built from
        // null.
        description->caption = caption ? caption : "";
        description->location = location ? location : "";
        const char* text = w->GetText();
        description->params.SetXmlData(text ? text : "");
        for (TiXmlElement* p = w->FirstChildElement("Param"); p; p = p->NextSiblingElement("Param")) {
            const char* n = p->Attribute("name");
            const char* v = p->Attribute("value");
            description->params.SetAt(n ? n : "", v ? v : "");
        }
        node->windows.push_back(description);
    }
}

// Deeper splits than any page can show are not read (a file cannot make the tree unbounded).
constexpr int kMaxDepth = 32;

// Reads an element and its following siblings as parts of one parent, then goes down into each
// one's own nodes. A node at depth 32 is still read with its windows, but its nested nodes are
// not.
void readParts(CLayoutNode* parent, TiXmlElement* element, int depth = 1)
{
    if (depth > kMaxDepth) {
        host::hostLog(host::LOG_LEVEL_ERROR, "CLayoutContext::Load", "布局嵌套过深, 以下部分未读入");
        return;
    }
    for (TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
        auto* node = new CLayoutNode;
        readNode(node, e);
        // L and T go to the first side; every other letter, and a missing one, goes to the second.
        CLayoutNode*& slot = node->letter && std::strchr("LlTt", node->letter) ? parent->first : parent->second;
        // Frees the replaced part with its whole subtree. The new node is hung in the tree before
        // its children are read, so it already has an owner.
        delete slot; // the last element read for a side takes it
        slot = node;
        if (TiXmlElement* child = e->FirstChildElement("Node"))
            readParts(node, child, depth + 1);
    }
}

bool parseFile(TiXmlDocument& document, const std::string& path)
{
    std::string bytes;
    if (!platform::sys::readWholeFile(path, bytes)) {
        // Records the failure in the document, so callers can report an unreadable file and a
        // malformed one through the same error fields.
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !document.Error();
}

// What saves of a saved layout cut off before their rename left beside it, settled at its first
// read of the run: the only copy of a first save is taken when it reads as a whole layout.
void settleLayoutLeftovers(const std::string& path)
{
    const platform::sys::SettledLeftovers done =
        platform::sys::settleSaveLeftoversOnce(path, [](const std::string& temporary) {
            TiXmlDocument document;
            const TiXmlElement* root = parseFile(document, temporary) ? document.RootElement() : nullptr;
            return root && std::strcmp(root->Value(), "Layout") == 0;
        });
    for (const std::string& line : platform::sys::settledLeftoversText(path, done))
        host::hostLog(host::LOG_LEVEL_ERROR, "CLayoutContext::Load", line);
}

void prompt(const std::string& text) { host::hostServices().messagePrompt(nullptr, 0, text); }

} // namespace

// Looks for the name as a file in the self, trade and quote folders, in that order, and the first
// file found is used. Only when there is none does it look for an element of that name in the
// system layout file. A file that is found but broken fails the load and does not fall back.
bool CLayoutContext::Load(const std::string& name)
{
    if (m_name.empty() || m_name == "error_page_name" || name.empty())
        return false;
    std::string app = GetAppDir();
    std::string path;
    if (IsPlainLayoutName(name)) {
        // Done before the search, because settling may put the file in place that the loop then
        // finds.
        settleLayoutLeftovers(app + "public/layout/self/" + name + ".xml"); // the folder saves write
        for (const char* folder : {"public/layout/self/", "public/layout/trade/", "public/layout/quote/"}) {
            std::string candidate = app + folder + name + ".xml";
            if (std::filesystem::exists(platform::sys::toFsPath(candidate))) {
                path = candidate;
                break;
            }
        }
    } else {
        // An unusable name is never made into a path, but it is still looked up as an element name
        // in the system layout.
        host::hostLog(host::LOG_LEVEL_ERROR, "CLayoutContext::Load", "布局名称不可用作文件名: " + name);
    }
    TiXmlDocument document;
    // Points into the document, which must outlive the ReadLayout call; the tree copies what it
    // needs.
    TiXmlElement* layout = nullptr;
    char buffer[1024];
    if (!path.empty()) {
        if (!parseFile(document, path)) {
            // A long path or error text is cut to the buffer, so the message cannot overrun it.
            std::snprintf(buffer, sizeof buffer, "分析布局文件(%s)失败.\r\n行:%d 列:%d\r\n错识原因:%s",
                          path.c_str(), document.ErrorRow(), document.ErrorCol(), document.ErrorDesc());
            prompt(buffer);
            return false;
        }
        layout = document.RootElement();
        if (!layout || std::strcmp(layout->Value(), "Layout") != 0)
            return false;
    } else {
        std::string sys = app + "public/layout/sys_layout.xml";
        if (!parseFile(document, sys)) {
            std::snprintf(buffer, sizeof buffer, "分析系统布局文件失败.\r\n行:%d 列:%d\r\n错识原因:%s",
                          document.ErrorRow(), document.ErrorCol(), document.ErrorDesc());
            prompt(buffer);
            return false;
        }
        TiXmlElement* root = document.RootElement();
        if (!root || std::strcmp(root->Value(), "SysLayout") != 0)
            return false;
        layout = root->FirstChildElement(name.c_str());
        if (!layout)
            return false;
    }
    return ReadLayout(layout);
}

bool CLayoutContext::LoadText(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* layout = document.Error() ? nullptr : document.RootElement();
    if (!layout || std::strcmp(layout->Value(), "Layout") != 0)
        return false;
    return ReadLayout(layout);
}

bool CLayoutContext::ReadLayout(TiXmlElement* layout)
{
    const char* focus = layout->Attribute("focus_window");
    m_focusCaption = focus ? focus : "";
    const char* spliter = layout->Attribute("spliter");
    if (spliter && std::strcmp(spliter, "no") == 0)
        m_root.movableBar = 0;
    TiXmlElement* first = layout->FirstChildElement("Node");
    // A layout without nodes is valid and leaves the root without added parts.
    if (!first)
        return true;
    const char* location = first->Attribute("location");
    // A first node without a location stands for the whole page, so it fills the root itself and
    // does not become a part of it.
    if (!location || !*location) {
        readNode(&m_root, first);
        // readNode has just set the bar from the node's own attribute, so the layout's "no" is
        // applied again.
        if (spliter && std::strcmp(spliter, "no") == 0)
            m_root.movableBar = 0;
        return true;
    }
    readParts(&m_root, first);
    return true;
}


std::vector<CLayoutNode*> CLayoutContext::PreOrder()
{
    std::vector<CLayoutNode*> out;
    std::vector<CLayoutNode*> stack{&m_root};
    while (!stack.empty()) {
        CLayoutNode* node = stack.back();
        stack.pop_back();
        out.push_back(node);
        // The second part is pushed first so that the first part, pushed last, is taken off the
        // stack first.
        if (node->second)
            stack.push_back(node->second);
        if (node->first)
            stack.push_back(node->first);
    }
    return out;
}

// Builds the document while walking the tree, using each node's element field as a temporary link
// to its XML. A node is written with its letter and size, a window with its caption and location.
bool CLayoutContext::Save(const std::string& path)
{
    TiXmlDocument document;
    document.Parse("<?xml version=\"1.0\" encoding=\"GB2312\" ?>\t<Layout>\n</Layout>");
    TiXmlElement* layout = document.RootElement();
    m_root.element = layout;
    auto addNode = [](TiXmlElement* under, const CLayoutNode* node) {
        TiXmlElement e("Node");
        char letter[2] = {node->letter, 0};
        e.SetAttribute("location", letter);
        e.SetAttribute("size", node->size);
        // InsertEndChild stores a copy, so the returned element must be kept, not the local one.
        return under->InsertEndChild(e)->ToElement();
    };
    // Parents come before their parts, so a node's element has been made by the time the node is
    // reached.
    for (CLayoutNode* node : PreOrder()) {
        if (node->IsLeaf()) {
            // Other leaves got their element from their parent. The root has none, so a page of
            // one part gets its own node here; with no letter, its empty location makes ReadLayout
            // fill the root again.
            if (node == &m_root)
                node->element = addNode(layout, node);
            for (const CNodeWndDescription* w : node->windows) {
                TiXmlElement e("Window");
                e.SetAttribute("caption", w->caption.c_str());
                e.SetAttribute("location", w->location.c_str());
                node->element->InsertEndChild(e);
            }
        } else {
            if (node->first)
                node->first->element = addNode(node->element, node->first);
            if (node->second)
                node->second->element = addNode(node->element, node->second);
        }
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    bool ok = platform::sys::writeFileAtomic(path, printer.Str());
    // The elements belong to the local document, so the links are cleared before it goes, whether
    // or not the write succeeded.
    for (CLayoutNode* node : PreOrder())
        node->element = nullptr;
    return ok;
}

CLayoutNode* CLayoutContext::FindNodeOfView(CLayoutView* view)
{
    for (CLayoutNode* node : PreOrder())
        if (node->paneView == view)
            return node;
    return nullptr;
}

bool CLayoutContext::ContainsWindow(IBizWindow* window)
{
    // Descriptions may have no window yet, and a null argument would match the first of those.
    if (!window)
        return false;
    for (CLayoutNode* node : PreOrder())
        for (CNodeWndDescription* w : node->windows)
            if (w->entity == window)
                return true;
    return false;
}

ILayoutWindow* CLayoutContext::FindLayoutWindow(const std::string& caption)
{
    // An empty caption means the layout's owner; otherwise the first window with that caption in
    // tree order decides, even when it has no child layout.
    if (caption.empty())
        return m_owner ? static_cast<ILayoutWindow*>(m_owner) : nullptr;
    for (CLayoutNode* node : PreOrder())
        for (CNodeWndDescription* w : node->windows)
            if (w->caption == caption)
                return w->childLayout;
    return nullptr;
}

// Sends or posts a message to the existing windows of each leaf, tabs in order. Split nodes are
// passed over.
void CLayoutContext::Broadcast(UINT message, WPARAM wParam, LPARAM lParam, int post)
{
    for (CLayoutNode* node : PreOrder()) {
        if (!node->IsLeaf())
            continue;
        // A leaf without a view treats its first tab as active.
        int active = node->paneView ? node->paneView->GetActiveTabIndex() : 0;
        for (size_t i = 0; i < node->windows.size(); ++i) {
            IBizWindow* entity = node->windows[i]->entity;
            if (!entity)
                continue;
            // For wParam 1 the caller's lParam is replaced by whether the window is the active
            // tab: with three tabs and tab 1 active, they receive 0, 1 and 0.
            LPARAM value = wParam == 1 ? (static_cast<int>(i) == active ? 1 : 0) : lParam;
            if (post)
                ::PostMessage(entity->GetHwnd(), message, wParam, value);
            else
                ::SendMessage(entity->GetHwnd(), message, wParam, value);
        }
    }
}

void CLayoutContext::NotifyFocus(int post)
{
    if (!m_focusWindow)
        return;
    // Posting returns at once, while sending waits until the focus window has handled the message.
    if (post)
        ::PostMessage(m_focusWindow->GetHwnd(), WM_BIZ_NOTIFY, 5, 0);
    else
        ::SendMessage(m_focusWindow->GetHwnd(), WM_BIZ_NOTIFY, 5, 0);
}
