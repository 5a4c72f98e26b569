/*
 * Runs a toolbar button from description to click: loads its pictures, tracks hover and press,
 * paints, and turns a release into a command, a linkage message or a menu. Input arrives through
 * onSelect, onLButtonDown and onLButtonUp, which set flags that draw maps to picture keys. A
 * rolling button also queues a pool task that fetches banners; the result returns as a posted
 * message, so OnOwnerMessage has to see the owner window's messages. Banner state shared by the
 * two threads sits behind m_bannerLock, and a set of live buttons filters out messages for
 * destroyed ones.
 */
#include "chartbase/ToolBarButton.h"
#include "common/JsonText.h"

#include <json/json.h>

#include "SkinImages.h"
#include "chartbase/DlgUpgradeTip.h"
#include "common/HttpHelper.h"
#include "common/LinkageParam.h"
#include "common/ThreadPool.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include <set>
#include "common/VersionDefine.h"
#include "datacenter/ISelfBlockManager.h"
#include "host/IMainWnd.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "tools/ISundry.h"
#include "userkeep/UserLog.h"
#include "util/TextUtil.h"

extern "C" {
// A weak declaration: when nothing linked defines the function its address is null, so OpenMenu
// compares it with nullptr before each call.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

CMxLoggerWrapper& ChartbaseLogger();

namespace {

bool isWebUrl(const std::string& url)
{
    auto startsWith = [&](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// The banner service's replies nest three or four levels; a reply nested deeper than this is
// refused before parsing, so a hostile one costs no tree of thousands of values.
constexpr int kMaxReplyNesting = 32;

// Whether no array or object of the text (outside strings) nests deeper than the limit.
bool nestingWithin(const std::string& text, int limit)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            // Brackets inside a string are text and must not count. A quote after a backslash does
            // not end the string, hence the escaped flag.
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            // With a limit of 2, "[[1]]" passes and "[[[1]]]" fails at its third bracket.
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return true;
}

bool parseJson(const std::string& text, Json::Value& root)
{
    if (!nestingWithin(text, kMaxReplyNesting)) {
        // The caller's value is emptied on refusal, so nothing of an earlier parse is left in it.
        root = Json::Value();
        MXLOG_ERROR(ChartbaseLogger(), "service reply refused: nested deeper than %d levels",
                    kMaxReplyNesting);
        return false;
    }
    return common::parseJsonText(text, root);
}

bool contains(const RECT* r, POINT p)
{
    // The right and bottom edges are outside, so two rectangles that share an edge never both
    // claim a point. A null rectangle contains nothing, which covers a button without caption or
    // arrow.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

void drawInto(HDC dc, const platform::CImage* image, const RECT* rect)
{
    // Callers pass the results of picture and rectangle lookups straight in; a missing picture, a
    // failed load or an absent rectangle draws nothing.
    if (dc && image && image->IsValid() && rect)
        image->Draw(dc, *rect);
}

} // namespace

// ---- description ----

CToolBarButton& CToolBarButton::operator=(const CToolBarButton& o)
{
    if (this == &o)
        return *this;
    // The target's own module tag survives the assignment.
    const EModuleTag keep = moduleTag;
    style = o.style;
    id = o.id;
    caption = o.caption;
    action = o.action;
    img = o.img;
    spare = o.spare;
    imgOver = o.imgOver;
    imgDown = o.imgDown;
    imgDisable = o.imgDisable;
    imgNewMsg = o.imgNewMsg;
    imgOverNewMsg = o.imgOverNewMsg;
    imgDownNewMsg = o.imgDownNewMsg;
    imgDisableNewMsg = o.imgDisableNewMsg;
    type = o.type;
    url = o.url;
    option = o.option;
    name = o.name;
    moduleId = o.moduleId;
    moduleTag = keep;
    enabled = o.enabled;
    group = o.group;
    imgActive = o.imgActive;
    imgDropDown = o.imgDropDown;
    imgOverDropDown = o.imgOverDropDown;
    imgActiveDropDown = o.imgActiveDropDown;
    imgDownDropDown = o.imgDownDropDown;
    imgDisableDropDown = o.imgDisableDropDown;
    attach = o.attach;
    params = o.params;
    return *this;
}

// Matching is exact and case-sensitive; any other text, the empty one included, gives a plain
// button.
CToolBarButton::eBtnStyle CToolBarButton::StyleOf(const std::string& text)
{
    if (text == "dropdown")
        return BTN_DROPDOWN;
    if (text == "separator")
        return BTN_SEPARATOR;
    if (text == "rolling_image")
        return BTN_ROLLING;
    return BTN_PLAIN;
}

// ---- images ----

void CImageStruct::mergerImage(platform::CImage* image, EModuleTag tag)
{
    // Changes only valid pictures loaded under the badge tag; a badge file that does not load
    // leaves the picture as it is.
    if (tag != MODULE_TAG_BADGE || !image || !image->IsValid())
        return;
    platform::CImage badge;
    if (!badge.LoadFile(chartbase::SkinImagePath("ToolBar/", "xggj.png")))
        return;
    ++m_badgeMerges;
    // The mix offsets (badge width - image width) / 2 and badge height / 3 + badge height -
    // image height count rows from the bottom: in top-down rows the badge lands centred
    // horizontally with its top a third of its height below the image's top.
    const int x = (image->Width() - badge.Width()) / 2;
    // For instance, a 12 by 12 badge on a picture 40 wide is pasted at x 14, y 4.
    const int y = badge.Height() / 3;
    image->AlphaPaste(badge, x, y);
}

// Keeps one picture per key and remembers the path it came from, so a repeated call with the same
// path does not read the file again.
void CImageStruct::LoadAImage(int key, const std::string& path, std::map<int, ImageInfo>& map,
                              EModuleTag tag)
{
    auto found = map.find(key);
    if (found == map.end()) {
        ImageInfo info;
        info.image = std::make_unique<platform::CImage>();
        ++m_fileReads;
        info.image->LoadFile(path);
        info.path = path;
        mergerImage(info.image.get(), tag);
        // The entry is stored even when the load failed. Readers of the map therefore test
        // IsValid, and the same path is not tried again.
        map.emplace(key, std::move(info));
        return;
    }
    if (found->second.path != path) {
        ++m_fileReads;
        found->second.image->LoadFile(path);
        found->second.path = path;
    }
    mergerImage(found->second.image.get(), tag);
}

// Fixes the keys that draw relies on: 1 normal, 2 over, 4 down, 5 disabled. A change here needs
// the same change there.
void CImageStruct::LoadImages(const std::string& normal, const std::string& over,
                              const std::string& down, const std::string& disable, EModuleTag tag)
{
    const std::string folder = chartbase::SkinImagePath("ToolBar/", "");
    LoadAImage(1, folder + normal, m_main, tag);
    LoadAImage(2, folder + over, m_main, tag);
    LoadAImage(4, folder + down, m_main, tag);
    LoadAImage(5, folder + disable, m_main, tag);
}

void CImageStruct::LoadImages(const std::string names[8], EModuleTag tag)
{
    LoadImages(names[0], names[1], names[2], names[3], tag);
    const std::string folder = chartbase::SkinImagePath("ToolBar/", "");
    // The new-message pictures use the ordinary keys plus 5, so 1 becomes 6 and 4 becomes 9. They
    // are loaded under their own tag, not the caller's, so mergerImage puts no badge on them.
    LoadAImage(6, folder + names[4], m_main, MODULE_TAG_NEW_MESSAGE);
    LoadAImage(7, folder + names[5], m_main, MODULE_TAG_NEW_MESSAGE);
    LoadAImage(9, folder + names[6], m_main, MODULE_TAG_NEW_MESSAGE);
    LoadAImage(10, folder + names[7], m_main, MODULE_TAG_NEW_MESSAGE);
}

void CImageStruct::LoadImagesDropDown(const std::string names[10])
{
    const std::string folder = chartbase::SkinImagePath("ToolBar/", "");
    // The array holds five names for the main part, then five for the arrow, each in the order
    // normal, over, active, down, disabled; that is why index 3 goes to key 4. Both maps use the
    // same keys.
    LoadAImage(1, folder + names[0], m_main, MODULE_TAG_NONE);
    LoadAImage(2, folder + names[1], m_main, MODULE_TAG_NONE);
    LoadAImage(4, folder + names[3], m_main, MODULE_TAG_NONE);
    LoadAImage(5, folder + names[4], m_main, MODULE_TAG_NONE);
    LoadAImage(1, folder + names[5], m_dropDown, MODULE_TAG_NONE);
    LoadAImage(2, folder + names[6], m_dropDown, MODULE_TAG_NONE);
    LoadAImage(4, folder + names[8], m_dropDown, MODULE_TAG_NONE);
    LoadAImage(5, folder + names[9], m_dropDown, MODULE_TAG_NONE);
}

const platform::CImage* CImageStruct::GetImage(int key, BOOL dropDown) const
{
    // A key that was not loaded gives null. The map keeps ownership, so the pointer is good only
    // until ReleaseImages.
    const auto& map = dropDown ? m_dropDown : m_main;
    auto found = map.find(key);
    return found == map.end() ? nullptr : found->second.image.get();
}

void CImageStruct::ReleaseImages()
{
    m_main.clear();
    m_dropDown.clear();
}

// ---- rectangles ----

const RECT* CRectStruct::GetRect(int kind) const
{
    // Kind 1 is the main part, 2 the caption and 3 the arrow of a drop-down. The result is null
    // where no such rectangle is set, and it stays owned by this object.
    switch (kind) {
    case 1: return m_button.get();
    case 2: return m_caption.get();
    case 3: return m_dropDown.get();
    default: return nullptr;
    }
}

// Grows out to cover the rectangles that are present. A non-empty value passed in becomes part of
// the result, so callers start from a zeroed RECT.
void CRectStruct::GetWholeRect(RECT& out) const
{
    for (const RECT* r : {m_button.get(), m_caption.get(), m_dropDown.get()}) {
        if (!r)
            continue;
        // An empty out is replaced, not merged: joining a button at 100 to 120 with a zeroed
        // rectangle would stretch the area back to 0.
        if (out.right <= out.left || out.bottom <= out.top) {
            out = *r;
            continue;
        }
        out.left = std::min(out.left, r->left);
        out.top = std::min(out.top, r->top);
        out.right = std::max(out.right, r->right);
        out.bottom = std::max(out.bottom, r->bottom);
    }
}

// ---- button ----

HFONT GetSysMenuFont(double scale)
{
    // The platform draws its menus in the default GUI font: that is the system's menu font
    // here (the platform keeps no separate non-client metrics). A failed query gives no font.
    LOGFONT menuFont{};
    HGDIOBJ system = GetStockObject(DEFAULT_GUI_FONT);
    // The stock font belongs to the system and is only read; the font returned below is a new one
    // that the caller has to delete.
    if (!system || GetObject(system, sizeof menuFont, &menuFont) != int(sizeof menuFont))
        return nullptr;
    // The sign is kept: -11 at scale 1.25 is -13.75 and becomes -13.
    menuFont.lfHeight = static_cast<LONG>(menuFont.lfHeight * scale); // toward zero
    return CreateFontIndirect(&menuFont);
}

namespace {
std::mutex g_liveLock;
// Holds each ButtonInfo from constructor to destructor; a pointer arriving in a posted message is
// looked up here before it is used.
std::set<ButtonInfo*> g_liveButtons;
std::mutex g_baseLock;
// When set, it takes the place of the configured event address. Guarded by g_baseLock.
std::function<std::string()> g_eventBase;

std::string eventBase()
{
    {
        // The source runs while this lock is held, so it must not call SetEventBaseSource, which
        // takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(g_baseLock);
        if (g_eventBase)
            return g_eventBase();
    }
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* config = manager ? static_cast<IMxInterfaceMng*>(
                                 manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                           : nullptr;
    IMxQuoteSys* system = config ? config->GetQuoteSys() : nullptr;
    // A service missing along the way gives an empty address; the task then sends no request and
    // delivers an empty list.
    return system ? system->GetEventUrl() : std::string();
}

// The open id the loader put into the address stays out of the log.
std::string maskOpenId(std::string text)
{
    for (const char* key : {"openid=", "openId=", "open_id="}) {
        // The search goes on after each hit, so repeated keys are masked too. "?openid=42&x=1"
        // becomes "?openid=***&x=1", and a key with an empty value is left alone.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            size_t start = at + std::strlen(key);
            size_t end = start;
            while (end < text.size() && text[end] != '&' && text[end] != '"' && text[end] != ' ')
                ++end;
            if (end > start)
                text.replace(start, end - start, "***");
        }
    }
    return text;
}
} // namespace

// One fetch of a rolling button's banners on a pool thread. The button withdraws it and waits
// for a running doTask (stop) before it goes.
class QueryRollingImagesTask : public IThreadPoolTask {
public:
    QueryRollingImagesTask(ButtonInfo* button, std::string url) : m_button(button), m_url(std::move(url)) {}
    void doTask() override
    {
        // Held for the whole fetch, network time included: this is what makes stop wait until the
        // task no longer uses the button.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopped || !m_button)
            return;
        std::vector<BannerInfo> banners;
        const std::string base = eventBase();
        if (!base.empty()) {
            std::string reply;
            const std::string url = base + m_url;
            const bool ok = HttpHelper::getInstance()->post(url, "", reply, m_stopFlag);
            MXLOG_AT(ChartbaseLogger(), journaler::LOG_DEBUG, "strURL=%s", maskOpenId(url).c_str());
            MXLOG_AT(ChartbaseLogger(), journaler::LOG_DEBUG, "strOut=%s", maskOpenId(reply).c_str());
            // The pictures are downloaded here, on the pool thread, so the window's thread does
            // not wait for them. A banner whose picture fails is left out of the list.
            if (ok)
                for (BannerInfo& banner : ParseBannerReply(reply))
                    if (!m_stopFlag && LoadImageFromUrl(banner.imageLocation, banner.image))
                        banners.push_back(std::move(banner));
            reply.clear();
            std::string jump;
            // The newcomer entry does not depend on the banner request: it is tried even when the
            // first post failed, goes last in the list and takes its picture from the skin folder.
            if (!m_stopFlag &&
                HttpHelper::getInstance()->post(base + "/vipActivity/displayNewUserColumn", "", reply,
                                                m_stopFlag) &&
                ParseNewUserColumnReply(reply, jump)) {
                BannerInfo newcomer;
                newcomer.description = "新手专区";
                newcomer.imageLocation = chartbase::SkinImagePath("Diagram/", "new_user_column.png");
                newcomer.image.LoadFile(newcomer.imageLocation);
                newcomer.jumpUrl = jump;
                banners.push_back(std::move(newcomer));
            }
        }
        // Also reached with an empty list, so a waiter in WaitForBannerTask is released after a
        // failed fetch as well.
        if (!m_stopped)
            m_button->DeliverBanners(std::move(banners));
    }
    void stop() override
    {
        // Set before the lock is requested: a running doTask holds the lock and looks at this flag
        // between steps, so the other order would wait for the full fetch.
        m_stopFlag = true;
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopped = true;
    }

private:
    std::mutex m_lock;
    // Atomic because stop writes it while doTask reads it without a common lock; m_stopped, by
    // contrast, changes only under m_lock.
    std::atomic<bool> m_stopFlag{false};
    bool m_stopped = false;
    ButtonInfo* m_button;
    std::string m_url;
};

void ButtonInfo::SetEventBaseSource(std::function<std::string()> source)
{
    std::lock_guard<std::mutex> guard(g_baseLock);
    g_eventBase = std::move(source);
}

// Called by the pool thread, so it only parks the list and posts a message; OnOwnerMessage takes
// the list over on the window's thread.
void ButtonInfo::DeliverBanners(std::vector<BannerInfo> banners)
{
    {
        std::lock_guard<std::mutex> guard(m_bannerLock);
        m_pendingBanners = std::move(banners);
        m_pendingReady = true;
    }
    // Without an owner window nothing is posted and the list stays parked.
    if (m_owner)
        PostMessage(m_owner, kBannersReadyMessage, 0, reinterpret_cast<LPARAM>(this));
    {
        // Told after the post, so a waiter that pumps its queue finds the message there.
        std::lock_guard<std::mutex> guard(m_bannerLock);
        m_taskDone = true;
    }
    m_taskDoneSignal.notify_all();
}

bool ButtonInfo::WaitForBannerTask(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_bannerLock);
    // The condition is tested before waiting, so a task that finished earlier returns true at
    // once; false means the time ran out.
    return m_taskDoneSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_taskDone; });
}

