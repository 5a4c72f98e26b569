// The section readers: every kind read from an item that sets every attribute, from an item
// whose "attribute" child is empty (the missing-value rules) and from an item without one (the
// record's defaults).
#include <gtest/gtest.h>

#include "SkinTestSupport.h"

using namespace skintest;

namespace {

const COLORREF kFace = GetSysColor(COLOR_BTNFACE);
const COLORREF kGrey = GetSysColor(COLOR_GRAYTEXT);
const COLORREF kDesktop = GetSysColor(COLOR_BACKGROUND);

const char* const kKinds[] = {"window",   "button",    "static",    "radiobutton", "checkbutton",
                              "edit",     "groupbutton", "listbox", "combobox",    "slider",
                              "progress", "spinbutton", "header",   "listview",    "menu",
                              "menubar",  "tree",      "tabctrl",   "ipaddress",   "hotkey",
                              "datetime", "richedit",  "statusbar", "toolbar",     "rebar",
                              "controlbar", "scrollbar"};

} // namespace

class SkinSectionTest : public FreshStore {
protected:
    // Each kind twice: id "bare" without an "attribute" child, id "empty" with an empty one.
    void readBareAndEmpty()
    {
        std::string items;
        for (const char* kind : kKinds) {
            items += std::string("<item class=\"") + kind + "\" id=\"bare\" left=\"3\" top=\"4\"/>";
            items += std::string("<item class=\"") + kind + "\" id=\"empty\" left=\"3\"><attribute/></item>";
        }
        read(control(items));
    }
};

TEST_F(SkinSectionTest, EveryKindFilesAnItemUnderItsId)
{
    readBareAndEmpty();
    for (const char* id : {"bare", "empty"}) {
        EXPECT_NE(store->GetWindowSkin(id), nullptr) << id;
        EXPECT_NE(store->GetButtonSkin(id), nullptr);
        EXPECT_NE(store->GetStaticSkin(id), nullptr);
        EXPECT_NE(store->GetRadioButtonSkin(id), nullptr);
        EXPECT_NE(store->GetCheckButtonSkin(id), nullptr);
        EXPECT_NE(store->GetEditSkin(id), nullptr);
        EXPECT_NE(store->GetGroupButtonSkin(id), nullptr);
        EXPECT_NE(store->GetListBoxSkin(id), nullptr);
        EXPECT_NE(store->GetComboBoxSkin(id), nullptr);
        EXPECT_NE(store->GetSliderSkin(id), nullptr);
        EXPECT_NE(store->GetProgressSkin(id), nullptr);
        EXPECT_NE(store->GetSpinButtonSkin(id), nullptr);
        EXPECT_NE(store->GetHeaderSkin(id), nullptr);
        EXPECT_NE(store->GetListViewSkin(id), nullptr);
        EXPECT_NE(store->GetMenuSkin(id), nullptr);
        EXPECT_NE(store->GetMenuBarSkin(id), nullptr);
        EXPECT_NE(store->GetTreeSkin(id), nullptr);
        EXPECT_NE(store->GetTabCtrlSkin(id), nullptr);
        EXPECT_NE(store->GetIPAddressSkin(id), nullptr);
        EXPECT_NE(store->GetHotKeySkin(id), nullptr);
        EXPECT_NE(store->GetDateTimeSkin(id), nullptr);
        EXPECT_NE(store->GetRichEditSkin(id), nullptr);
        EXPECT_NE(store->GetStatusBarSkin(id), nullptr);
        EXPECT_NE(store->GetToolBarSkin(id), nullptr);
        EXPECT_NE(store->GetReBarSkin(id), nullptr);
        EXPECT_NE(store->GetControlBarSkin(id), nullptr);
        EXPECT_NE(store->GetScrollBarSkin(id), nullptr);
    }
    // Positions reach the kinds that keep them, not the others.
    EXPECT_EQ(store->GetButtonSkin("bare")->position.left, 3);
    EXPECT_EQ(store->GetToolBarSkin("bare")->position.top, 4);
    EXPECT_EQ(store->GetTabCtrlSkin("bare")->position.left, 3);
    EXPECT_EQ(store->GetReBarSkin("bare")->position.left, 0);
    EXPECT_EQ(store->GetStatusBarSkin("bare")->position.left, 0);
    EXPECT_EQ(store->GetScrollBarSkin("bare")->position.left, 0);
    EXPECT_EQ(store->GetControlBarSkin("bare")->position.left, 0);
    EXPECT_EQ(store->GetMenuSkin("bare")->position.left, 0);
    // The radio button and the check button of one id are two records.
    EXPECT_NE(store->GetRadioButtonSkin("bare"), store->GetCheckButtonSkin("bare"));
}

