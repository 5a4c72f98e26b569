// The menu bar's model and its loading: menus filtered by grants, top buttons, pictures,
// colours, fonts and the logo; check states and the maximise-or-restore button.
#include "DlgMenuBar.h"

#include <algorithm>
#include <cstdio>

#include "ChildTemplate.h"
#include "DlgMenuFrame.h"
#include "DynamicMenus.h"
#include "GrantRules.h"
#include "LogoPicture.h"
#include "MenuMng.h"
#include "TopstripServices.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IMiscellanyCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/IMainWnd.h"
#include "platform/dialogtemplate.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"

namespace topstrip {
namespace {

// The bar that Current returns and the keyboard hook serves. OnInitDialog sets it once the bar is
// loaded, so a newer bar takes over from an older one, whose destructor then leaves it alone.
CDlgMenuBar* g_current = nullptr;
HHOOK g_keyboardHook = nullptr;

const platform::DialogTemplate& barTemplate()
{
    static const platform::DialogTemplate t = ChildTemplate(CDlgMenuBar::kTemplateId, WS_CHILD, 319, 200, 9);
    return t;
}

// The grant test handed to KeepMenuItem and KeepTopButton: an id of 0 or a missing activity
// manager counts as not open.
bool activityOpen(int id)
{
    IActivityMgr* activities = IActivityMgr::instance();
    return id != 0 && activities && activities->IsActivityOpen(id);
}

LRESULT CALLBACK keyboardProc(int code, WPARAM key, LPARAM data);

} // namespace


CDlgMenuBar* CDlgMenuBar::Current() { return g_current; }

CDlgMenuBar::CDlgMenuBar(CDlgMenuFrame* frame) : CDialog(kTemplateId, nullptr), m_frame(frame)
{
    m_config = configuration();
    if (m_config) {
        m_colour = m_config->GetColor();
        m_font = m_config->GetFont();
        m_system = m_config->GetQuoteSys();
        m_miscellany = m_config->GetMiscellany();
        m_menuBar = m_config->GetMenuBar();
    }
}

CDlgMenuBar::~CDlgMenuBar()
{
    *m_alive = false;
    for (HBITMAP bitmap : {m_backgroundCache, m_backBuffer})
        if (bitmap)
            ::DeleteObject(bitmap);
    // Needs the menus, so it runs here in the destructor body, before the members go.
    StoreCheckStates();
    if (g_current == this)
        g_current = nullptr;
}

BOOL CDlgMenuBar::CreateBar(CWnd* parent) { return CreateIndirect(barTemplate(), parent); }

IMainWnd* CDlgMenuBar::Main() const { return mainWindow(); }

HWND CDlgMenuBar::FrameWindowOfMain() const
{
    IMainWnd* main = Main();
    return main ? main->GetHwnd() : nullptr;
}

bool CDlgMenuBar::MainMaximised() const
{
    HWND main = FrameWindowOfMain();
    return main && ::IsZoomed(main);
}

std::string CDlgMenuBar::PictureFolder() const { return installFolder() + "skin/MenuBar/"; }

BOOL CDlgMenuBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_menus.clear();
    m_dynamicMenus.clear();
    if (m_menuBar)
        m_menuBar->GetMainMenus(&m_menus);
    // Filtering comes before the loop below, which stores menu positions: erasing menu 1 later
    // would make a stored 3 point at the wrong menu.
    FilterMenuItems();
    for (size_t i = 0; i < m_menus.size(); ++i)
        for (const auto& [id, item] : m_menus[i]->items)
            if (item && item->command == "dynamic") {
                m_dynamicMenus.push_back(int(i));
                break;
            }
    if (!m_sources)
        m_sources = DynamicSources::Standard(m_miscellany);
    if (!m_dynamicMenus.empty())
        RebuildDynamicMenus("");
    LoadTopButtons();
    // The pictures follow the button list, so the buttons must be loaded first.
    LoadImages();
    LoadColoursAndFonts();
    LoadLogo();
    g_current = this;
    if (!g_keyboardHook)
        g_keyboardHook = ::SetWindowsHookEx(WH_KEYBOARD, keyboardProc, nullptr, ::GetCurrentThreadId());
    return TRUE;
}

void CDlgMenuBar::OnDestroy()
{
    // When an older bar goes after a newer one became current, the hook must stay for the newer
    // one.
    if (g_keyboardHook && g_current == this) {
        ::UnhookWindowsHookEx(g_keyboardHook);
        g_keyboardHook = nullptr;
    }
    if (m_timer) {
        KillTimer(kLeaveTimer);
        m_timer = 0;
    }
    CDialog::OnDestroy();
}