bool ButtonInfo::OnOwnerMessage(UINT message, WPARAM, LPARAM lParam)
{
    // False leaves other messages to the caller. For the banner message the result is true even
    // when there is nothing to take.
    if (message != kBannersReadyMessage)
        return false;
    // This may point to a freed button, so it is only compared until the set confirms it. The
    // set's lock is let go before the button is used, which requires buttons to be destroyed on
    // this same thread.
    auto* button = reinterpret_cast<ButtonInfo*>(lParam);
    {
        // A button destroyed after the post is no longer live: the message is dropped.
        std::lock_guard<std::mutex> guard(g_liveLock);
        if (!g_liveButtons.count(button))
            return true;
    }
    std::vector<BannerInfo> banners;
    {
        std::lock_guard<std::mutex> guard(button->m_bannerLock);
        // If two deliveries post two messages, the first may take the latest list and the second
        // then finds none.
        if (!button->m_pendingReady)
            return true;
        banners = std::move(button->m_pendingBanners);
        button->m_pendingReady = false;
    }
    // Called after the lock's block has ended, because SetRollingImages takes m_bannerLock again
    // and the mutex is not recursive.
    button->SetRollingImages(std::move(banners));
    return true;
}

ButtonInfo::ButtonInfo(HWND owner) : m_owner(owner)
{
    std::lock_guard<std::mutex> guard(g_liveLock);
    g_liveButtons.insert(this);
}

