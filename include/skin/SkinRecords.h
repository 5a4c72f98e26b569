// The skin records: one plain record per control kind, read from the skin description, and the
// element descriptions inside them. Records hold the names of images, fonts, cursors and other
// records as text; painters resolve them through the skin store when they attach.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/winuser.h"

// Layout position of a control item or element: a left or top of 10000 centres; negative
// values count from the container's far edge.
struct SkinLayoutPos {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    int reserved = 0;
};

constexpr int kSkinCentred = 10000;

// Element kinds.
enum DirectUIKind : int {
    DUI_TEXT = 0,
    DUI_IMAGE = 1,
    DUI_LINE = 2,
    DUI_RECTANGLE = 3,
    DUI_ANIMATE = 4,
    DUI_EVENTITEM = 5,
    DUI_DRAWITEM = 6,
};

// State mask bits of an element.
enum DirectUIState : int {
    DUI_STATE_NORMAL = 1,
    DUI_STATE_OVER = 2,
    DUI_STATE_DOWN = 4,
    DUI_STATE_DISABLE = 8,
    DUI_STATE_CHECKED_DISABLE = 16,
    DUI_STATE_CHECKED = 32,
    DUI_STATE_CHECKED_OVER = 64,
    DUI_STATE_UNCHECK = 128,
    DUI_STATE_UNCHECK_OVER = 256,
    DUI_STATE_ALL = 512,
};

struct DirectUIItemInfo;
using SkinElementList = std::vector<std::unique_ptr<DirectUIItemInfo>>;

// The description of one skin element: the common head, then the kind's fields in the
// derived records below.
struct DirectUIItemInfo {
    explicit DirectUIItemInfo(int itemKind) : kind(itemKind) {}
    virtual ~DirectUIItemInfo() = default;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    int reserved = 0;
    int kind = 0;
    int stateMask = DUI_STATE_ALL;
    std::string id;
    int visible = 1;
    int enabled = 1;
};

struct DirectUITextInfo : DirectUIItemInfo {
    DirectUITextInfo() : DirectUIItemInfo(DUI_TEXT) {}
    std::string text;
    std::string fontName;
    COLORREF colour = 0;
    int format = 0;
    int adjustHsb = 0;
};

