/*
 * Shows one tool bar as two child button rows that share the client area, both filled from one
 * configuration section chosen by orientation. OnInitDialog reads the records, sets the layout
 * modes, creates both rows and hands them their buttons; OnSize then places them on either side of
 * the point SplitPosition computes. A pool task started at the end of OnInitDialog stores missing
 * pictures on disk and shares nothing with the window but the stop flag in m_link. The rows exist
 * only from OnInitDialog on, so code that may run earlier tests them first.
 */
#include "DlgToolBarEx.h"

#include <cstdio>
#include <filesystem>

#include "ChildTemplate.h"
#include "DlgToolBar.h"
#include "ToolBarConfig.h"
#include "TopstripServices.h"
#include "common/ThreadPool.h"
#include "common/VersionDefine.h"
#include "platform/dialogtemplate.h"

namespace topstrip {
namespace {

// Built on the first call and kept for the life of the program, so every bar is created from the
// same template.
const platform::DialogTemplate& exTemplate()
{
    static const platform::DialogTemplate t = ChildTemplate(CDlgToolBarEx::kTemplateId, WS_CHILD | WS_CLIPCHILDREN);
    return t;
}

CToolBarButton buttonOf(const ToolButtonFields& f)
{
    CToolBarButton b;
    // A style outside 1 to 4, such as 0 or 7, falls back to BTN_PLAIN, so the cast never yields a
    // value the configuration made up.
    b.style = f.style >= 1 && f.style <= 4 ? CToolBarButton::eBtnStyle(f.style) : CToolBarButton::BTN_PLAIN;
    b.group = f.group;
    b.id = f.id;
    b.caption = f.caption;
    b.action = f.action;
    b.img = f.img;
    b.imgOver = f.imgOver;
    b.imgDown = f.imgDown;
    b.imgDisable = f.imgDisable;
    b.imgNewMsg = f.imgNewMsg;
    b.imgOverNewMsg = f.imgOverNewMsg;
    b.imgDownNewMsg = f.imgDownNewMsg;
    b.imgDisableNewMsg = f.imgDisableNewMsg;
    b.type = f.type;
    b.url = f.url;
    b.option = f.option;
    b.name = f.name;
    b.moduleId = f.moduleId;
    b.imgActive = f.imgActive;
    b.imgDropDown = f.imgDropDown;
    b.imgOverDropDown = f.imgOverDropDown;
    b.imgActiveDropDown = f.imgActiveDropDown;
    b.imgDownDropDown = f.imgDownDropDown;
    b.imgDisableDropDown = f.imgDisableDropDown;
    b.attach = f.attach;
    b.params = f.params;
    return b;
}

std::vector<CToolBarButton> buttonsOf(const std::vector<ToolButtonFields>& fields)
{
    std::vector<CToolBarButton> out;
    for (const ToolButtonFields& f : fields)
        out.push_back(buttonOf(f));
    return out;
}

} // namespace

// With start 0 and end 800, a size of 0.25 gives 200 and a size of 300 gives 300; with end 200
// that same 300 is cut to 200. Exactly 1 still counts as a fraction and gives the begin row the
// whole length, while 0 gives it nothing.
int SplitPosition(int start, int end, double beginSize)
{
    if (beginSize <= 1)
        return start + int((end - start) * beginSize);
    const int pixels = int(beginSize);
    return end >= start + pixels ? start + pixels : end;
}

std::string SafePictureName(const std::string& address)
{
    // "img/home.png" gives "home.png"; an address without a slash is taken whole, and one that
    // ends in a slash leaves an empty name, which is refused below.
    const size_t slash = address.rfind('/');
    const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return std::string();
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
            ++i; // the trail byte of a GBK character is no separator, whatever its value
            continue;
        }
        // A backslash is looked for here and not with a plain search, because 0x5C is also a valid
        // GBK trail byte. A lead byte with nothing after it was not skipped above, so it arrives
        // here and is refused as a byte of 0x80 or more.
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':' || c >= 0x80)
            return std::string();
    }
    return name;
}

CDlgToolBarEx::CDlgToolBarEx(CWnd* parent, int vertical)
    : CDialog(kTemplateId, parent), m_vertical(vertical), m_parent(parent)
{
}

CDlgToolBarEx::~CDlgToolBarEx()
{
    // m_link is null when the window was never initialised. The rows are destroyed here only if
    // OnDestroy has not already done it, which the handle test tells.
    if (m_link)
        m_link->Stop();
    for (auto* bar : {&m_begin, &m_end})
        if (*bar && (*bar)->m_hWnd)
            (*bar)->DestroyWindow();
}

BOOL CDlgToolBarEx::CreateBar(CWnd* parent)
{
    m_parent = parent;
    return CreateIndirect(exTemplate(), parent);
}

// Works before and after creation: the handles are kept for OnInitDialog to pass on, and rows that
// already exist get them at once.
void CDlgToolBarEx::SetMenuFrameWindows(HWND frame, HWND menuBar)
{
    m_frameWindow = frame;
    m_menuBarWindow = menuBar;
    for (auto* bar : {&m_begin, &m_end})
        if (*bar)
            (*bar)->SetMenuFrameWindows(frame, menuBar);
}