void CDlgMenuBar::FilterMenuItems()
{
    if (!m_menuBar)
        return;
    for (size_t i = 0; i < m_menus.size();) {
        // The ids are gathered first, because removing items while the loop walks them could break
        // the walk.
        std::vector<unsigned> drop;
        for (const auto& [id, item] : m_menus[i]->items) {
            if (!item || !KeepMenuItem(*item, activityOpen))
                drop.push_back(id);
        }
        CMenuPopupInfo* menu = m_menus[i];
        if (!drop.empty())
            m_menuBar->RemoveMenuItems(&menu, drop);
        // A null pointer after RemoveMenuItems means that the menu is gone; it is dropped here,
        // and i stays, since the next menu has moved into its place.
        if (!menu) {
            m_menus.erase(m_menus.begin() + long(i));
            continue;
        }
        m_menus[i] = menu;
        ++i;
    }
}

void CDlgMenuBar::LoadTopButtons()
{
    m_buttons.clear();
    if (!m_menuBar)
        return;
    // The order is fixed: close at 0, maximise or restore at 1, minimise at 2, configured buttons
    // from 3. UpdateMaxRestoreButton relies on position 1.
    m_buttons.push_back(m_menuBar->GetCloseButton());
    m_buttons.push_back(MainMaximised() ? m_menuBar->GetRestoreButton() : m_menuBar->GetMaxButton());
    m_buttons.push_back(m_menuBar->GetMinButton());
    std::vector<CMenuTopButton*> configured;
    m_menuBar->GetMenuButtons(&configured);
    m_buttons.insert(m_buttons.end(), configured.begin(), configured.end());
    // Starting at 3 exempts the three window buttons from the grant test.
    for (size_t i = 3; i < m_buttons.size();) {
        CMenuTopButton* button = m_buttons[i];
        if (KeepTopButton(*button, activityOpen)) {
            ++i;
            continue;
        }
        m_menuBar->RemoveMenuButton(&button);
        m_buttons.erase(m_buttons.begin() + long(i));
    }
    // One rectangle for each button, empty until a layout fills it; the two lists must keep the
    // same length, as both are read by the same index.
    m_buttonRects.assign(m_buttons.size(), RECT{0, 0, 0, 0});
}

void CDlgMenuBar::LoadButtonPictures(size_t index)
{
    // Starts with a fresh set, so a replaced button keeps no picture of the old one; a state
    // without a file name stays empty. The index must lie within m_buttonPictures as well.
    auto pictures = std::make_unique<ButtonPictures>();
    const CMenuTopButton* button = m_buttons[index];
    const std::string folder = PictureFolder();
    if (!button->img.empty())
        pictures->normal.LoadFile(folder + button->img);
    if (!button->imgOver.empty())
        pictures->over.LoadFile(folder + button->imgOver);
    if (!button->imgDown.empty())
        pictures->down.LoadFile(folder + button->imgDown);
    m_buttonPictures[index] = std::move(pictures);
}

void CDlgMenuBar::LoadImages()
{
    const std::string folder = PictureFolder();
    m_background.LoadFile(folder + "menu_bar_background.png");
    m_titleNormal.LoadFile(folder + "menu_bar_item_normal.png");
    m_titleOver.LoadFile(folder + "menu_bar_item_over.png");
    m_titleDown.LoadFile(folder + "menu_bar_item_down.png");
    m_separator.LoadFile(folder + "menu_bar_separator.png");
    m_buttonPictures.clear();
    m_buttonPictures.resize(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i)
        LoadButtonPictures(i);
}

void CDlgMenuBar::LoadColoursAndFonts()
{
    // A colour without a record keeps its present value, while a font without one becomes null.
    auto colour = [this](WORD id, COLORREF& out) {
        if (m_colour)
            if (ColorProperty* record = m_colour->GetColorProperty(id, ""))
                out = record->colour;
    };
    colour(1006, m_titleText);
    colour(1007, m_titleTextHot);
    colour(1008, m_buttonText);
    colour(1009, m_buttonTextHot);
    auto font = [this](WORD id) -> HFONT {
        FontProperty* record = m_font ? m_font->GetFontProperty(id, 0) : nullptr;
        return record ? record->font : nullptr;
    };
    m_titleFont = font(1);
    m_buttonFont = font(2);
}

void CDlgMenuBar::LoadLogo()
{
    m_logo = platform::CImage();
    std::string address;
    if (ILoginAccount* account = ILoginAccount::instance())
        account->GetLogoUrl(address);
    if (!address.empty() && LoadLogoFromAddress(address, m_logo) && m_logo.IsValid())
        return;
    // Cleared again, since a failed load may have left something in the picture. Only the first
    // configured logo is tried.
    m_logo = platform::CImage();
    std::vector<CToolBarLogo*> logos;
    if (m_menuBar)
        m_menuBar->GetLogos(&logos);
    if (!logos.empty() && logos.front())
        m_logo.LoadFile(PictureFolder() + logos.front()->img);
}