ButtonInfo::~ButtonInfo()
{
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        // Comes before the teardown: from here on, a banner message still in the queue is dropped.
        g_liveButtons.erase(this);
    }
    if (m_task) {
        // Withdrawn when still queued; a running fetch is told to give up and waited for.
        CThreadPool::instance()->removeTask(m_taskId);
        // Has to come before the members go: doTask may be inside DeliverBanners, which uses this
        // object's lock and pending list.
        m_task->stop();
        m_task.reset();
    }
    // The window may have been destroyed before the button, and then there is no timer left to
    // kill.
    if (m_timerId && m_owner && IsWindow(m_owner))
        KillTimer(m_owner, m_timerId);
    {
        std::lock_guard<std::mutex> guard(m_bannerLock);
        m_banners.clear();
    }
    m_images.ReleaseImages();
    m_rects.ReleaseRect();
}

void ButtonInfo::setButtonInfo(const CToolBarButton& d)
{
    m_description = d;
    // Needed because the assignment above keeps the old tag.
    m_description.moduleTag = d.moduleTag;
    switch (d.style) {
    case CToolBarButton::BTN_DROPDOWN: {
        // The order must match the indexes that LoadImagesDropDown reads.
        const std::string names[10] = {d.img,         d.imgOver,         d.imgActive,
                                       d.imgDown,     d.imgDisable,      d.imgDropDown,
                                       d.imgOverDropDown, d.imgActiveDropDown, d.imgDownDropDown,
                                       d.imgDisableDropDown};
        m_images.LoadImagesDropDown(names);
        break;
    }
    case CToolBarButton::BTN_ROLLING: {
        m_images.LoadImages(d.img, d.imgOver, d.imgDown, d.imgDisable, MODULE_TAG_NONE);
        // The description's url is the part appended to the event address when the task runs. The
        // task gets a raw pointer to this button, and m_taskId is kept so that the destructor can
        // withdraw it.
        m_task = std::make_shared<QueryRollingImagesTask>(this, d.url);
        m_taskId = CThreadPool::instance()->generateTaskId();
        CThreadPool::instance()->addTask(m_taskId, m_task);
        break;
    }
    // Serves plain buttons and separators alike, although draw asks for key 1 only when it paints
    // a separator.
    default: {
        const std::string names[8] = {d.img,       d.imgOver,       d.imgDown,       d.imgDisable,
                                      d.imgNewMsg, d.imgOverNewMsg, d.imgDownNewMsg, d.imgDisableNewMsg};
        m_images.LoadImages(names, d.moduleTag);
        break;
    }
    }
}