BOOL CDlgToolBarEx::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return FALSE;
    m_begin = std::make_unique<CDlgToolBar>();
    m_end = std::make_unique<CDlgToolBar>();
    ToolBarRecords records;
    const bool configured = ReadToolBarConfig(m_vertical ? "VerticalToolBar" : "HorizontalToolBar", records);
    // Without a configuration the rows are still created, with their default layout, and
    // m_beginSize stays 0, so the end row gets the whole client area.
    if (configured) {
        m_beginSize = records.beginSize;
        if (m_vertical) {
            m_begin->SetMode(kColumnsFromTop);
            m_begin->Spacing().bottom = 18;
            IVersionDefine* version = IVersionDefine::instance();
            if (version && version->GetEdition() == 3)
                m_begin->Spacing().groupGap = 10;
            m_end->SetMode(kColumnsFromBottom);
        } else {
            m_begin->SetMode(kRowsFromLeft);
            m_begin->Spacing().groupGap = 10;
            m_end->SetMode(kRowsFromRight);
            m_end->Spacing().groupGap = 15;
        }
    }
    m_begin->SetMenuFrameWindows(m_frameWindow, m_menuBarWindow);
    m_end->SetMenuFrameWindows(m_frameWindow, m_menuBarWindow);
    m_begin->CreateBar(this);
    m_end->CreateBar(this);
    m_begin->SetButtons(buttonsOf(records.begin));
    m_end->SetButtons(buttonsOf(records.end));
    // The download needs nothing of this window: it stops between pictures once the window
    // has gone, and never waits in the window's lock.
    m_link = std::make_shared<OwnerLink<CDlgToolBarEx>>(this);
    auto link = m_link;
    // The address list is taken here, on the window's thread, when the task is made. The captured
    // link keeps the stop flag alive after the window object is gone, so the task can go on
    // reading it.
    CThreadPool::instance()->addTask([link, urls = MissingToolBarImageUrls()] { QueryImages(urls, link->Stopped()); });
    return TRUE;
}

void CDlgToolBarEx::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive while the dialog is being created, before OnInitDialog has made
    // the rows.
    if (!m_begin || !m_end || !m_begin->m_hWnd || !m_end->m_hWnd)
        return;
    RECT c{};
    GetClientRect(&c);
    const UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER;
    if (m_vertical) {
        const int split = SplitPosition(c.top, c.bottom, m_beginSize);
        m_begin->SetWindowPos(nullptr, c.left, c.top, c.right - c.left, split - c.top, flags);
        m_end->SetWindowPos(nullptr, c.left, split, c.right - c.left, c.bottom - split, flags);
    } else {
        const int split = SplitPosition(c.left, c.right, m_beginSize);
        m_begin->SetWindowPos(nullptr, c.left, c.top, split - c.left, c.bottom - c.top, flags);
        m_end->SetWindowPos(nullptr, split, c.top, c.right - split, c.bottom - c.top, flags);
    }
}

void CDlgToolBarEx::MarkButton(const std::string& name)
{
    for (auto* bar : {&m_begin, &m_end})
        if (*bar)
            (*bar)->MarkButton(name);
}

void CDlgToolBarEx::WaitPaint()
{
    // The guard lives for this one statement: it waits for a paint in progress and lets go at
    // once, so the two locks are never held together. A paint that starts afterwards is not held
    // off.
    for (auto* bar : {&m_begin, &m_end})
        if (*bar)
            std::lock_guard<std::recursive_mutex> wait((*bar)->Lock());
}

void CDlgToolBarEx::QueryImages(const std::vector<std::string>& addresses, const std::atomic<bool>& stop)
{
    // The pictures are kept whole or not at all: written beside their place and renamed.
    const std::string folder = toolBarPicture("");
    for (const std::string& address : addresses) {
        // Looked at once per picture, so a download already under way is finished and stored
        // before the loop ends.
        if (stop)
            return;
        const std::string name = SafePictureName(address);
        if (name.empty()) {
            MXLOG_ERROR(logger(), "tool-bar picture address %s names no plain file; not fetched", address.c_str());
            continue;
        }
        platform::CImage picture;
        if (!LoadImageFromUrl(address, picture)) {
            MXLOG_ERROR(logger(), "tool-bar picture %s could not be fetched", name.c_str());
            continue;
        }
        const std::string target = folder + name;
        const std::string partial = target + ".part";
        std::error_code error;
        // The comma makes the condition test the error code after the rename. A failed save skips
        // the rename, and either failure removes the partial file; the overload with an error code
        // keeps the clean-up from throwing on the pool thread.
        if (!picture.SavePng(partial) || (std::filesystem::rename(partial, target, error), error)) {
            std::filesystem::remove(partial, error);
            MXLOG_ERROR(logger(), "tool-bar picture %s could not be written", name.c_str());
        }
    }
}

void CDlgToolBarEx::OnDestroy()
{
    if (m_link)
        m_link->Stop();
    // The rows go while this window still exists; the handle test lets the destructor pass over
    // them later.
    for (auto* bar : {&m_begin, &m_end})
        if (*bar && (*bar)->m_hWnd)
            (*bar)->DestroyWindow();
    CDialog::OnDestroy();
}

} // namespace topstrip
