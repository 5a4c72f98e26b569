// The button model of a drawn tool bar: the button's description from configuration
// (CToolBarButton), its images by state (CImageStruct), its rectangles (CRectStruct), hover and
// press state, drawing and hit tests, and for the rolling banner style a list of banner images
// that rotate on a timer of the owner window. The owner lays the buttons out, forwards mouse,
// paint and timer events and receives the buttons' events through COnEnvent.
#pragma once

#include <map>
#include <memory>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

enum EModuleTag : int { MODULE_TAG_NONE = 0, MODULE_TAG_BADGE = 1, MODULE_TAG_NEW_MESSAGE = 2 };

class CToolBarButton {
public:
    enum eBtnStyle : int { BTN_PLAIN = 1, BTN_DROPDOWN = 2, BTN_SEPARATOR = 3, BTN_ROLLING = 4 };
    virtual ~CToolBarButton() = default;
    CToolBarButton() = default;
    CToolBarButton(const CToolBarButton& other) { *this = other; }
    // Copies every field except the module tag.
    CToolBarButton& operator=(const CToolBarButton& other);

    // "style" attribute text to the style number.
    static eBtnStyle StyleOf(const std::string& text);

    eBtnStyle style = BTN_PLAIN;
    std::string id, caption, action, img, spare, imgOver, imgDown, imgDisable;
    std::string imgNewMsg, imgOverNewMsg, imgDownNewMsg, imgDisableNewMsg;
    std::string type, url, option, name, moduleId;
    EModuleTag moduleTag = MODULE_TAG_NONE;
    int enabled = 1;
    int group = 0;
    std::string imgActive, imgDropDown, imgOverDropDown, imgActiveDropDown, imgDownDropDown,
        imgDisableDropDown, attach;
    std::vector<std::string> params;
};

class CImageStruct {
public:
    struct ImageInfo {
        std::unique_ptr<platform::CImage> image;
        std::string path;
    };
    CImageStruct() = default;
    CImageStruct(const CImageStruct&) = delete;
    CImageStruct& operator=(const CImageStruct&) = delete;

    void LoadImages(const std::string& normal, const std::string& over, const std::string& down,
                    const std::string& disable, EModuleTag tag);
    void LoadImages(const std::string names[8], EModuleTag tag);
    void LoadImagesDropDown(const std::string names[10]);
    const platform::CImage* GetImage(int key, BOOL dropDown) const;
    void ReleaseImages();
    // How often a file was read (tests: a path loaded again is not read again).
    int FileReads() const { return m_fileReads; }
    int BadgeMerges() const { return m_badgeMerges; }

private:
    void LoadAImage(int key, const std::string& path, std::map<int, ImageInfo>& map, EModuleTag tag);
    void mergerImage(platform::CImage* image, EModuleTag tag);

    std::map<int, ImageInfo> m_main;
    std::map<int, ImageInfo> m_dropDown;
    int m_fileReads = 0;
    int m_badgeMerges = 0;
};

class CRectStruct {
public:
    void SetBtnRect(const RECT& r) { set(m_button, r); }
    void SetCaptionRect(const RECT& r) { set(m_caption, r); }
    void SetDropDownRect(const RECT& r) { set(m_dropDown, r); }
    const RECT* GetRect(int kind) const;
    void GetWholeRect(RECT& out) const;
    void ReleaseRect()
    {
        m_button.reset();
        m_caption.reset();
        m_dropDown.reset();
    }

private:
    static void set(std::unique_ptr<RECT>& slot, const RECT& r)
    {
        if (!slot)
            slot = std::make_unique<RECT>();
        *slot = r;
    }
    std::unique_ptr<RECT> m_button, m_caption, m_dropDown;
};

struct BannerInfo {
    std::string description;
    std::string imageLocation;
    std::string jumpUrl;
    platform::CImage image;
    bool supported = true;
};

class ButtonInfo;
class QueryRollingImagesTask;

class COnEnvent {
public:
    virtual ~COnEnvent() = default;
    virtual void OnButtonEvent(ButtonInfo* button, int index) = 0;
    virtual void OnRollingImagesChanged() = 0;
};

enum SelecteType : int {
    SELECT_ENTER = 0,
    SELECT_PART_CHANGED = 1,
    SELECT_NO_CHANGE = 2,
    SELECT_NOTHING = 3,
    SELECT_LEAVE = 4,
};

// The system menu font with its height scaled by the factor (truncated toward zero); null when
// the system has no menu font. The caller deletes it.
HFONT GetSysMenuFont(double scale);

class ButtonInfo {
public:
    explicit ButtonInfo(HWND owner);
    ~ButtonInfo();
    ButtonInfo(const ButtonInfo&) = delete;
    ButtonInfo& operator=(const ButtonInfo&) = delete;