void CDlgMenuBar::UpdateMaxRestoreButton()
{
    if (m_buttons.size() < 2 || !m_menuBar)
        return;
    CMenuTopButton* wanted = MainMaximised() ? m_menuBar->GetRestoreButton() : m_menuBar->GetMaxButton();
    // The same button means nothing to do, which spares the file reads and the repaint when the
    // window state did not change.
    if (m_buttons[1] == wanted)
        return;
    m_buttons[1] = wanted;
    if (m_buttonPictures.size() > 1)
        LoadButtonPictures(1);
    if (m_buttonRects.size() > 1)
        RepaintRect(m_buttonRects[1]);
}

// Shows one of the buttons 90 and 92 and hides the other: a value of 1 shows 90, 0 shows 92. If
// either is absent, as when the grant filter removed it, nothing changes.
void CDlgMenuBar::SwitchTopButtonPair(int value)
{
    const int first = FindTopButton(90), second = FindTopButton(92);
    if (first < 0 || second < 0)
        return;
    m_buttons[size_t(first)]->visible = value ? 1 : 0;
    m_buttons[size_t(second)]->visible = value ? 0 : 1;
    LayoutTopButtons();
    const RECT& r = m_buttonRects[size_t(first)];
    RepaintRect(r.right > r.left ? r : m_buttonRects[size_t(second)]);
}

// Looks for module, dot and command, as in ZelMenuBar.ToolBar, with exactly the given extra text,
// and takes the first match in menu order. Either output may be null, and both stay untouched when
// nothing matches.
bool CDlgMenuBar::FindMenuItem(const std::string& command, const std::string& extra,
                               CMenuPopupInfo** menu, CMenuItem** item) const
{
    for (CMenuPopupInfo* popup : m_menus)
        for (const auto& [id, entry] : popup->items)
            if (entry && entry->module + "." + entry->command == command && entry->extra == extra) {
                if (menu)
                    *menu = popup;
                if (item)
                    *item = entry;
                return true;
            }
    return false;
}

int CDlgMenuBar::FindTopButton(int id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] && m_buttons[i]->id == id)
            return int(i);
    return -1;
}

bool CDlgMenuBar::GetTopButtonParam(int id, std::string& out) const
{
    const int index = FindTopButton(id);
    if (index < 0)
        return false;
    out = m_buttons[size_t(index)]->param;
    return true;
}

// Changes both the stored flag and the mark in the native menu, and returns 1 only for a real
// change; 0 means the same state or an unknown command.
int CDlgMenuBar::SetMenuCheck(const std::string& command, int check, const std::string& extra)
{
    CMenuPopupInfo* menu = nullptr;
    CMenuItem* item = nullptr;
    if (!FindMenuItem(command, extra, &menu, &item) || item->checked == check)
        return 0;
    item->checked = check;
    ::CheckMenuItem(menu->menu, item->id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
    return 1;
}

int CDlgMenuBar::GetMenuCheck(const std::string& command, const std::string& extra) const
{
    CMenuItem* item = nullptr;
    return FindMenuItem(command, extra, nullptr, &item) ? item->checked : 0;
}

// Sets the mark alone: the item's checked field keeps its value, so GetMenuCheck does not see this
// change.
void CDlgMenuBar::SetCheckMark(const std::string& command, bool checked)
{
    CMenuPopupInfo* menu = nullptr;
    CMenuItem* item = nullptr;
    if (FindMenuItem(command, "", &menu, &item))
        ::CheckMenuItem(menu->menu, item->id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void CDlgMenuBar::StoreCheckStates()
{
    // The section keeps the flags, so the next band starts with the states this one ends with.
    IToolBar* bar = CMxMenuMng::Instance() ? static_cast<IToolBar*>(CMxMenuMng::Instance()) : nullptr;
    IMainWnd* main = Main();
    // Writes the flag only, reduced to 0 or 1, and leaves the native menu as it is; a command that
    // the filter removed is skipped.
    auto store = [this](const std::string& command, int state) {
        CMenuItem* item = nullptr;
        if (FindMenuItem(command, "", nullptr, &item))
            item->checked = state ? 1 : 0;
    };
    if (bar) {
        store("ZelMenuBar.ToolBar", bar->IsToolBarShown());
        store("ZelMenuBar.AutoToolBar", bar->IsAutoHide());
    }
    if (main) {
        store("ZelMenuBar.StatusBar", main->IsPanelVisible("status_bar", "public_owner"));
        store("Panehost.FullScreen", main->IsFullScreen());
    }
}

namespace {

LRESULT CALLBACK keyboardProc(int code, WPARAM key, LPARAM data)
{
    // Bit 30 is set when the key was already down and bit 31 when it is released, so a held key is
    // offered once, at its first press. HC_ACTION excludes keys that were only peeked at.
    // Returning 1 swallows the key; otherwise it goes on to the next hook.
    CDlgMenuBar* bar = CDlgMenuBar::Current();
    if (bar && !(data & (LPARAM(1) << 30)) && code == HC_ACTION && !(data & (LPARAM(1) << 31)) &&
        bar->OnMenuKeyDown(UINT(key), data))
        return 1;
    return ::CallNextHookEx(g_keyboardHook, code, key, data);
}

} // namespace

} // namespace topstrip