TEST_F(SkinSectionTest, MissingAttributesAndDefaults)
{
    readBareAndEmpty();
    struct Colour {
        const char* what;
        COLORREF bare, empty;
    };
    auto* buttonBare = store->GetButtonSkin("bare");
    auto* buttonEmpty = store->GetButtonSkin("empty");
    auto* editBare = store->GetEditSkin("bare");
    auto* editEmpty = store->GetEditSkin("empty");
    auto* frameBare = store->GetWindowSkin("bare");
    auto* staticBare = store->GetStaticSkin("bare");
    auto* staticEmpty = store->GetStaticSkin("empty");
    const Colour colours[] = {
        {"button disabled text", buttonBare->textColours[3], buttonEmpty->textColours[3]},
        {"edit disabled background", editBare->backgroundDisableColour, editEmpty->backgroundDisableColour},
        {"static disabled text", staticBare->disabledTextColour, staticEmpty->disabledTextColour},
    };
    EXPECT_EQ(colours[0].bare, 0u);
    EXPECT_EQ(colours[0].empty, COLORREF(0xFF00FF));
    EXPECT_EQ(colours[1].bare, 0xFFFFFFu);
    EXPECT_EQ(colours[1].empty, kFace);
    EXPECT_EQ(colours[2].bare, kGrey);
    EXPECT_EQ(colours[2].empty, kGrey);
    EXPECT_EQ(buttonBare->textOffset[0], 1);
    EXPECT_EQ(buttonBare->border9grid[3], 5);
    EXPECT_EQ(editEmpty->marginLeft, 2);
    EXPECT_EQ(editEmpty->borderColour2, 0xFFFFFFu);
    EXPECT_EQ(frameBare->backgroundColour, kFace);
    EXPECT_EQ(frameBare->drawStyle, "nodraw");
    EXPECT_EQ(frameBare->frameStyle, "framenormal");
    EXPECT_EQ(frameBare->hideDisable, 0);

    auto* listBox = store->GetListBoxSkin("bare");
    EXPECT_EQ(listBox->itemHeight, 25);
    EXPECT_EQ(listBox->alpha, -1);
    EXPECT_EQ(listBox->backgroundColour, 0xFFFFFFu);
    EXPECT_EQ(listBox->drawImageOffset[2], 5);
    EXPECT_EQ(store->GetListViewSkin("empty")->itemHeight, 20);
    EXPECT_EQ(store->GetTreeSkin("empty")->itemHeight, 25);
    EXPECT_EQ(store->GetTreeSkin("empty")->expandOnPress, 1);
    auto* menu = store->GetMenuSkin("empty");
    EXPECT_EQ(menu->partOffset, 5);
    EXPECT_EQ(menu->backgroundAlpha, 255);
    EXPECT_EQ(menu->borderOffset[0], 6);
    auto* menuBar = store->GetMenuBarSkin("empty");
    EXPECT_EQ(menuBar->menubarHeight, 18);
    EXPECT_EQ(menuBar->borderOffsetLeft, 2);
    EXPECT_EQ(menuBar->backgroundColour, kFace);
    EXPECT_EQ(menuBar->border9grid[0], 2);
    auto* progress = store->GetProgressSkin("empty");
    EXPECT_EQ(progress->drawStyle, "bitBltBlt");
    EXPECT_EQ(progress->partOffset, 8);
    EXPECT_EQ(progress->borderOffset[1], 5);
    EXPECT_EQ(store->GetSliderSkin("empty")->channelOffset, 5);
    EXPECT_EQ(store->GetRichEditSkin("bare")->fixedPair[1], 2);
    EXPECT_EQ(store->GetDateTimeSkin("bare")->fixedPair[0], 2);
    EXPECT_EQ(store->GetToolBarSkin("bare")->rect[2], 5);
    EXPECT_EQ(store->GetToolBarSkin("empty")->backgroundColour, kFace);
    EXPECT_EQ(store->GetReBarSkin("empty")->backgroundColour, kFace);
    EXPECT_EQ(store->GetStatusBarSkin("empty")->backgroundColour, kFace);
    EXPECT_EQ(store->GetControlBarSkin("empty")->backgroundColour, kFace);
    EXPECT_EQ(store->GetTabCtrlSkin("empty")->draw9grid[0], 5);
    EXPECT_EQ(store->GetHeaderSkin("empty")->border9grid[0], 5);
    EXPECT_EQ(store->GetHeaderSkin("empty")->itemHeight, 0);
    // The common values stay as they were without an "attribute" child.
    read(control("<item class=\"comwnd\"/>"));
    EXPECT_EQ(store->GetCommonBackgroundColor(), kFace);
    EXPECT_EQ(store->GetCommonBorderColor(), 0u);
}