    void setButtonInfo(const CToolBarButton& description);
    CImageStruct& getImageInfo() { return m_images; }
    CRectStruct& getRectInfo() { return m_rects; }
    const std::string& getID() const { return m_description.id; }
    const std::string& getCaption() const { return m_description.caption; }
    const std::string& getAction() const { return m_description.action; }
    const std::string& getOption() const { return m_description.option; }
    const std::string& getName() const { return m_description.name; }
    CToolBarButton::eBtnStyle getStyle() const { return m_description.style; }
    int getGroup() const { return m_description.group; }
    std::string getParam(int n) const;
    const CToolBarButton& description() const { return m_description; }
    void setCaption(const std::string& caption) { m_description.caption = caption; }
    void setCaptionFormat(UINT format) { m_captionFormat = format; }
    void setScaleFactor(double scale) { m_scale = scale; }
    void setBNewMsg(bool on) { m_newMessage = on; }
    bool setUnitEnable(bool on)
    {
        m_unitEnabled = on;
        return true;
    }
    bool setUnitHide(bool on)
    {
        m_unitHidden = on;
        return true;
    }
    bool getUnitEnable() const { return m_unitEnabled; }
    void bindOnEvent(COnEnvent* sink) { m_sink = sink; }
    int getImageWidth() const;
    int getImageHeight() const;
    int getDropDownImageWidth() const;
    void draw(HDC dc);
    SelecteType onSelect(POINT point);
    bool onLButtonDown(POINT point);
    bool onLButtonUp(POINT point);
    void reset();
    void OnTimer(UINT id);
    void SetRollingImages(std::vector<BannerInfo> banners);
    bool IsRollingImagesEmpty();
    bool IsRollingImageButton() const { return m_description.style == CToolBarButton::BTN_ROLLING; }
    // The banner list of the banner task arrives on a pool thread; the button posts this
    // message to its owner window, whose procedure hands it to OnOwnerMessage on the UI
    // thread, where the list is applied and the rotation timer armed.
    static constexpr UINT kBannersReadyMessage = WM_APP + 0x131;
    static bool OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The base of the banner service (the system section's "Event" address by default).
    static void SetEventBaseSource(std::function<std::string()> source);
    // Waits until the banner task has delivered (tests); false after the timeout.
    bool WaitForBannerTask(int timeoutMs);
    // Called by the banner task on its pool thread.
    void DeliverBanners(std::vector<BannerInfo> banners);

    // The watch-list manager the "self" buttons ask; the data centre's when a host sets it
    // (tests hand in their own). Without one the group menu lists no groups.
    static void SetSelfBlockManager(class ISelfBlockManager* manager);
    // The tools service whose watch-list manager "自选股管理" opens; by default the plug-in
    // manager's "ZelTools.MainInterface", asked once (tests hand in their own; null asks again).
    static void SetSundry(class ISundry* service);

    // The number of elements of the reply's "data" array; 0 for text that is not JSON, has no
    // "data" or whose "data" is no array.
    static int handleEventMsg(const std::string& json);

    bool hoverButton() const { return m_hoverButton; }
    bool hoverArrow() const { return m_hoverArrow; }
    bool pressed() const { return m_pressed; }
    unsigned currentBanner() const { return m_currentBanner; }
    UINT rotationTimer() const { return m_timerId; }

private:
    bool inAny(POINT point) const;
    void repaintNow();
    void performClick(POINT point);
    void logStatistics();
    void HandleButton();
    void HandleButtonExtendedLayout();
    void HandleDropDown();
    int OpenMenu();
    void dispatchToolbar(const std::vector<std::pair<std::string, std::string>>& values, bool marked,
                         const char* sourceName = nullptr);
    void dispatchSelfGroup(const std::string& group);
    bool runCommand(const std::string& parameter);

    bool m_newMessage = false;
    bool m_unitHidden = false;
    bool m_unitEnabled = true;
    bool m_hoverButton = false;
    bool m_hoverArrow = false;
    bool m_pressed = false;
    bool m_pressedArrow = false;
    double m_scale = 1.0;
    int m_selectedMenu = 0;

public:
    int selectedMenu() const { return m_selectedMenu; }
    void setSelectedMenu(int index) { m_selectedMenu = index; }

private:
    HWND m_owner = nullptr;
    UINT m_captionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    COLORREF m_captionColour = 0xEEEEEE;
    CToolBarButton m_description;
    CImageStruct m_images;
    CRectStruct m_rects;
    COnEnvent* m_sink = nullptr;
    std::mutex m_bannerLock;
    std::vector<BannerInfo> m_banners;
    unsigned m_currentBanner = 0;
    UINT m_timerId = 0;
    std::shared_ptr<QueryRollingImagesTask> m_task;
    uint32_t m_taskId = 0;
    std::vector<BannerInfo> m_pendingBanners;
    bool m_pendingReady = false;
    bool m_taskDone = false;
    std::condition_variable m_taskDoneSignal;
};

// The banner service's reply: one banner per element of the "data" array ("url_pc" jump URL,
// "banner_image_pc" image URL, "description", "pcIsSupportVersion"). Image and jump URLs are
// used only when they are http or https: a banner with another image URL is dropped, another
// jump URL is cleared; each refusal is logged. Images are not fetched here.
std::vector<BannerInfo> ParseBannerReply(const std::string& json);
// Downloads an image over http or https (at most 8 MiB) and decodes it; false on any failure.
bool LoadImageFromUrl(const std::string& url, platform::CImage& image);

// The newcomer column's reply: true and the jump URL when "data" is an object whose
// "displayFlag" is true.
bool ParseNewUserColumnReply(const std::string& json, std::string& jumpUrl);