struct DirectUIImageInfo : DirectUIItemInfo {
    DirectUIImageInfo() : DirectUIItemInfo(DUI_IMAGE) {}
    int border[4] = {2, 2, 2, 2};
    int partOffset[2] = {2, 2};
    int vertical = 0;
    std::string drawStyle = "bitBlt";
    std::string imageName;
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

struct DirectUILineInfo : DirectUIItemInfo {
    DirectUILineInfo() : DirectUIItemInfo(DUI_LINE) {}
    int penStyle = 0;
    int penWidth = 1;
    COLORREF colour = 0;
    int adjustHsb = 1;
};

struct DirectUIRectangleInfo : DirectUIItemInfo {
    DirectUIRectangleInfo() : DirectUIItemInfo(DUI_RECTANGLE) {}
    std::string fillStyle = "fill";
    COLORREF gradientBegin = 0;
    COLORREF gradientEnd = 0;
    COLORREF borderColour = 0;
    COLORREF fillColour = 0;
    int round[2] = {0, 0};
    int adjustHsb = 1;
};

struct DirectUIAnimateInfo : DirectUIItemInfo {
    DirectUIAnimateInfo() : DirectUIItemInfo(DUI_ANIMATE) {}
    int cycle = 1;
    int frameCount = 1;
    int firstFrame = 1;
    int frameDelay = 200;
    std::string pictureName;
};

struct DirectUIEventItemInfo : DirectUIItemInfo {
    DirectUIEventItemInfo() : DirectUIItemInfo(DUI_EVENTITEM) {}
    std::string cursorName;
    SkinElementList elements;
};

struct DirectUIDrawItemInfo : DirectUIItemInfo {
    DirectUIDrawItemInfo() : DirectUIItemInfo(DUI_DRAWITEM) {}
    SkinElementList elements;
};

// The head most records begin with. A copy takes the values only: the element descriptions
// stay with the store's record, from which a painter builds its live elements (BuildItems).
struct SkinRecordHead {
    SkinRecordHead() = default;
    SkinRecordHead(const SkinRecordHead& other) : position(other.position) {}
    SkinRecordHead& operator=(const SkinRecordHead& other)
    {
        position = other.position;
        elements.clear();
        return *this;
    }
    SkinRecordHead(SkinRecordHead&&) = default;
    SkinRecordHead& operator=(SkinRecordHead&&) = default;
    SkinLayoutPos position;
    SkinElementList elements;
};

inline COLORREF SkinButtonFaceColour()
{
    return GetSysColor(COLOR_BTNFACE);
}

struct SkinButtonRecord : SkinRecordHead {
    std::string images[5]; // normal, over, down, disable, focus
    std::string toolTip;
    int textOffset[2] = {1, 1};
    COLORREF textColours[5] = {0, 0, 0, 0, 0};
    std::string font;
    std::string cursor;
    int drawFocusRect = 0;
    int border9grid[4] = {5, 5, 5, 5};
    std::string spinLabel;
    int spinWidth = 0;
};

// Check buttons and radio buttons.
struct SkinCheckRecord : SkinRecordHead {
    std::string uncheckImages[5];
    std::string checkedImages[5];
    std::string indeterminateImage;
    COLORREF textColours[5] = {0, 0, 0, 0, 0};
    std::string toolTip;
    int drawFocusRect = 0;
    std::string font;
    std::string cursor;
};

struct SkinFrameRecord : SkinRecordHead {
    std::string font;
    COLORREF textColour = 0;
    COLORREF backgroundColour = SkinButtonFaceColour();
    int hideDisable = 0;
    int titleMenuBar = 0;
    std::string frameStyle = "framenormal";
    std::string drawStyle = "nodraw";
    std::string scrollBarImage;
    int captionHeight = 0;
    int borderWidth[4] = {-1, -1, -1, -1};
    int borderOffset[4] = {-1, -1, -1, -1};
    int border9grid[4] = {-1, -1, -1, -1};
    std::string closeImages[5];
    std::string maxImages[5];
    std::string restoreImages[5];
    std::string minImages[5];
    std::string helpImages[5];
    std::string furtherImages[5];
    std::string backgroundImage;
    std::string inactiveBackgroundImage;
    std::string furtherImage;
    std::string menuBarLabel;
    int closeOffset[2] = {0, 0};
    int maxOffset[2] = {0, 0};
    int restoreOffset[2] = {0, 0};
    int minOffset[2] = {0, 0};
    int helpOffset[2] = {0, 0};
    int captionOffset[2] = {0, 0};
    int sizeMax[2] = {0, 0};
    int sizeMin[2] = {0, 0};
};

struct SkinEditRecord : SkinRecordHead {
    std::string scrollBarImage;
    std::string frameNormalImage;
    std::string frameOverImage;
    int marginLeft = 2;
    int marginRight = 2;
    COLORREF textColour = 0;
    COLORREF backgroundNormalColour = 0xFFFFFF;
    COLORREF backgroundDisableColour = 0xFFFFFF;
    COLORREF borderColour = 0;
    COLORREF borderColour2 = 0xFFFFFF;
    std::string font;
    int transparent = 0;
};

struct SkinComboBoxRecord : SkinRecordHead {
    std::string buttonImages[4]; // normal, over, down, disable
    COLORREF borderColour = 0;
    COLORREF textColour = 0;
    std::string font;
    std::string frameNormalImage;
    std::string frameOverImage;
    std::string scrollBarImage;
};

struct SkinDateTimeRecord : SkinRecordHead {
    std::string buttonImages[4];
    int spinLabel = 0;
    COLORREF borderColour = 0;
    int fixedPair[2] = {2, 2};
    std::string frameNormalImage;
    std::string frameOverImage;
};

struct SkinHotKeyRecord : SkinRecordHead {
    COLORREF textColour = 0;
    int reserved1 = 0;
    COLORREF borderColour = 0;
    std::string font;
    int reserved2 = 0;
    int fixedPair[2] = {2, 2};
    std::string frameNormalImage;
    std::string frameOverImage;
};

struct SkinIpAddressRecord : SkinHotKeyRecord {};

struct SkinGroupBoxRecord : SkinRecordHead {
    COLORREF textColour = 0;
    COLORREF borderColour = 0;
    std::string font;
    int borderRound = 0;
    std::string logoImage;
};

struct SkinHeaderRecord : SkinRecordHead {
    std::string itemImages[3]; // normal, over, down
    std::string separatorImage;
    COLORREF itemTextColours[3] = {0, 0, 0};
    int border9grid[4] = {5, 5, 5, 5};
    std::string font;
    int itemHeight = 0;
};

struct SkinControlBarRecord : SkinRecordHead {
    COLORREF backgroundColour = SkinButtonFaceColour();
    std::string backgroundHorizImage;
    std::string backgroundVertImage;
};

struct SkinListBoxRecord : SkinRecordHead {
    std::string scrollBarImage;
    std::string backgroundImage; // filled from "backgroundColor", as the owner-drawn painter reads it
    COLORREF borderColour = 0;
    COLORREF backgroundColour = 0xFFFFFF;
    std::string itemOverImage;
    std::string itemCheckedImage;
    COLORREF rowColour1 = 0xFFFFFF;
    COLORREF rowColour2 = 0xFFFFFF;
    COLORREF itemOverColour = 0xFFFFFF;
    COLORREF itemCheckedColour = 0xFFFFFF;
    COLORREF itemTextNormalColour = 0;
    COLORREF itemTextOverColour = 0;
    COLORREF itemTextCheckedColour = 0;
    int alpha = -1;
    int drawItem = 0;
    std::string font;
    int itemHeight = 25;
    int drawImageOffset[4] = {5, 5, 5, 5};
};

struct SkinListViewRecord : SkinRecordHead {
    std::string itemOverImage;
    std::string itemCheckedImage;
    COLORREF itemOverColour = 0xFFFFFF;
    COLORREF itemCheckedColour = 0xFFFFFF;
    COLORREF rowColour1 = 0xFFFFFF;
    COLORREF rowColour2 = 0xFFFFFF;
    COLORREF itemTextNormalColour = 0;
    COLORREF itemTextOverColour = 0;
    COLORREF itemTextCheckedColour = 0;
    std::string font;
    int drawItem = 0;
    std::string scrollBarImage;
    std::string headSkinLabel;
    COLORREF borderColour = 0;
    int itemHeight = 20;
    int drawImageOffset[4] = {5, 5, 5, 5};
};

struct SkinTreeRecord : SkinRecordHead {
    std::string backgroundImage;
    COLORREF backgroundColour = 0xFFFFFF;
    COLORREF borderColour = 0;
    int drawItem = 0;
    std::string itemNormalImage;
    std::string itemOverImage;
    std::string itemCheckedImage;
    COLORREF itemTextNormalColour = 0;
    COLORREF itemTextOverColour = 0;
    COLORREF itemTextCheckedColour = 0;
    std::string expandImage;
    std::string collapseImage;
    std::string scrollBarImage;
    std::string font;
    int drawImageOffset[4] = {5, 5, 5, 5};
    int itemHeight = 25;
    int alpha = -1;
    int expandOnPress = 1;
};

// The menu bar record has no head.
struct SkinMenuBarRecord {
    std::string backgroundImage;
    std::string itemNormalImage;
    std::string itemOverImage;
    std::string itemDownImage;
    std::string minButtonImage;
    std::string restoreButtonImage;
    std::string closeButtonImage;
    COLORREF textNormalColour = 0;
    COLORREF textOverColour = 0;
    COLORREF textDownColour = 0;
    int reserved = 0;
    COLORREF backgroundColour = SkinButtonFaceColour();
    std::string font;
    int border9grid[4] = {2, 2, 2, 2};
    int borderOffsetLeft = 2;
    int borderOffsetRight = 2;
    int menubarHeight = 18;
};

struct SkinMenuRecord : SkinRecordHead {
    std::string backgroundImage;
    std::string itemBackgroundOverImage;
    std::string separatorImage;
    std::string arrowImage;
    std::string mainMenuXmlLabel;
    int partOffset = 5;
    int reserved1[2] = {0, 0};
    COLORREF itemTextNormalColour = 0;
    COLORREF itemTextOverColour = 0;
    COLORREF itemTextDisableColour = 0;
    int borderWidth[4] = {2, 2, 2, 2};
    int borderOffset[4] = {6, 6, 6, 6};
    int border9grid[4] = {6, 6, 6, 6};
    int reserved2 = 0;
    int backgroundAlpha = 255;
    int reserved3 = 0;
    int reserved4[2] = {0, 0};
    std::string font;
};

struct SkinProgressRecord : SkinRecordHead {
    std::string channelHorizNormal;
    std::string channelHorizActive;
    std::string channelVertNormal;
    std::string channelVertActive;
    std::string drawStyle = "bitBltBlt";
    int partOffset = 8;
    int activeOffset = 0;
    int showText = 0;
    std::string font;
    COLORREF textColour = 0;
    int borderOffset[4] = {5, 5, 5, 5};
};

struct SkinSliderRecord : SkinRecordHead {
    std::string thumbHoriz[5]; // normal, over, down, disabled, focused
    std::string thumbVert[5];
    std::string channelHorizNormal;
    std::string channelHorizActive;
    std::string channelVertNormal;
    std::string channelVertActive;
    int drawSize = 0;
    int drawFocusRect = 0;
    int channelOffset = 5;
};

struct SkinStaticRecord : SkinRecordHead {
    COLORREF textColour = 0;
    COLORREF disabledTextColour = GetSysColor(COLOR_GRAYTEXT);
    std::string cursor;
    std::string toolTip;
    std::string font;
};

struct SkinSpinButtonRecord : SkinRecordHead {
    std::string left[4]; // normal, over, down, disabled
    std::string right[4];
    std::string top[4];
    std::string bottom[4];
};

struct SkinScrollBarRecord : SkinRecordHead {
    std::string sizeBoxImage;
    std::string scrollBarImage;
};

struct SkinRichEditRecord : SkinRecordHead {
    std::string scrollBarImage;
    COLORREF borderColour = 0;
    int fixedPair[2] = {2, 2};
    std::string frameNormalImage;
    std::string frameOverImage;
};

struct SkinToolBarRecord : SkinRecordHead {
    std::string backgroundHorizImage;
    std::string separatorHorizImage;
    std::string dropHorizImage;
    std::string backgroundVertImage;
    std::string separatorVertImage;
    std::string dropVertImage;
    std::string buttonImages[4];
    int rect[4] = {5, 5, 5, 5};
    COLORREF backgroundColour = SkinButtonFaceColour();
};

struct SkinReBarRecord : SkinRecordHead {
    std::string backgroundHorizImage;
    std::string dropHorizImage;
    std::string backgroundVertImage;
    std::string dropVertImage;
    int rect[4] = {5, 5, 5, 5};
    COLORREF backgroundColour = SkinButtonFaceColour();
};

struct SkinStatusBarRecord : SkinRecordHead {
    std::string backgroundImage;
    std::string separatorImage;
    std::string sizeGripImage;
    COLORREF textColour = 0;
    COLORREF backgroundColour = SkinButtonFaceColour();
    std::string font;
};

struct SkinTabCtrlRecord : SkinRecordHead {
    std::string topImages[3]; // normal, over, selected
    std::string bottomImages[3];
    std::string leftImages[3];
    std::string rightImages[3];
    std::string spinButtonLabel;
    COLORREF borderColour = 0;
    COLORREF itemTextNormalColour = 0;
    COLORREF itemTextCheckedColour = 0;
    std::string pushButtonLabel;
    std::string font;
    int draw9grid[4] = {5, 5, 5, 5};
    int borderRound = 0;
};