TEST_F(SkinSectionTest, EveryAttributeOfEveryKind)
{
    read(theme(
        "<color><item id=\"k\" value=\"RGB(1,2,3)\"/></color><constrol>"
        "<item class=\"comwnd\"><attribute bmpScrollbar=\"sb\" borderColor=\"#k\" backgroundColor=\"RGB(4,4,4)\"/></item>"
        "<item class=\"window\" id=\"w\">"
        "<background picFile=\"bg\" picUnactiveFile=\"bgi\" captionHeight=\"28\" borderWidth=\"(1,2,3,4)\" "
        "borderOffset=\"(5,6)\" border9grid=\"(7,8,9,10)\" backgroundColor=\"#k\" drawStyle=\"draw9grid\" "
        "captionOffset=\"(11,12)\" frameStyle=\"framethin\"/>"
        "<btnclose picNormal=\"cn\" offset=\"(1,2)\"/>"
        "<btnmax picNormal=\"mn\" picOver=\"mo\" picDown=\"md\" picDisable=\"mx\" offset=\"(3,4)\"/>"
        "<btnrestore picNormal=\"rn\" offset=\"(5,6)\"/><btnmin picDown=\"nd\" offset=\"(7,8)\"/>"
        "<btnhelp picDisable=\"hx\" offset=\"(9,10)\"/>"
        "<attribute font=\"f\" textColor=\"RGB(9,8,7)\" menuBarLabel=\"mb\" bmpScrollbar=\"old\" "
        "sizeMin=\"(100,50)\" sizeMax=\"(800,600)\" titleMenuBar=\"true\"/>"
        "<bmpscrollbar picFile=\"\"/><text id=\"title\"/></item>"
        "<item class=\"button\" id=\"b\"><attribute toolTip=\"提示\" picNormal=\"n\" picOver=\"o\" picDown=\"d\" "
        "picDisable=\"x\" picFocus=\"f\" font=\"fn\" textNormalColor=\"RGB(1,0,0)\" textOverColor=\"RGB(2,0,0)\" "
        "textDisableColor=\"RGB(3,0,0)\" textDownColor=\"RGB(4,0,0)\" textFocusColor=\"#k\" cursor=\"hand\" "
        "textOffset=\"(3)\" border9grid=\"(1,2,3,4)\" drawFocusRect=\"True\" spinbtnLabel=\"spin\" "
        "spinbtnWidth=\"17\"/><rectangle/></item>"
        "<item class=\"checkbutton\" id=\"c\"><attribute picUncheckNormal=\"un\" picUncheckOver=\"uo\" "
        "picUncheckDisible=\"ux\" picUncheckDown=\"ud\" picUncheckFocus=\"uf\" picCheckedNormal=\"cn\" "
        "picCheckedOver=\"co\" picCheckedDisible=\"cx\" picCheckedDown=\"cd\" picCheckedFocus=\"cf\" "
        "picIndeterminate=\"ind\" font=\"fn\" textNormalColor=\"RGB(1,0,0)\" textOverColor=\"RGB(2,0,0)\" "
        "textDownColor=\"RGB(3,0,0)\" textDisibleColor=\"RGB(4,0,0)\" textDisableColor=\"RGB(9,9,9)\" "
        "textFocusColor=\"RGB(5,0,0)\" cursor=\"cu\" toolTip=\"tt\" drawFocusRect=\"true\"/></item>"
        "<item class=\"radiobutton\" id=\"c\"><attribute picUncheckDisible=\"rx\" picIndeterminate=\"ind\" "
        "picUncheckDisable=\"wrong\" textDisibleColor=\"RGB(4,0,0)\"/></item>"
        "<item class=\"static\" id=\"s\"><attribute textColor=\"#k\" textDisableColor=\"RGB(6,6,6)\" "
        "cursor=\"cu\" toolTip=\"tt\" font=\"fn\"/></item>"
        "<item class=\"edit\" id=\"e\"><attribute bmpScrollbar=\"sb\" bmpFrameNormal=\"fn\" bmpFrameOver=\"fo\" "
        "nmarginleft=\"0\" nmarginright=\"\" font=\"f\" textColor=\"RGB(1,0,0)\" "
        "backgroundNormalColor=\"RGB(2,0,0)\" backgroundDisableColor=\"RGB(3,0,0)\" borderColor=\"RGB(4,0,0)\" "
        "borderColor2=\"RGB(5,0,0)\" transparent=\"true\"/><text/></item>"
        "<item class=\"combobox\" id=\"cb\"><attribute bmpScrollbar=\"sb\" bmpFrameNormal=\"fn\" bmpFrameOver=\"fo\" "
        "bmpButtonNormal=\"bn\" bmpButtonOver=\"bo\" bmpButtonDown=\"bd\" bmpButtonDisable=\"bx\" "
        "borderColor=\"RGB(1,0,0)\" textColor=\"RGB(2,0,0)\" font=\"f\"/><text/></item>"
        "<item class=\"datetime\" id=\"dt\"><attribute bmpFrameNormal=\"fn\" bmpFrameOver=\"fo\" "
        "bmpButtonNormal=\"bn\" bmpButtonDisable=\"bx\" spinbuttonSkinLabel=\"12abc\" borderColor=\"RGB(1,0,0)\"/></item>"
        "<item class=\"hotkey\" id=\"hk\"><attribute bmpFrameNormal=\"fn\" font=\"f\" textColor=\"RGB(9,0,0)\" "
        "borderColor=\"RGB(1,0,0)\"/></item>"
        "<item class=\"ipaddress\" id=\"ip\"><attribute bmpFrameOver=\"fo\" font=\"f\" textColor=\"RGB(9,0,0)\" "
        "borderColor=\"RGB(1,0,0)\"/></item>"
        "<item class=\"groupbutton\" id=\"g\"><attribute imagelogo=\"logo\" textColor=\"RGB(1,0,0)\" font=\"f\" "
        "borderRound=\"x\"/><text/></item>"
        "<item class=\"header\" id=\"h\"><attribute imageSeparator=\"sep\" itemBackgroundNormalImage=\"n\" "
        "itemBackgroundOverImage=\"o\" itemBackgroundDownImage=\"d\" itemTextNormalColor=\"RGB(1,0,0)\" "
        "itemTextOverColor=\"RGB(2,0,0)\" itemTextDownColor=\"RGB(3,0,0)\" font=\"f\" border9grid=\"(1,2)\" "
        "itemHeight=\"26\"/><line/></item>"
        "<item class=\"controlbar\" id=\"cbar\" left=\"9\"><attribute bmpBackgroundHoriz=\"h\" "
        "bmpBackgroundVert=\"v\" backgroundColor=\"RGB(1,0,0)\"/></item>"
        "<item class=\"listbox\" id=\"lb\"><attribute bmpScrollbar=\"sb\" backgroundColor=\"RGB(1,0,0)\" "
        "borderColor=\"RGB(2,0,0)\" itemBackgroundOverImage=\"o\" itemBackgroundCheckedImage=\"c\" "
        "itemBackgroundColor1=\"RGB(3,0,0)\" itemBackgroundColor2=\"RGB(4,0,0)\" "
        "itemBackgroundOverColor=\"RGB(5,0,0)\" itemBackgroundCheckedColor=\"RGB(6,0,0)\" "
        "itemTextNormalColor=\"RGB(7,0,0)\" itemTextOverColor=\"RGB(8,0,0)\" itemTextCheckedColor=\"RGB(9,0,0)\" "
        "font=\"f\" drawItem=\"true\" itemHeight=\"abc\" alpha=\"128\" drawImageOffset=\"(3,4)\"/>"
        "<attribute itemHeight=\"99\"/><rectangle/></item>"
        "<item class=\"listview\" id=\"lv\"><attribute itemBackgroundOverImage=\"o\" itemBackgroundCheckedImage=\"c\" "
        "itemBackgroundOverColor=\"RGB(1,0,0)\" itemBackgroundCheckedColor=\"RGB(2,0,0)\" "
        "itemBackgroundColor1=\"RGB(3,0,0)\" itemBackgroundColor2=\"RGB(4,0,0)\" itemTextNormalColor=\"RGB(5,0,0)\" "
        "itemTextOverColor=\"RGB(6,0,0)\" itemTextCheckedColor=\"RGB(7,0,0)\" font=\"f\" drawItem=\"TRUE\" "
        "bmpScrollbar=\"sb\" headSkinLabel=\"h\" borderColor=\"RGB(8,0,0)\" itemHeight=\"30\" "
        "drawImageOffset=\"(1,2,3,4)\"/></item>"
        "<item class=\"tree\" id=\"t\"><attribute bmpBackground=\"bg\" backgroundColor=\"#missing\" "
        "borderColor=\"RGB(2,0,0)\" drawItem=\"true\" itemBackgroundNormalImage=\"n\" itemBackgroundOverImage=\"o\" "
        "itemBackgroundCheckedImage=\"c\" itemTextNormalColor=\"RGB(3,0,0)\" itemTextOverColor=\"RGB(4,0,0)\" "
        "itemTextCheckedColor=\"RGB(5,0,0)\" expandImage=\"ex\" collapseImage=\"co\" bmpScrollbar=\"sb\" "
        "font=\"f\" drawImageOffset=\"(9,8,7,6)\" itemHeight=\"18\" alpha=\"7\" bLButtonDownExpand=\"FALSE\"/></item>"
        "<item class=\"menubar\" id=\"mb\"><attribute imageBackground=\"bg\" itemNormalImage=\"n\" itemOverImage=\"o\" "
        "itemDownImage=\"d\" imageBtnMin=\"mi\" imageBtnRestore=\"re\" imageBtnClose=\"cl\" "
        "textNormalColor=\"RGB(1,0,0)\" textOverColor=\"RGB(2,0,0)\" textDownColor=\"RGB(3,0,0)\" "
        "backgroundColor=\"RGB(4,0,0)\" font=\"f\" border9grid=\"(3,4)\" borderOffsetLeft=\"7\" "
        "borderOffsetRight=\"\" menubarHeight=\"0\"/></item>"
        "<item class=\"menu\" id=\"m\"><attribute imageBackground=\"bg\" itemBackgroundOverImage=\"o\" "
        "imageSeparator=\"sep\" imagePupArrow=\"ar\" mainMenuXmlLabel=\"main\" partOffset=\"6\" "
        "itemTextNormalColor=\"RGB(1,0,0)\" itemTextOverColor=\"RGB(2,0,0)\" itemTextDisableColor=\"RGB(3,0,0)\" "
        "borderWidth=\"(1,1,1,1)\" borderOffset=\"(2,2)\" border9grid=\"(3,3,3,3)\" backgroundAlpha=\"-20\" "
        "font=\"f\"/><text/></item>"
        "<item class=\"progress\" id=\"p\"><attribute channelHorizNormal=\"hn\" channelHorizActive=\"ha\" "
        "channelVertNormal=\"vn\" channelVertActive=\"va\" drawStyle=\"\" partOffset=\"\" activeOffset=\"3\" "
        "showText=\"true\" font=\"f\" textColor=\"RGB(1,0,0)\" borderOffset=\"(1,2,3,4)\"/><text/></item>"
        "<item class=\"slider\" id=\"sl\"><attribute thumbHorizNormal=\"hn\" thumbHorizOver=\"ho\" "
        "thumbHorizDown=\"hd\" thumbHorizDisible=\"hx\" thumbHorizDisable=\"wrong\" thumbHorizFocus=\"hf\" "
        "thumbVertNormal=\"vn\" thumbVertDisible=\"vx\" channelHorizNormal=\"chn\" channelHorizActive=\"cha\" "
        "channelVertNormal=\"cvn\" channelVertActive=\"cva\" drawSize=\"true\" drawFocusRect=\"false\" "
        "channelOffset=\"0\"/></item>"
        "<item class=\"spinbutton\" id=\"sp\"><attribute bmpLeftNormal=\"ln\" bmpLeftDisble=\"lx\" "
        "bmpLeftDisable=\"wrong\" bmpRightDisable=\"rx\" bmpRightDisble=\"wrong\" bmpTopDisble=\"tx\" "
        "bmpBottomOver=\"bo\" bmpBottomDisble=\"bx\"/></item>"
        "<item class=\"scrollbar\" id=\"sc\" left=\"5\"><attribute imageSizebox=\"box\" bmpScrollbar=\"sb\"/></item>"
        "<item class=\"richedit\" id=\"re\"><attribute bmpScrollbar=\"sb\" borderColor=\"\" "
        "bmpFrameNormal=\"fn\" bmpFrameOver=\"fo\"/></item>"
        "<item class=\"toolbar\" id=\"tb\"><attribute imageBackgroundHoriz=\"bh\" imageSeparatorHoriz=\"sh\" "
        "imageDropHoriz=\"dh\" imageBackgroundVert=\"bv\" imageSeparatorVert=\"sv\" imageDropVert=\"dv\" "
        "bmpButtonNormal=\"n\" bmpButtonOver=\"o\" bmpButtonDown=\"d\" bmpButtonDisable=\"x\" "
        "backgroundColor=\"RGB(1,0,0)\"/><text/></item>"
        "<item class=\"rebar\" id=\"rb\"><attribute imageBackgroundHoriz=\"bh\" imageDropHoriz=\"dh\" "
        "imageBackgroundVert=\"bv\" imageDropVert=\"dv\" backgroundColor=\"RGB(1,0,0)\"/></item>"
        "<item class=\"statusbar\" id=\"st\"><attribute bmpBackground=\"bg\" imageSeparator=\"sep\" "
        "imageSizelogo=\"grip\" textColor=\"RGB(1,0,0)\" backgroundColor=\"\" font=\"f\"/></item>"
        "<item class=\"tabctrl\" id=\"tab\"><attribute itemBackgroundTopNormalImage=\"tn\" "
        "itemBackgroundTopOverImage=\"to\" itemBackgroundTopCheckedImage=\"tc\" itemBackgroundBottomNormalImage=\"bn\" "
        "itemBackgroundBottomOverImage=\"bo\" itemBackgroundBottomCheckedImage=\"bc\" "
        "itemBackgroundLeftNormalImage=\"ln\" itemBackgroundLeftOverImage=\"lo\" itemBackgroundLeftCheckedImage=\"lc\" "
        "itemBackgroundRightNormalImage=\"rn\" itemBackgroundRightOverImage=\"ro\" "
        "itemBackgroundRightCheckedImage=\"rc\" spinbuttonSkinLabel=\"sp\" borderColor=\"RGB(1,0,0)\" "
        "itemTextNormalColor=\"RGB(2,0,0)\" itemTextCheckedColor=\"RGB(3,0,0)\" pushbuttonSkinLabel=\"b\" "
        "font=\"f\" border9grid=\"(9,9,9,9)\" draw9grid=\"(3,4)\" borderRound=\"2\"/></item>"
        "</constrol>"));

    EXPECT_EQ(store->GetCommonScrollBarImage(), "sb");
    EXPECT_EQ(store->GetCommonBorderColor(), RGB(1, 2, 3));
    EXPECT_EQ(store->GetCommonBackgroundColor(), RGB(4, 4, 4));

    auto* w = store->GetWindowSkin("w");
    EXPECT_EQ(w->font, "f");
    EXPECT_EQ(w->textColour, RGB(9, 8, 7));
    EXPECT_EQ(w->backgroundColour, RGB(1, 2, 3));
    EXPECT_EQ(w->hideDisable, 1);
    EXPECT_EQ(w->titleMenuBar, 1);
    EXPECT_EQ(w->frameStyle, "framethin");
    EXPECT_EQ(w->drawStyle, "draw9grid");
    EXPECT_EQ(w->scrollBarImage, ""); // the child wins, even when empty
    EXPECT_EQ(w->captionHeight, 28);
    EXPECT_EQ(w->borderWidth[3], 4);
    EXPECT_EQ(w->borderOffset[1], 6);
    EXPECT_EQ(w->borderOffset[2], -1);
    EXPECT_EQ(w->border9grid[0], 7);
    EXPECT_EQ(w->closeImages[0], "cn");
    EXPECT_EQ(w->closeImages[1], "");
    EXPECT_EQ(w->maxImages[3], "mx");
    EXPECT_EQ(w->restoreImages[0], "rn");
    EXPECT_EQ(w->minImages[2], "nd");
    EXPECT_EQ(w->helpImages[3], "hx");
    EXPECT_EQ(w->backgroundImage, "bg");
    EXPECT_EQ(w->inactiveBackgroundImage, "bgi");
    EXPECT_EQ(w->menuBarLabel, "mb");
    EXPECT_EQ(w->closeOffset[1], 2);
    EXPECT_EQ(w->maxOffset[0], 3);
    EXPECT_EQ(w->restoreOffset[1], 6);
    EXPECT_EQ(w->minOffset[0], 7);
    EXPECT_EQ(w->helpOffset[1], 10);
    EXPECT_EQ(w->captionOffset[0], 11);
    EXPECT_EQ(w->sizeMin[1], 50);
    EXPECT_EQ(w->sizeMax[0], 800);
    ASSERT_EQ(w->elements.size(), 1u);
    EXPECT_EQ(w->elements[0]->id, "title");

    auto* b = store->GetButtonSkin("b");
    EXPECT_EQ(b->toolTip, "提示");
    EXPECT_EQ(b->images[4], "f");
    EXPECT_EQ(b->font, "fn");
    const COLORREF buttonColours[5] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(4, 0, 0), RGB(3, 0, 0), RGB(1, 2, 3)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b->textColours[i], buttonColours[i]) << i;
    EXPECT_EQ(b->cursor, "hand");
    EXPECT_EQ(b->textOffset[0], 3);
    EXPECT_EQ(b->textOffset[1], 0);
    EXPECT_EQ(b->border9grid[2], 3);
    EXPECT_EQ(b->drawFocusRect, 0);
    EXPECT_EQ(b->spinLabel, "spin");
    EXPECT_EQ(b->spinWidth, 17);
    EXPECT_EQ(b->elements.size(), 1u);

    auto* c = store->GetCheckButtonSkin("c");
    const std::string unchecked[5] = {"un", "uo", "ud", "ux", "uf"};
    const std::string checked[5] = {"cn", "co", "cd", "cx", "cf"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c->uncheckImages[i], unchecked[i]);
        EXPECT_EQ(c->checkedImages[i], checked[i]);
        EXPECT_EQ(c->textColours[i], RGB(i + 1, 0, 0)) << "the Disible spelling only";
    }
    EXPECT_EQ(c->indeterminateImage, "ind");
    EXPECT_EQ(c->cursor, "cu");
    EXPECT_EQ(c->toolTip, "tt");
    EXPECT_EQ(c->drawFocusRect, 1);
    auto* r = store->GetRadioButtonSkin("c");
    EXPECT_EQ(r->uncheckImages[3], "rx");
    EXPECT_EQ(r->indeterminateImage, "");
    EXPECT_EQ(r->textColours[3], RGB(4, 0, 0));

    auto* s = store->GetStaticSkin("s");
    EXPECT_EQ(s->textColour, RGB(1, 2, 3));
    EXPECT_EQ(s->disabledTextColour, RGB(6, 6, 6));
    EXPECT_EQ(s->cursor + s->toolTip + s->font, "cuttfn");

    auto* e = store->GetEditSkin("e");
    EXPECT_EQ(e->scrollBarImage + e->frameNormalImage + e->frameOverImage + e->font, "sbfnfof");
    EXPECT_EQ(e->marginLeft, 0);
    EXPECT_EQ(e->marginRight, 2);
    EXPECT_EQ(e->textColour, RGB(1, 0, 0));
    EXPECT_EQ(e->backgroundNormalColour, RGB(2, 0, 0));
    EXPECT_EQ(e->backgroundDisableColour, RGB(3, 0, 0));
    EXPECT_EQ(e->borderColour, RGB(4, 0, 0));
    EXPECT_EQ(e->borderColour2, RGB(5, 0, 0));
    EXPECT_EQ(e->transparent, 1);
    EXPECT_EQ(e->elements.size(), 1u);

    auto* cb = store->GetComboBoxSkin("cb");
    EXPECT_EQ(cb->buttonImages[0] + cb->buttonImages[1] + cb->buttonImages[2] + cb->buttonImages[3], "bnbobdbx");
    EXPECT_EQ(cb->borderColour, RGB(1, 0, 0));
    EXPECT_EQ(cb->textColour, RGB(2, 0, 0));
    EXPECT_EQ(cb->scrollBarImage + cb->frameNormalImage + cb->frameOverImage + cb->font, "sbfnfof");
    EXPECT_TRUE(cb->elements.empty());

    auto* dt = store->GetDateTimeSkin("dt");
    EXPECT_EQ(dt->spinLabel, 12);
    EXPECT_EQ(dt->buttonImages[3], "bx");
    EXPECT_EQ(dt->borderColour, RGB(1, 0, 0));
    EXPECT_EQ(dt->frameOverImage, "fo");
    auto* hk = store->GetHotKeySkin("hk");
    EXPECT_EQ(hk->textColour, 0u); // not read for hot keys
    EXPECT_EQ(hk->borderColour, RGB(1, 0, 0));
    EXPECT_EQ(hk->frameNormalImage + hk->font, "fnf");
    auto* ip = store->GetIPAddressSkin("ip");
    EXPECT_EQ(ip->textColour, RGB(9, 0, 0));
    EXPECT_EQ(ip->frameOverImage, "fo");

    auto* g = store->GetGroupButtonSkin("g");
    EXPECT_EQ(g->logoImage, "logo");
    EXPECT_EQ(g->textColour, RGB(1, 0, 0));
    EXPECT_EQ(g->borderColour, 0u);
    EXPECT_EQ(g->borderRound, 0);
    EXPECT_TRUE(g->elements.empty());
    auto* h = store->GetHeaderSkin("h");
    EXPECT_EQ(h->separatorImage + h->itemImages[0] + h->itemImages[1] + h->itemImages[2], "sepnod");
    EXPECT_EQ(h->itemTextColours[2], RGB(3, 0, 0));
    EXPECT_EQ(h->border9grid[1], 2);
    EXPECT_EQ(h->border9grid[2], -1);
    EXPECT_EQ(h->itemHeight, 26);
    EXPECT_EQ(h->elements.size(), 1u);
    auto* cbar = store->GetControlBarSkin("cbar");
    EXPECT_EQ(cbar->position.left, 0);
    EXPECT_EQ(cbar->backgroundHorizImage + cbar->backgroundVertImage, "hv");
    EXPECT_EQ(cbar->backgroundColour, RGB(1, 0, 0));

    auto* lb = store->GetListBoxSkin("lb");
    EXPECT_EQ(lb->backgroundImage, "RGB(1,0,0)");
    EXPECT_EQ(lb->backgroundColour, RGB(1, 0, 0));
    EXPECT_EQ(lb->borderColour, RGB(2, 0, 0));
    const COLORREF lbColours[] = {lb->rowColour1, lb->rowColour2, lb->itemOverColour, lb->itemCheckedColour,
                                  lb->itemTextNormalColour, lb->itemTextOverColour, lb->itemTextCheckedColour};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(lbColours[i], RGB(i + 3, 0, 0)) << i;
    EXPECT_EQ(lb->drawItem, 1);
    EXPECT_EQ(lb->itemHeight, 0); // not a number; the second "attribute" child is not read
    EXPECT_EQ(lb->alpha, 128);
    EXPECT_EQ(lb->drawImageOffset[1], 4);
    EXPECT_EQ(lb->drawImageOffset[2], -1);
    EXPECT_EQ(lb->elements.size(), 1u);
    auto* lv = store->GetListViewSkin("lv");
    const COLORREF lvColours[] = {lv->itemOverColour, lv->itemCheckedColour, lv->rowColour1, lv->rowColour2,
                                  lv->itemTextNormalColour, lv->itemTextOverColour, lv->itemTextCheckedColour,
                                  lv->borderColour};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lvColours[i], RGB(i + 1, 0, 0)) << i;
    EXPECT_EQ(lv->drawItem, 0);
    EXPECT_EQ(lv->headSkinLabel, "h");
    EXPECT_EQ(lv->itemHeight, 30);
    EXPECT_EQ(lv->drawImageOffset[3], 4);
    auto* t = store->GetTreeSkin("t");
    EXPECT_EQ(t->backgroundImage, "bg");
    EXPECT_EQ(t->backgroundColour, kDesktop);
    EXPECT_EQ(t->drawItem, 1);
    EXPECT_EQ(t->itemNormalImage + t->itemOverImage + t->itemCheckedImage, "noc");
    EXPECT_EQ(t->itemTextCheckedColour, RGB(5, 0, 0));
    EXPECT_EQ(t->expandImage + t->collapseImage, "exco");
    EXPECT_EQ(t->drawImageOffset[0], 9);
    EXPECT_EQ(t->itemHeight, 18);
    EXPECT_EQ(t->alpha, 7);
    EXPECT_EQ(t->expandOnPress, 1); // only the exact word turns it off

    auto* mb = store->GetMenuBarSkin("mb");
    EXPECT_EQ(mb->backgroundImage + mb->itemNormalImage + mb->itemOverImage + mb->itemDownImage, "bgnod");
    EXPECT_EQ(mb->minButtonImage + mb->restoreButtonImage + mb->closeButtonImage, "mirecl");
    EXPECT_EQ(mb->textDownColour, RGB(3, 0, 0));
    EXPECT_EQ(mb->backgroundColour, RGB(4, 0, 0));
    EXPECT_EQ(mb->border9grid[1], 4);
    EXPECT_EQ(mb->border9grid[2], -1);
    EXPECT_EQ(mb->borderOffsetLeft, 7);
    EXPECT_EQ(mb->borderOffsetRight, 2);
    EXPECT_EQ(mb->menubarHeight, 0);
    auto* m = store->GetMenuSkin("m");
    EXPECT_EQ(m->backgroundImage + m->itemBackgroundOverImage + m->separatorImage + m->arrowImage, "bgosepar");
    EXPECT_EQ(m->mainMenuXmlLabel, "main");
    EXPECT_EQ(m->partOffset, 6);
    EXPECT_EQ(m->itemTextDisableColour, RGB(3, 0, 0));
    EXPECT_EQ(m->borderWidth[0], 1);
    EXPECT_EQ(m->borderOffset[2], -1);
    EXPECT_EQ(m->border9grid[3], 3);
    EXPECT_EQ(m->backgroundAlpha, 255);
    EXPECT_EQ(m->font, "f");
    EXPECT_TRUE(m->elements.empty());

    auto* p = store->GetProgressSkin("p");
    EXPECT_EQ(p->channelHorizNormal + p->channelHorizActive + p->channelVertNormal + p->channelVertActive,
              "hnhavnva");
    EXPECT_EQ(p->drawStyle, "bitBltBlt");
    EXPECT_EQ(p->partOffset, 8);
    EXPECT_EQ(p->activeOffset, 3);
    EXPECT_EQ(p->showText, 1);
    EXPECT_EQ(p->textColour, RGB(1, 0, 0));
    EXPECT_EQ(p->borderOffset[3], 4);
    EXPECT_TRUE(p->elements.empty());
    auto* sl = store->GetSliderSkin("sl");
    EXPECT_EQ(sl->thumbHoriz[3], "hx");
    EXPECT_EQ(sl->thumbHoriz[4], "hf");
    EXPECT_EQ(sl->thumbVert[3], "vx");
    EXPECT_EQ(sl->channelHorizNormal + sl->channelHorizActive + sl->channelVertNormal + sl->channelVertActive,
              "chnchacvncva");
    EXPECT_EQ(sl->drawSize, 1);
    EXPECT_EQ(sl->drawFocusRect, 0);
    EXPECT_EQ(sl->channelOffset, 0);
    auto* sp = store->GetSpinButtonSkin("sp");
    EXPECT_EQ(sp->left[0], "ln");
    EXPECT_EQ(sp->left[3], "lx");
    EXPECT_EQ(sp->right[3], "rx");
    EXPECT_EQ(sp->top[3], "tx");
    EXPECT_EQ(sp->bottom[1], "bo");
    EXPECT_EQ(sp->bottom[3], "bx");
    auto* sc = store->GetScrollBarSkin("sc");
    EXPECT_EQ(sc->sizeBoxImage + sc->scrollBarImage, "boxsb");
    EXPECT_EQ(sc->position.left, 0);
    auto* re = store->GetRichEditSkin("re");
    EXPECT_EQ(re->borderColour, 0u);
    EXPECT_EQ(re->scrollBarImage + re->frameNormalImage + re->frameOverImage, "sbfnfo");
    auto* tb = store->GetToolBarSkin("tb");
    EXPECT_EQ(tb->backgroundHorizImage + tb->separatorHorizImage + tb->dropHorizImage, "bhshdh");
    EXPECT_EQ(tb->backgroundVertImage + tb->separatorVertImage + tb->dropVertImage, "bvsvdv");
    EXPECT_EQ(tb->buttonImages[0] + tb->buttonImages[1] + tb->buttonImages[2] + tb->buttonImages[3], "nodx");
    EXPECT_EQ(tb->backgroundColour, RGB(1, 0, 0));
    EXPECT_TRUE(tb->elements.empty());
    auto* rb = store->GetReBarSkin("rb");
    EXPECT_EQ(rb->backgroundHorizImage + rb->dropHorizImage + rb->backgroundVertImage + rb->dropVertImage,
              "bhdhbvdv");
    EXPECT_EQ(rb->backgroundColour, RGB(1, 0, 0));
    auto* st = store->GetStatusBarSkin("st");
    EXPECT_EQ(st->backgroundImage + st->separatorImage + st->sizeGripImage + st->font, "bgsepgripf");
    EXPECT_EQ(st->textColour, RGB(1, 0, 0));
    EXPECT_EQ(st->backgroundColour, kFace);
    auto* tab = store->GetTabCtrlSkin("tab");
    EXPECT_EQ(tab->topImages[0] + tab->topImages[1] + tab->topImages[2], "tntotc");
    EXPECT_EQ(tab->bottomImages[2] + tab->leftImages[1] + tab->rightImages[0], "bclorn");
    EXPECT_EQ(tab->spinButtonLabel + tab->pushButtonLabel + tab->font, "spbf");
    EXPECT_EQ(tab->borderColour, RGB(1, 0, 0));
    EXPECT_EQ(tab->itemTextCheckedColour, RGB(3, 0, 0));
    EXPECT_EQ(tab->draw9grid[0], 3);
    EXPECT_EQ(tab->draw9grid[1], 4);
    EXPECT_EQ(tab->draw9grid[2], -1);
    EXPECT_EQ(tab->borderRound, 2);
}

TEST_F(SkinSectionTest, WindowChildrenInAnyOrder)
{
    read(control("<item class=\"window\" id=\"w\"><btnmax/>"
                 "<background/></item>"
                 "<item class=\"window\" id=\"order\"><background drawStyle=\"x\"/><btnclose picNormal=\"n\"/>"
                 "<attribute font=\"f\"/><rectangle/></item>"));
    auto* w = store->GetWindowSkin("w");
    EXPECT_EQ(w->hideDisable, 1);
    EXPECT_EQ(w->borderWidth[0], -1);
    EXPECT_EQ(w->border9grid[3], -1);
    EXPECT_EQ(w->captionHeight, 0);
    EXPECT_EQ(w->backgroundColour, kFace);
    auto* order = store->GetWindowSkin("order");
    EXPECT_EQ(order->drawStyle, "x");
    EXPECT_EQ(order->closeImages[0], "n");
    EXPECT_EQ(order->font, "f");
    EXPECT_EQ(order->elements.size(), 1u);
}