std::string ButtonInfo::getParam(int n) const
{
    // A number outside the list, negative ones included, gives an empty string.
    return n >= 0 && n < static_cast<int>(m_description.params.size())
               ? m_description.params[static_cast<size_t>(n)]
               : std::string();
}

int ButtonInfo::getImageWidth() const
{
    // A rolling button has a fixed width, so its place is known before a banner has arrived.
    if (IsRollingImageButton())
        return 300;
    const platform::CImage* image = m_images.GetImage(1, FALSE);
    return image && image->IsValid() ? image->Width() : 0;
}

int ButtonInfo::getImageHeight() const
{
    const platform::CImage* image = m_images.GetImage(1, FALSE);
    // The scaled height drops the fraction: 25 at scale 1.5 is 37.
    return image && image->IsValid() ? static_cast<int>(image->Height() * m_scale) : 0;
}

int ButtonInfo::getDropDownImageWidth() const
{
    const platform::CImage* image = m_images.GetImage(1, TRUE);
    return image && image->IsValid() ? image->Width() : 0;
}

void ButtonInfo::draw(HDC dc)
{
    if (m_unitHidden || !dc)
        return;
    const bool disabled = m_description.enabled == 0;
    const RECT* button = m_rects.GetRect(1);
    switch (m_description.style) {
    case CToolBarButton::BTN_PLAIN: {
        // Precedence is disabled, pressed, hover, normal, so a pressed button under the mouse
        // shows the pressed picture: 4, or 9 with a new message.
        int key;
        if (m_newMessage)
            key = disabled ? 10 : m_pressed ? 9 : m_hoverButton ? 7 : 6;
        else
            key = disabled ? 5 : m_pressed ? 4 : m_hoverButton ? 2 : 1;
        drawInto(dc, m_images.GetImage(key, FALSE), button);
        break;
    }
    case CToolBarButton::BTN_DROPDOWN: {
        // The two parts change picture separately: pressing the arrow sets arrowKey to 4 and
        // leaves mainKey at 1. m_hoverArrow is tested ahead of m_hoverButton because both are set
        // while the mouse is over the arrow.
        int mainKey = 1, arrowKey = 1;
        if (disabled) {
            mainKey = arrowKey = 5;
        } else if (m_pressed && m_pressedArrow) {
            arrowKey = 4;
        } else if (m_pressed) {
            mainKey = 4;
        } else if (m_hoverArrow) {
            arrowKey = 2;
        } else if (m_hoverButton) {
            mainKey = 2;
        }
        drawInto(dc, m_images.GetImage(mainKey, FALSE), button);
        drawInto(dc, m_images.GetImage(arrowKey, TRUE), m_rects.GetRect(3));
        break;
    }
    case CToolBarButton::BTN_SEPARATOR:
        drawInto(dc, m_images.GetImage(1, FALSE), button);
        break;
    case CToolBarButton::BTN_ROLLING: {
        // Held through the drawing because the picture is used in place, inside the list.
        std::lock_guard<std::mutex> guard(m_bannerLock);
        // The comparison also covers a list that is empty or has not arrived.
        if (button && m_currentBanner < m_banners.size()) {
            RECT r = *button;
            r.top += 2;
            r.bottom -= 2;
            drawInto(dc, &m_banners[m_currentBanner].image, &r);
        }
        break;
    }
    }
    // Applies to each style that has a caption rectangle, and comes after the pictures so that the
    // text lies on top.
    if (const RECT* caption = m_rects.GetRect(2)) {
        HFONT font = GetSysMenuFont(m_scale);
        // If no font could be made, the text is drawn in the one the device context already has.
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(dc, m_captionColour);
        RECT r = *caption;
        DrawText(dc, m_description.caption.c_str(), -1, &r, m_captionFormat);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
        // The old font goes back first, since a font still selected into a device context must not
        // be deleted.
        if (oldFont)
            SelectObject(dc, oldFont);
        if (font)
            DeleteObject(font);
    }
}

void ButtonInfo::repaintNow()
{
    if (!m_owner)
        return;
    RECT whole{};
    m_rects.GetWholeRect(whole);
    // RDW_UPDATENOW makes the window paint before this returns, so a hover change shows without
    // waiting for the next paint message.
    RedrawWindow(m_owner, &whole, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Reports what changed: coming from outside gives SELECT_ENTER, moving on to the arrow
// SELECT_PART_CHANGED, staying there SELECT_NO_CHANGE and moving off SELECT_LEAVE. m_hoverButton
// is set over either part, m_hoverArrow only over the arrow.
SelecteType ButtonInfo::onSelect(POINT point)
{
    if (!m_unitEnabled)
        return SELECT_NOTHING;
    SelecteType result;
    if (contains(m_rects.GetRect(1), point) || contains(m_rects.GetRect(2), point)) {
        if (m_hoverButton) {
            if (!m_hoverArrow)
                return SELECT_NO_CHANGE;
            m_hoverArrow = false;
            result = SELECT_PART_CHANGED;
        } else {
            m_hoverButton = true;
            m_hoverArrow = false;
            result = SELECT_ENTER;
        }
    } else if (contains(m_rects.GetRect(3), point)) {
        if (m_hoverArrow)
            return SELECT_NO_CHANGE;
        result = m_hoverButton ? SELECT_PART_CHANGED : SELECT_ENTER;
        m_hoverButton = m_hoverArrow = true;
    } else {
        if (!m_hoverButton && !m_hoverArrow)
            return SELECT_NOTHING;
        m_hoverButton = m_hoverArrow = false;
        result = SELECT_LEAVE;
    }
    // Reached only when a hover flag changed, so mouse moves within one part cause no repaint.
    repaintNow();
    return result;
}

bool ButtonInfo::inAny(POINT point) const
{
    return contains(m_rects.GetRect(1), point) || contains(m_rects.GetRect(2), point) ||
           contains(m_rects.GetRect(3), point);
}

bool ButtonInfo::onLButtonDown(POINT point)
{
    if (!m_unitEnabled)
        return true;
    if (inAny(point)) {
        m_pressed = true;
        // Remembers the part on which the press began; performClick opens the menu only if the
        // release is on the arrow too.
        m_pressedArrow = contains(m_rects.GetRect(3), point);
    } else {
        m_pressed = m_pressedArrow = false;
    }
    if (m_owner) {
        RECT whole{};
        m_rects.GetWholeRect(whole);
        InvalidateRect(m_owner, &whole, TRUE);
    }
    return true;
}

namespace {
// While this is null, "self" drop-downs have no groups to offer.
ISelfBlockManager* g_selfBlocks = nullptr;

IMainWnd* mainWindow()
{
    // Looked up on each use. The result is null when the plug-in manager is absent, and the
    // senders below then send nothing.
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

std::vector<std::string> splitAction(const std::string& action)
{
    std::vector<std::string> pieces;
    if (action.empty())
        return pieces;
    size_t start = 0;
    // The <= lets start equal the length after a trailing dot, where substr yields an empty piece.
    // Empty pieces are dropped, so "a..b." gives "a" and "b".
    while (start <= action.size()) {
        const size_t dot = action.find('.', start);
        const std::string piece = action.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return pieces;
}
} // namespace

void ButtonInfo::SetSelfBlockManager(ISelfBlockManager* manager) { g_selfBlocks = manager; }

namespace {
std::mutex g_sundryLock;
bool g_sundryKnown = false;
ISundry* g_sundry = nullptr;

// The tools service, asked of the plug-in manager once and kept; null disables its entries.
ISundry* sundry()
{
    std::lock_guard<std::mutex> guard(g_sundryLock);
    if (!g_sundryKnown) {
        if (IModulePluginMgr* manager = IModulePluginMgr::getInstance())
            g_sundry = static_cast<ISundry*>(manager->GetServiceObject(tools::kSundryServiceId, nullptr));
        // Set after a null answer as well: a service registered later is not picked up unless
        // SetSundry is called.
        g_sundryKnown = true;
    }
    return g_sundry;
}
} // namespace

void ButtonInfo::SetSundry(ISundry* service)
{
    std::lock_guard<std::mutex> guard(g_sundryLock);
    g_sundry = service;
    // Passing null clears the flag, so the next use asks the plug-in manager again.
    g_sundryKnown = service != nullptr;
}

void ButtonInfo::logStatistics()
{
    // Rolling buttons are left out because HandleButton records their banner clicks itself.
    if (IsRollingImageButton() || m_description.name.empty())
        return;
    // Only this copy is renamed for the log; the description keeps its name. "直播课堂" gets a name by
    // edition and stays as it is for editions other than 1 and 2.
    std::string name = m_description.name;
    if (name == "资金Murkfin")
        name = "资金Murkfinh5";
    else if (name == "资金监控")
        name = "资金监控h5";
    else if (name == "直播课堂") {
        IVersionDefine* edition = IVersionDefine::instance();
        if (edition && edition->GetEdition() == 1)
            name = "Corvane讲堂";
        else if (edition && edition->GetEdition() == 2)
            name = "Vostel讲堂";
    }
    if (IUserLog* log = IUserLog::instance())
        log->record(name, {}, 0, "");
}

void ButtonInfo::dispatchToolbar(const std::vector<std::pair<std::string, std::string>>& values,
                                 bool marked, const char* sourceName)
{
    IMainWnd* main = mainWindow();
    if (!main)
        return;
    CLinkageParam record(0);
    record.SetMsgType(1004);
    record.SetRelease(marked ? 1 : 0);
    // The source name says who sent it; as the owner it would reach no listener at all.
    if (sourceName)
        record.SetSourceName(sourceName);
    for (const auto& [key, value] : values)
        record.AddParam(key, value);
    main->SendLinkage(1004, &record, 0, 1);
}

void ButtonInfo::dispatchSelfGroup(const std::string& group)
{
    IMainWnd* main = mainWindow();
    if (!main)
        return;
    CLinkageParam record(0);
    record.SetMsgType(10003);
    record.SetRelease(1);
    record.AddParam("diagram_layout_name", "Self");
    record.AddParam("diagram_msg_id", "1002");
    record.AddParam("block_name", group);
    record.AddParam("default_sort_flag", "FALSE");
    main->SendLinkage(10003, &record, 0, 1);
}

bool ButtonInfo::runCommand(const std::string& parameter)
{
    const std::vector<std::string> pieces = splitAction(m_description.action);
    // Two pieces are needed and further ones are ignored: "a.b.c" runs command "b" of "a".
    if (pieces.size() < 2)
        return false;
    if (IMainWnd* main = mainWindow())
        main->ExecuteCommand(pieces[0], pieces[1], parameter);
    // True even without a main window: it tells the caller that the action had the form of a
    // command, so no toolbar message is sent in its place.
    return true;
}

void ButtonInfo::HandleButton()
{
    if (!m_description.enabled)
        return;
    // The sink hears of the click before the style's own handling, which still runs afterwards.
    if (m_sink)
        m_sink->OnButtonEvent(this, 0);
    const CToolBarButton& d = m_description;
    switch (d.style) {
    case CToolBarButton::BTN_PLAIN: {
        const std::vector<std::string> pieces = splitAction(d.action);
        if (!pieces.empty()) {
            const std::string& first = pieces[0];
            // For these four the click ends here, with nothing sent beyond the sink call above.
            if (first == "ChangePage" || first == "showBlockList" || first == "changeList" ||
                first == "openSelfStockManager")
                return;
            // The result is ignored: an action of one piece runs nothing, and no toolbar message
            // replaces it.
            runCommand(d.id);
            return;
        }
        // The url is sent only if it has a scheme or the {Base} placeholder; otherwise option goes
        // out under the same key.
        const bool urlOption = d.url.find("://") != std::string::npos || d.url.find("{Base}") != std::string::npos;
        dispatchToolbar({{"toolbar_id", d.id},
                         {"toolbar_option", urlOption ? d.url : d.option},
                         {"toolbar_name", d.name},
                         {"toolbar_module_id", d.moduleId}},
                        true, "Button");
        return;
    }
    case CToolBarButton::BTN_DROPDOWN:
        if (d.params.empty()) {
            // An action of two pieces runs as a command, an empty one sends just the id, and one
            // of a single piece sends neither.
            if (runCommand(""))
                return;
            if (d.action.empty())
                dispatchToolbar({{"toolbar_id", d.id}}, true);
            return;
        }
        if (d.id != "self") {
            // A click on the main part sends the first parameter, whichever entry was last picked
            // from the menu.
            dispatchToolbar({{"toolbar_id", d.id}, {"toolbar_wparam", d.params[0]}}, true);
            return;
        } else {
            std::vector<std::string> groups;
            if (g_selfBlocks)
                g_selfBlocks->getGroupList(groups);
            std::string group;
            // The selection is clamped because the list may have become shorter: 4 with three
            // groups takes index 2, and a negative value takes index 0. Without groups the name
            // stays empty.
            if (!groups.empty())
                group = groups[std::min<size_t>(static_cast<size_t>(std::max(0, m_selectedMenu)), groups.size() - 1)];
            dispatchSelfGroup(group);
        }
        return;
    case CToolBarButton::BTN_SEPARATOR:
        return;
    case CToolBarButton::BTN_ROLLING: {
        BannerInfo banner;
        bool have = false;
        {
            // Only the texts are copied out, so the lock is free again before the notice or the
            // message runs.
            std::lock_guard<std::mutex> guard(m_bannerLock);
            if (m_currentBanner < m_banners.size()) {
                banner.description = m_banners[m_currentBanner].description;
                banner.jumpUrl = m_banners[m_currentBanner].jumpUrl;
                banner.supported = m_banners[m_currentBanner].supported;
                have = true;
            }
        }
        if (!have)
            return;
        if (!banner.supported) {
            // The upgrade notice: its "立即升级" starts the update launcher.
            MXLOG_INFO(ChartbaseLogger(), "banner \"%s\" needs a newer version", banner.description.c_str());
            CDlgUpgradeTip notice;
            notice.Run();
            return;
        }
        if (banner.jumpUrl.empty())
            return;
        // Unlike the other toolbar messages sent here, this one goes out with its release flag at
        // 0.
        dispatchToolbar({{"toolbar_id", d.id}, {"toolbar_option", banner.jumpUrl}}, false);
        if (IUserLog* log = IUserLog::instance())
            log->record("banner点击", {banner.description, banner.jumpUrl}, 1, "");
        return;
    }
    }
}

void ButtonInfo::HandleButtonExtendedLayout()
{
    if (!m_description.enabled)
        return;
    // This path does not call the sink, and the command gets an empty parameter where a plain
    // button passes its id.
    if (runCommand(""))
        return;
    // An action of a single piece ends here without a message.
    if (!m_description.action.empty())
        return;
    dispatchToolbar({{"toolbar_id", m_description.id},
                     {"toolbar_type", m_description.type},
                     {"toolbar_url", m_description.url},
                     {"toolbar_option", m_description.option}},
                    true);
}

// Shows the menu and waits for the choice. A positive result is the newly chosen entry, counted
// from 1, which the caller still has to report; 0 means cancelled, unchanged or already handled;
// -1 means that no menu could be shown.
int ButtonInfo::OpenMenu()
{
    const RECT* arrow = m_rects.GetRect(3);
    if (m_description.style != CToolBarButton::BTN_DROPDOWN || m_description.params.empty() || !arrow)
        return -1;
    POINT corner{arrow->left, arrow->bottom};
    if (m_owner)
        ClientToScreen(m_owner, &corner);
    const bool self = m_description.id == "self";
    std::vector<std::string> entries = m_description.params;
    // For "self" the parameters only decide that there is a menu; its entries come from the group
    // list, read after a sync.
    if (self) {
        entries.clear();
        if (g_selfBlocks) {
            g_selfBlocks->syncGroups("");
            g_selfBlocks->getGroupList(entries);
        }
    }
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    // Ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed.
    for (size_t i = 0; i < entries.size(); ++i)
        AppendMenu(menu, MF_STRING, i + 1, entries[i].c_str());
    if (self) {
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        // Takes the id after the last group, 4 when there are three; the comparison with chosen
        // further down depends on this.
        AppendMenu(menu, MF_STRING, entries.size() + 1, "自选股管理");
    }
    // m_selectedMenu counts from 0, the menu ids from 1.
    CheckMenuItem(menu, static_cast<UINT>(m_selectedMenu + 1), MF_BYCOMMAND | MF_CHECKED);
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(TRUE);
    const int chosen = static_cast<int>(TrackPopupMenu(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, corner.x, corner.y, 0, m_owner, nullptr));
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(FALSE);
    DestroyMenu(menu);
    if (!self) {
        // Picking the entry already ticked counts as no choice, so HandleDropDown sends nothing.
        if (chosen <= 0 || chosen - 1 == m_selectedMenu)
            return 0;
        m_selectedMenu = chosen - 1;
        return chosen;
    }
    if (chosen <= 0)
        return chosen;
    // Has to be tested before the group lookup, where this id would index one past the end of
    // entries.
    if (chosen == static_cast<int>(entries.size()) + 1) {
        // "自选股管理": the tools service's watch-list manager, over the main window.
        if (ISundry* tools = sundry())
            tools->ManageSelfBlocks(nullptr);
        return 0;
    }
    m_selectedMenu = chosen - 1;
    // The group is sent from here and 0 is returned, so HandleDropDown adds no second message.
    // Unlike in other menus, picking the ticked group again sends it again.
    dispatchSelfGroup(entries[static_cast<size_t>(chosen - 1)]);
    return 0;
}

void ButtonInfo::HandleDropDown()
{
    if (!m_description.enabled || m_description.params.empty())
        return;
    const int r = OpenMenu();
    if (r <= 0)
        return;
    // A sink gets the choice, counted from 0, in place of the main window. The index fits params
    // because this menu was built from them.
    if (m_sink)
        m_sink->OnButtonEvent(this, r - 1);
    else
        dispatchToolbar({{"toolbar_id", m_description.id},
                         {"toolbar_wparam", m_description.params[static_cast<size_t>(r - 1)]}},
                        true);
}

void ButtonInfo::performClick(POINT point)
{
    logStatistics();
    // Both the press and the release have to be on the arrow to open the menu. If only one of them
    // was, the click counts for the main part.
    if (m_pressedArrow && contains(m_rects.GetRect(3), point))
        HandleDropDown();
    else if (m_description.id == "extendedlayout")
        HandleButtonExtendedLayout();
    else
        HandleButton();
}

bool ButtonInfo::onLButtonUp(POINT point)
{
    if (!m_unitEnabled || m_unitHidden)
        return false;
    bool clicked = false;
    // The press must have begun on this button: a drag from elsewhere that is released here is no
    // click.
    if (m_pressed && inAny(point)) {
        performClick(point);
        clicked = true;
    }
    // Cleared after performClick, which still reads m_pressedArrow.
    m_pressed = m_pressedArrow = false;
    if (m_owner) {
        RECT whole{};
        m_rects.GetWholeRect(whole);
        InvalidateRect(m_owner, &whole, TRUE);
    }
    return clicked;
}

void ButtonInfo::reset()
{
    // Dropping the press as well means that a later release runs no click.
    m_hoverButton = m_hoverArrow = m_pressed = m_pressedArrow = false;
    repaintNow();
}

void ButtonInfo::OnTimer(UINT)
{
    if (!IsRollingImageButton() || !m_owner)
        return;
    {
        std::lock_guard<std::mutex> guard(m_bannerLock);
        // Wraps round, so three banners show as 0, 1, 2, 0. The size test also keeps the remainder
        // away from an empty list.
        if (m_banners.size() > 1)
            m_currentBanner = static_cast<unsigned>((m_currentBanner + 1) % m_banners.size());
    }
    InvalidateRect(m_owner, nullptr, TRUE);
}

void ButtonInfo::SetRollingImages(std::vector<BannerInfo> banners)
{
    size_t count;
    {
        std::lock_guard<std::mutex> guard(m_bannerLock);
        m_banners = std::move(banners);
        // Back to the first banner, since the old index may lie beyond the end of a shorter list.
        m_currentBanner = 0;
        count = m_banners.size();
    }
    if (m_owner && count > 1) {
        // The id is kept so that the destructor can kill the timer; setting it again restarts the
        // same timer and adds no second one. Banners change every 5 seconds.
        if (m_timerId == 0)
            m_timerId = 101;
        SetTimer(m_owner, m_timerId, 5000, nullptr);
    }
    // Called with the lock released, so the sink may call IsRollingImagesEmpty from there.
    if (m_sink)
        m_sink->OnRollingImagesChanged();
}

bool ButtonInfo::IsRollingImagesEmpty()
{
    std::lock_guard<std::mutex> guard(m_bannerLock);
    return m_banners.empty();
}

// Gives the number of entries in "data"; unreadable text or a reply of another shape counts as 0.
int ButtonInfo::handleEventMsg(const std::string& json)
{
    Json::Value root;
    if (!parseJson(json, root) || !root.isObject())
        return 0;
    const Json::Value& data = root["data"];
    return data.isArray() ? static_cast<int>(data.size()) : 0;
}

std::vector<BannerInfo> ParseBannerReply(const std::string& json)
{
    std::vector<BannerInfo> banners;
    Json::Value root;
    if (!parseJson(json, root) || !root.isObject())
        return banners;
    const Json::Value& data = root["data"];
    if (!data.isArray())
        return banners;
    for (const Json::Value& element : data) {
        if (!element.isObject())
            continue;
        BannerInfo banner;
        // The type is tested first because JsonCpp throws when an array or object is asked for a
        // string. A field that is absent leaves the member at its default.
        if (element["url_pc"].isString())
            banner.jumpUrl = element["url_pc"].asString();
        if (element["banner_image_pc"].isString())
            banner.imageLocation = element["banner_image_pc"].asString();
        if (element["description"].isString())
            banner.description = element["description"].asString();
        if (element["pcIsSupportVersion"].isInt())
            banner.supported = element["pcIsSupportVersion"].asInt() != 0;
        // Without a picture to fetch there is nothing to show, so the whole banner goes; a bad
        // jump address below costs only the click.
        if (!isWebUrl(banner.imageLocation)) {
            MXLOG_ERROR(ChartbaseLogger(), "banner \"%s\" dropped: its image address is not http or https",
                        banner.description.c_str());
            continue;
        }
        if (!banner.jumpUrl.empty() && !isWebUrl(banner.jumpUrl)) {
            MXLOG_ERROR(ChartbaseLogger(), "banner \"%s\" keeps no jump: its address is not http or https",
                        banner.description.c_str());
            banner.jumpUrl.clear();
        }
        banners.push_back(std::move(banner));
    }
    return banners;
}

bool ParseNewUserColumnReply(const std::string& json, std::string& jumpUrl)
{
    Json::Value root;
    if (!parseJson(json, root) || !root.isObject())
        return false;
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return false;
    // jumpUrl can be written even when the result is false, so callers look at the result first. A
    // rejected address empties it, and an absent one leaves it untouched.
    if (data["jumpUrlPC"].isString()) {
        jumpUrl = data["jumpUrlPC"].asString();
        if (!isWebUrl(jumpUrl))
            jumpUrl.clear();
    }
    // Only a JSON true counts; the number 1 or the text "true" does not show the entry.
    return data["displayFlag"].isBool() && data["displayFlag"].asBool();
}

bool LoadImageFromUrl(const std::string& url, platform::CImage& image)
{
    if (!isWebUrl(url))
        return false;
    std::string body;
    // Blocks the calling thread for the length of the request, which is why doTask makes the call
    // on the pool. A body above 8 << 20 = 8388608 bytes is not decoded, and on these failures the
    // image is left untouched.
    if (!HttpHelper::getInstance()->get(url, body) || body.empty() || body.size() > (8u << 20))
        return false;
    return image.LoadMemory(body.data(), body.size());
}
