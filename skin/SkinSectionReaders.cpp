// The section readers: one per control kind, each turning a control item of the description
// into its skin record. Each steps into the item, reads its "attribute" child (every field
// keeps its default without one), reads the skin elements for the kinds that have them, files
// the record under the item's id (the last definition wins) and steps out.
#include "skin/SkinResourceManager.h"
#include "skin/SkinXmlCursor.h"

namespace {

// Steps into the control item and finds its "attribute" child.
bool enterItem(SkinXmlCursor& xml)
{
    // The step in happens whether or not an "attribute" child exists, so each caller has to call
    // OutOfElem on both paths. Skipping it would leave the cursor one level too deep for the next
    // item.
    xml.IntoElem();
    return xml.FindElem("attribute");
}

// An absent or empty attribute leaves all four numbers at the record's defaults. The pointer must
// lead to at least four ints, since they are passed on one by one.
void readQuadIfSet(SkinXmlCursor& xml, const char* name, int* quad)
{
    std::string value = xml.GetAttrib(name);
    if (!value.empty())
        ParseIntQuad(value, quad[0], quad[1], quad[2], quad[3]);
}

// Two-number form of readQuadIfSet, used for offsets and for minimum and maximum sizes; the array
// needs room for two ints.
void readPairIfSet(SkinXmlCursor& xml, const char* name, int* pair)
{
    std::string value = xml.GetAttrib(name);
    if (!value.empty())
        ParseIntPair(value, pair[0], pair[1]);
}

// Emptiness is tested on the text and not on the number, so an explicit "0" does replace the
// default while a missing attribute does not.
void readIntIfSet(SkinXmlCursor& xml, const char* name, int& field)
{
    std::string value = xml.GetAttrib(name);
    if (!value.empty())
        field = SkinAtoi(value);
}

// Only the exact lower-case text "true" gives 1. "True", "1" and a missing attribute all give 0,
// and the caller's field is overwritten with that 0.
int isTrue(SkinXmlCursor& xml, const char* name)
{
    return xml.GetAttrib(name) == "true" ? 1 : 0;
}

// Fills fields[i] from names[i], so the order of the names decides which state each slot stands
// for. The count must not exceed the length of either array. Slots are assigned even when their
// attribute is missing, unlike in the helpers that test for a set value.
void readImages(SkinXmlCursor& xml, std::string* fields, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        fields[i] = xml.GetAttrib(names[i]);
}

} // namespace

void CSkinResourceManager::ReadButtonSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                             const std::string& id)
{
    // The record is created before the attributes are looked for, so an item without an
    // "attribute" child still ends up in the table, holding the defaults, its position and any
    // skin elements.
    auto record = std::make_unique<SkinButtonRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->toolTip = xml.GetAttrib("toolTip");
        // The slot order is normal, over, down, disable, focus, and the text colours below use the
        // same indexes.
        static const char* const kImages[] = {"picNormal", "picOver", "picDown", "picDisable",
                                              "picFocus"};
        readImages(xml, record->images, kImages, 5);
        record->font = xml.GetAttrib("font");
        record->textColours[0] = readColour(xml, "textNormalColor", 0);
        record->textColours[1] = readColour(xml, "textOverColor", 0);
        // A button that sets no disabled text colour gets magenta, RGB(255, 0, 255), whereas its
        // normal and over colours fall back to black.
        record->textColours[3] = readColour(xml, "textDisableColor", RGB(255, 0, 255));
        // The down and focus colours pass their own present value as the fallback, so the record's
        // built-in defaults survive when the attributes are missing.
        record->textColours[2] = readColour(xml, "textDownColor", record->textColours[2]);
        record->textColours[4] = readColour(xml, "textFocusColor", record->textColours[4]);
        record->cursor = xml.GetAttrib("cursor");
        readPairIfSet(xml, "textOffset", record->textOffset);
        readQuadIfSet(xml, "border9grid", record->border9grid);
        record->drawFocusRect = isTrue(xml, "drawFocusRect");
        record->spinLabel = xml.GetAttrib("spinbtnLabel");
        record->spinWidth = SkinAtoi(xml.GetAttrib("spinbtnWidth"));
    }
    // Elements are read outside the attribute block because they do not depend on it, and before
    // filing because the record is moved away on the next line.
    ReadSkinElements(xml, record->elements);
    // Ownership passes to the table here and the local pointer is null afterwards, so anything
    // still to be stored in the record has to be set above this line.
    fileRecord(m_buttonSkins, id, std::move(record));
    xml.OutOfElem();
}

namespace {

// Shared by check boxes and radio buttons, and expects the cursor to stand on the "attribute"
// element. The names are looked up as spelled, "Disible" included, so respelling one here would
// stop existing descriptions from setting that image.
void readCheckImages(SkinXmlCursor& xml, SkinCheckRecord& record)
{
    // Reading order of the description; the record keeps normal, over, down, disable, focus.
    record.uncheckImages[0] = xml.GetAttrib("picUncheckNormal");
    record.uncheckImages[1] = xml.GetAttrib("picUncheckOver");
    record.uncheckImages[3] = xml.GetAttrib("picUncheckDisible");
    record.uncheckImages[2] = xml.GetAttrib("picUncheckDown");
    record.uncheckImages[4] = xml.GetAttrib("picUncheckFocus");
    record.checkedImages[0] = xml.GetAttrib("picCheckedNormal");
    record.checkedImages[1] = xml.GetAttrib("picCheckedOver");
    record.checkedImages[3] = xml.GetAttrib("picCheckedDisible");
    record.checkedImages[2] = xml.GetAttrib("picCheckedDown");
    record.checkedImages[4] = xml.GetAttrib("picCheckedFocus");
}

} // namespace

void CSkinResourceManager::ReadCheckButtonSection(SkinXmlCursor& xml,
                                                  const SkinLayoutPos& position,
                                                  const std::string& id)
{
    // Check boxes and radio buttons share the record type but not the table, so the same id may be
    // defined once for each without one replacing the other.
    auto record = std::make_unique<SkinCheckRecord>();
    record->position = position;
    if (enterItem(xml)) {
        readCheckImages(xml, *record);
        // The indeterminate image is read for check boxes only; the radio button reader leaves
        // that field at its default.
        record->indeterminateImage = xml.GetAttrib("picIndeterminate");
        record->font = xml.GetAttrib("font");
        // All five text colours fall back to black, in slot order normal, over, down, disabled,
        // focus.
        record->textColours[0] = readColour(xml, "textNormalColor", 0);
        record->textColours[1] = readColour(xml, "textOverColor", 0);
        record->textColours[2] = readColour(xml, "textDownColor", 0);
        record->textColours[3] = readColour(xml, "textDisibleColor", 0);
        record->textColours[4] = readColour(xml, "textFocusColor", 0);
        record->cursor = xml.GetAttrib("cursor");
        record->toolTip = xml.GetAttrib("toolTip");
        record->drawFocusRect = isTrue(xml, "drawFocusRect");
    }
    ReadSkinElements(xml, record->elements);
    fileRecord(m_checkButtonSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadRadioButtonSection(SkinXmlCursor& xml,
                                                  const SkinLayoutPos& position,
                                                  const std::string& id)
{
    auto record = std::make_unique<SkinCheckRecord>();
    record->position = position;
    if (enterItem(xml)) {
        readCheckImages(xml, *record);
        record->font = xml.GetAttrib("font");
        // Differs from the check box reader: the first three colours keep the record's own
        // defaults when missing, and only the disabled and focus colours fall back to 0. Merging
        // the two readers would change one of them.
        record->textColours[0] = readColour(xml, "textNormalColor", record->textColours[0]);
        record->textColours[1] = readColour(xml, "textOverColor", record->textColours[1]);
        record->textColours[2] = readColour(xml, "textDownColor", record->textColours[2]);
        record->textColours[3] = readColour(xml, "textDisibleColor", 0);
        record->textColours[4] = readColour(xml, "textFocusColor", 0);
        record->cursor = xml.GetAttrib("cursor");
        record->toolTip = xml.GetAttrib("toolTip");
        record->drawFocusRect = isTrue(xml, "drawFocusRect");
    }
    ReadSkinElements(xml, record->elements);
    // Filed in the radio button table, where GetRadioButtonSkin uses the id "radiobutton" as its
    // default.
    fileRecord(m_radioButtonSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadStaticSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                             const std::string& id)
{
    auto record = std::make_unique<SkinStaticRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->textColour = readColour(xml, "textColor", 0);
        // The system grey is sampled while the description is being read and then stored as a
        // plain colour, so a later change of the system colours does not reach records already
        // filed.
        record->disabledTextColour = readColour(xml, "textDisableColor", GetSysColor(COLOR_GRAYTEXT));
        record->toolTip = xml.GetAttrib("toolTip");
        record->cursor = xml.GetAttrib("cursor");
        record->font = xml.GetAttrib("font");
    }
    ReadSkinElements(xml, record->elements);
    fileRecord(m_staticSkins, id, std::move(record));
    xml.OutOfElem();
}

namespace {

// Reads one caption button from the element the cursor stands on. There are four states and no
// focus image, so the image array needs four slots; the offset keeps its default when it is not
// given.
void readSystemButton(SkinXmlCursor& xml, std::string* images, int* offset)
{
    static const char* const kImages[] = {"picNormal", "picOver", "picDown", "picDisable"};
    readImages(xml, images, kImages, 4);
    readPairIfSet(xml, "offset", offset);
}

} // namespace

void CSkinResourceManager::ReadWindowSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                             const std::string& id)
{
    auto record = std::make_unique<SkinFrameRecord>();
    record->position = position;
    // Steps in directly instead of through enterItem, because "attribute" is only one of several
    // named children searched for here.
    xml.IntoElem();
    // Every child is looked for from the first child, so they may stand in any order.
    if (xml.FindElem("attribute")) {
        // Values from the "attribute" child come first; the scroll bar image set here can still be
        // replaced further down by a "bmpscrollbar" child.
        record->menuBarLabel = xml.GetAttrib("menuBarLabel");
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
        record->font = xml.GetAttrib("font");
        record->textColour = readColour(xml, "textColor", 0);
        readPairIfSet(xml, "sizeMin", record->sizeMin);
        readPairIfSet(xml, "sizeMax", record->sizeMax);
        record->titleMenuBar = isTrue(xml, "titleMenuBar");
    }
    // Moves the search back to the first child before the next name is looked for. Without the
    // reset, a "btnclose" placed ahead of "attribute" would already have been passed. The same
    // step comes before each later search.
    xml.ResetChildPos();
    if (xml.FindElem("btnclose"))
        readSystemButton(xml, record->closeImages, record->closeOffset);
    xml.ResetChildPos();
    if (xml.FindElem("btnmax")) {
        readSystemButton(xml, record->maxImages, record->maxOffset);
        // On unless the text is exactly "false", so a "btnmax" element without the attribute
        // yields 1. When there is no "btnmax" element at all, the record's own default stays.
        record->hideDisable = xml.GetAttrib("hideDisable") == "false" ? 0 : 1;
    }
    xml.ResetChildPos();
    if (xml.FindElem("btnrestore"))
        readSystemButton(xml, record->restoreImages, record->restoreOffset);
    xml.ResetChildPos();
    if (xml.FindElem("btnmin"))
        readSystemButton(xml, record->minImages, record->minOffset);
    xml.ResetChildPos();
    if (xml.FindElem("btnhelp"))
        readSystemButton(xml, record->helpImages, record->helpOffset);
    xml.ResetChildPos();
    if (xml.FindElem("background")) {
        record->backgroundImage = xml.GetAttrib("picFile");
        record->inactiveBackgroundImage = xml.GetAttrib("picUnactiveFile");
        record->captionHeight = SkinAtoi(xml.GetAttrib("captionHeight"));
        // Pointers and names are paired by index, so the loop reads borderWidth, borderOffset and
        // border9grid in turn. A further quad needs an entry in both arrays and a higher loop
        // limit. These go straight to ParseIntQuad without the test for empty text that
        // readQuadIfSet makes.
        int* quads[3] = {record->borderWidth, record->borderOffset, record->border9grid};
        const char* names[3] = {"borderWidth", "borderOffset", "border9grid"};
        for (int i = 0; i < 3; ++i)
            ParseIntQuad(xml.GetAttrib(names[i]), quads[i][0], quads[i][1], quads[i][2],
                         quads[i][3]);
        record->backgroundColour = readColour(xml, "backgroundColor", GetSysColor(COLOR_BTNFACE));
        std::string drawStyle = xml.GetAttrib("drawStyle");
        // The "nodraw" and "framenormal" fallbacks apply only when a "background" element exists
        // but leaves the style out; without the element the record's initial styles remain.
        record->drawStyle = drawStyle.empty() ? "nodraw" : drawStyle;
        readPairIfSet(xml, "captionOffset", record->captionOffset);
        std::string frameStyle = xml.GetAttrib("frameStyle");
        record->frameStyle = frameStyle.empty() ? "framenormal" : frameStyle;
    }
    xml.ResetChildPos();
    // Read last so that it wins over the attribute form: with bmpScrollbar "a.bmp" on "attribute"
    // and picFile "b.bmp" here, the record ends up with "b.bmp".
    if (xml.FindElem("bmpscrollbar"))
        record->scrollBarImage = xml.GetAttrib("picFile");
    ReadSkinElements(xml, record->elements);
    // Window records go into the table searched by GetWindowSkin, so the item with the id "window"
    // serves windows whose own name has no record.
    fileRecord(m_windowSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadEditSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                           const std::string& id)
{
    auto record = std::make_unique<SkinEditRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
        record->frameNormalImage = xml.GetAttrib("bmpFrameNormal");
        record->frameOverImage = xml.GetAttrib("bmpFrameOver");
        // Each margin is optional on its own: giving only "nmarginleft" changes the left one and
        // leaves the right one at its default.
        readIntIfSet(xml, "nmarginleft", record->marginLeft);
        readIntIfSet(xml, "nmarginright", record->marginRight);
        record->font = xml.GetAttrib("font");
        record->textColour = readColour(xml, "textColor", record->textColour);
        // The fallbacks are mixed on purpose of display state: white for an enabled field and the
        // system button face for a disabled one, while the text and border colours keep whatever
        // the record started with.
        record->backgroundNormalColour = readColour(xml, "backgroundNormalColor", 0xFFFFFF);
        record->backgroundDisableColour =
            readColour(xml, "backgroundDisableColor", GetSysColor(COLOR_BTNFACE));
        record->borderColour = readColour(xml, "borderColor", record->borderColour);
        record->borderColour2 = readColour(xml, "borderColor2", record->borderColour2);
        record->transparent = isTrue(xml, "transparent");
    }
    ReadSkinElements(xml, record->elements);
    fileRecord(m_editSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadComboBoxSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                               const std::string& id)
{
    auto record = std::make_unique<SkinComboBoxRecord>();
    record->position = position;
    // Combo boxes have no ReadSkinElements step, so only the attributes shape the record and child
    // elements of other names are not read.
    if (enterItem(xml)) {
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
        record->frameNormalImage = xml.GetAttrib("bmpFrameNormal");
        record->frameOverImage = xml.GetAttrib("bmpFrameOver");
        static const char* const kButtons[] = {"bmpButtonNormal", "bmpButtonOver",
                                               "bmpButtonDown", "bmpButtonDisable"};
        // Four button states in the order normal, over, down, disable; the date-time and tool bar
        // readers use the same names and order.
        readImages(xml, record->buttonImages, kButtons, 4);
        record->borderColour = readColour(xml, "borderColor", 0);
        record->textColour = readColour(xml, "textColor", 0);
        record->font = xml.GetAttrib("font");
    }
    fileRecord(m_comboBoxSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadDateTimeSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                               const std::string& id)
{
    auto record = std::make_unique<SkinDateTimeRecord>();
    record->position = position;
    // Follows the combo box layout of two frame images and four button images, but reads no font,
    // text colour or scroll bar image.
    if (enterItem(xml)) {
        record->frameNormalImage = xml.GetAttrib("bmpFrameNormal");
        record->frameOverImage = xml.GetAttrib("bmpFrameOver");
        static const char* const kButtons[] = {"bmpButtonNormal", "bmpButtonOver",
                                               "bmpButtonDown", "bmpButtonDisable"};
        readImages(xml, record->buttonImages, kButtons, 4);
        record->spinLabel = SkinAtoi(xml.GetAttrib("spinbuttonSkinLabel"));
        record->borderColour = readColour(xml, "borderColor", 0);
    }
    fileRecord(m_dateTimeSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadHotKeySection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                             const std::string& id)
{
    // Hot key fields take frame images, a font and a border colour. No text colour is read, which
    // is the difference from the IP address reader that follows.
    auto record = std::make_unique<SkinHotKeyRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->frameNormalImage = xml.GetAttrib("bmpFrameNormal");
        record->frameOverImage = xml.GetAttrib("bmpFrameOver");
        record->font = xml.GetAttrib("font");
        record->borderColour = readColour(xml, "borderColor", 0);
    }
    fileRecord(m_hotKeySkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadIpAddressSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                                const std::string& id)
{
    auto record = std::make_unique<SkinIpAddressRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->frameNormalImage = xml.GetAttrib("bmpFrameNormal");
        record->frameOverImage = xml.GetAttrib("bmpFrameOver");
        record->font = xml.GetAttrib("font");
        // Text and border both fall back to black when an "attribute" child exists without them;
        // with no such child the record's initial colours stay instead.
        record->textColour = readColour(xml, "textColor", 0);
        record->borderColour = readColour(xml, "borderColor", 0);
    }
    fileRecord(m_ipAddressSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadGroupBoxSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                               const std::string& id)
{
    auto record = std::make_unique<SkinGroupBoxRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->logoImage = xml.GetAttrib("imagelogo");
        record->textColour = readColour(xml, "textColor", 0);
        record->borderColour = readColour(xml, "borderColor", 0);
        record->font = xml.GetAttrib("font");
        record->borderRound = SkinAtoi(xml.GetAttrib("borderRound"));
    }
    // The table and its getter use the name "groupbutton", so that is the id a description must
    // give its default group box record.
    fileRecord(m_groupButtonSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadHeaderSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                             const std::string& id)
{
    auto record = std::make_unique<SkinHeaderRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->separatorImage = xml.GetAttrib("imageSeparator");
        // Header items have three states, normal, over and down, with no disabled or focus slot;
        // the images and the text colours share these indexes.
        static const char* const kImages[] = {"itemBackgroundNormalImage",
                                              "itemBackgroundOverImage",
                                              "itemBackgroundDownImage"};
        readImages(xml, record->itemImages, kImages, 3);
        record->itemTextColours[0] = readColour(xml, "itemTextNormalColor", 0);
        record->itemTextColours[1] = readColour(xml, "itemTextOverColor", 0);
        record->itemTextColours[2] = readColour(xml, "itemTextDownColor", 0);
        record->font = xml.GetAttrib("font");
        readQuadIfSet(xml, "border9grid", record->border9grid);
        // The height stays at the record's default when missing, so a header description need only
        // name it to change it.
        readIntIfSet(xml, "itemHeight", record->itemHeight);
    }
    ReadSkinElements(xml, record->elements);
    fileRecord(m_headerSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadControlBarSection(SkinXmlCursor& xml, const SkinLayoutPos&,
                                                 const std::string& id)
{
    auto record = std::make_unique<SkinControlBarRecord>(); // the position is not used
    if (enterItem(xml)) {
        record->backgroundHorizImage = xml.GetAttrib("bmpBackgroundHoriz");
        record->backgroundVertImage = xml.GetAttrib("bmpBackgroundVert");
        // The present value doubles as the fallback, so a missing colour leaves the record's
        // default. Tool bars and rebars work this way too, while status bars fall back to the
        // system button face.
        record->backgroundColour = readColour(xml, "backgroundColor", record->backgroundColour);
    }
    fileRecord(m_controlBarSkins, id, std::move(record));
    xml.OutOfElem();
}

// Takes no id and files no record: it sets values shared by the whole store. A later section
// therefore replaces those of an earlier one.
void CSkinResourceManager::ReadCommonWindowSection(SkinXmlCursor& xml)
{
    if (enterItem(xml)) {
        std::string scrollBar = xml.GetAttrib("bmpScrollbar");
        COLORREF border = readColour(xml, "borderColor", 0);
        COLORREF background = readColour(xml, "backgroundColor", GetSysColor(COLOR_BTNFACE));
        // All three values are replaced together. A section that gives only "borderColor" also
        // sets the background back to the system button face, so values from an earlier section
        // are not merged in. Without an "attribute" child nothing is changed.
        SetCommonValues(scrollBar, border, background);
    }
    xml.OutOfElem();
}

void CSkinResourceManager::ReadListBoxSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                              const std::string& id)
{
    auto record = std::make_unique<SkinListBoxRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
        record->backgroundImage = xml.GetAttrib("backgroundColor");
        record->backgroundColour = readColour(xml, "backgroundColor", 0xFFFFFF);
        record->borderColour = readColour(xml, "borderColor", 0);
        record->itemOverImage = xml.GetAttrib("itemBackgroundOverImage");
        record->itemCheckedImage = xml.GetAttrib("itemBackgroundCheckedImage");
        // Both row colours default to white, so a list that sets neither has no visible striping;
        // setting only the second one makes it differ from a white first.
        record->rowColour1 = readColour(xml, "itemBackgroundColor1", 0xFFFFFF);
        record->rowColour2 = readColour(xml, "itemBackgroundColor2", 0xFFFFFF);
        // The over and checked backgrounds are white by default as well, and their text black, so
        // an item's state shows only once a colour or image is given for it.
        record->itemOverColour = readColour(xml, "itemBackgroundOverColor", 0xFFFFFF);
        record->itemCheckedColour = readColour(xml, "itemBackgroundCheckedColor", 0xFFFFFF);
        record->itemTextNormalColour = readColour(xml, "itemTextNormalColor", 0);
        record->itemTextOverColour = readColour(xml, "itemTextOverColor", 0);
        record->itemTextCheckedColour = readColour(xml, "itemTextCheckedColor", 0);
        record->font = xml.GetAttrib("font");
        record->drawItem = isTrue(xml, "drawItem");
        readIntIfSet(xml, "itemHeight", record->itemHeight);
        // Item height, alpha and image offset are the optional numbers here, each keeping the
        // record's default when its attribute is missing.
        readIntIfSet(xml, "alpha", record->alpha);
        readQuadIfSet(xml, "drawImageOffset", record->drawImageOffset);
    }
    ReadSkinElements(xml, record->elements);
    fileRecord(m_listBoxSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadListViewSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                               const std::string& id)
{
    auto record = std::make_unique<SkinListViewRecord>();
    record->position = position;
    // Reads nearly the same attributes as the list box, but no alpha and no background image or
    // colour, and adds the header label at the end. A change to the shared item attributes usually
    // has to be made in both readers.
    if (enterItem(xml)) {
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
        record->borderColour = readColour(xml, "borderColor", 0);
        record->itemOverImage = xml.GetAttrib("itemBackgroundOverImage");
        record->itemCheckedImage = xml.GetAttrib("itemBackgroundCheckedImage");
        record->rowColour1 = readColour(xml, "itemBackgroundColor1", 0xFFFFFF);
        record->rowColour2 = readColour(xml, "itemBackgroundColor2", 0xFFFFFF);
        record->itemOverColour = readColour(xml, "itemBackgroundOverColor", 0xFFFFFF);
        record->itemCheckedColour = readColour(xml, "itemBackgroundCheckedColor", 0xFFFFFF);
        record->itemTextNormalColour = readColour(xml, "itemTextNormalColor", 0);
        record->itemTextOverColour = readColour(xml, "itemTextOverColor", 0);
        record->itemTextCheckedColour = readColour(xml, "itemTextCheckedColor", 0);
        record->font = xml.GetAttrib("font");
        record->drawItem = isTrue(xml, "drawItem");
        readIntIfSet(xml, "itemHeight", record->itemHeight);
        readQuadIfSet(xml, "drawImageOffset", record->drawImageOffset);
        // Stored as text only; no header record is looked up here, so the header may be defined
        // before or after the list view.
        record->headSkinLabel = xml.GetAttrib("headSkinLabel");
    }
    ReadSkinElements(xml, record->elements);
    fileRecord(m_listViewSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadTreeSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                           const std::string& id)
{
    auto record = std::make_unique<SkinTreeRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
        record->backgroundImage = xml.GetAttrib("bmpBackground");
        record->backgroundColour = readColour(xml, "backgroundColor", 0xFFFFFF);
        record->borderColour = readColour(xml, "borderColor", 0);
        // The tree has an image for normal items, which the list box and list view readers do not
        // ask for, and a single background colour in place of the two row colours.
        record->itemNormalImage = xml.GetAttrib("itemBackgroundNormalImage");
        record->itemOverImage = xml.GetAttrib("itemBackgroundOverImage");
        record->itemCheckedImage = xml.GetAttrib("itemBackgroundCheckedImage");
        record->itemTextNormalColour = readColour(xml, "itemTextNormalColor", 0);
        record->itemTextOverColour = readColour(xml, "itemTextOverColor", 0);
        record->itemTextCheckedColour = readColour(xml, "itemTextCheckedColor", 0);
        record->font = xml.GetAttrib("font");
        record->drawItem = isTrue(xml, "drawItem");
        readIntIfSet(xml, "itemHeight", record->itemHeight);
        readIntIfSet(xml, "alpha", record->alpha);
        readQuadIfSet(xml, "drawImageOffset", record->drawImageOffset);
        record->expandImage = xml.GetAttrib("expandImage");
        record->collapseImage = xml.GetAttrib("collapseImage");
        // Inverse of isTrue: only the exact text "false" turns it off, so a tree with an
        // "attribute" child that does not mention it gets 1.
        record->expandOnPress = xml.GetAttrib("bLButtonDownExpand") == "false" ? 0 : 1;
    }
    ReadSkinElements(xml, record->elements);
    fileRecord(m_treeSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadMenuBarSection(SkinXmlCursor& xml, const SkinLayoutPos&,
                                              const std::string& id)
{
    // The position parameter is unnamed and nothing from it is stored, just as in the menu reader.
    auto record = std::make_unique<SkinMenuBarRecord>();
    if (enterItem(xml)) {
        record->backgroundImage = xml.GetAttrib("imageBackground");
        record->itemNormalImage = xml.GetAttrib("itemNormalImage");
        record->itemOverImage = xml.GetAttrib("itemOverImage");
        record->itemDownImage = xml.GetAttrib("itemDownImage");
        record->minButtonImage = xml.GetAttrib("imageBtnMin");
        record->restoreButtonImage = xml.GetAttrib("imageBtnRestore");
        record->closeButtonImage = xml.GetAttrib("imageBtnClose");
        record->font = xml.GetAttrib("font");
        record->textNormalColour = readColour(xml, "textNormalColor", 0);
        record->textOverColour = readColour(xml, "textOverColor", 0);
        record->textDownColour = readColour(xml, "textDownColor", 0);
        record->backgroundColour = readColour(xml, "backgroundColor", GetSysColor(COLOR_BTNFACE));
        readQuadIfSet(xml, "border9grid", record->border9grid);
        // Each of the three sizes has its fallback here, 2, 2 and 18, and not in the record, so an
        // "attribute" child without them sets those numbers. An explicit "0" is kept as 0, because
        // the test is on empty text.
        std::string left = xml.GetAttrib("borderOffsetLeft");
        record->borderOffsetLeft = left.empty() ? 2 : SkinAtoi(left);
        std::string right = xml.GetAttrib("borderOffsetRight");
        record->borderOffsetRight = right.empty() ? 2 : SkinAtoi(right);
        std::string height = xml.GetAttrib("menubarHeight");
        record->menubarHeight = height.empty() ? 18 : SkinAtoi(height);
    }
    fileRecord(m_menuBarSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadMenuSection(SkinXmlCursor& xml, const SkinLayoutPos&,
                                           const std::string& id)
{
    auto record = std::make_unique<SkinMenuRecord>();
    if (enterItem(xml)) {
        int partOffset = SkinAtoi(xml.GetAttrib("partOffset"));
        // Five is the smallest offset stored: "3" becomes 5 and "8" stays 8. A limit on the
        // number, not a test for a missing attribute, does this, so an explicit "0" also ends up
        // as 5.
        record->partOffset = partOffset <= 5 ? 5 : partOffset;
        int alpha = SkinAtoi(xml.GetAttrib("backgroundAlpha"));
        // Zero and negative values become 255, which means a description cannot ask for an alpha
        // of 0: "0" is stored as 255, while "128" is stored as 128.
        record->backgroundAlpha = alpha <= 0 ? 255 : alpha;
        record->backgroundImage = xml.GetAttrib("imageBackground");
        record->itemBackgroundOverImage = xml.GetAttrib("itemBackgroundOverImage");
        record->separatorImage = xml.GetAttrib("imageSeparator");
        record->arrowImage = xml.GetAttrib("imagePupArrow");
        // Kept as a label and not resolved here, so it places no demand on the order of sections.
        record->mainMenuXmlLabel = xml.GetAttrib("mainMenuXmlLabel");
        record->font = xml.GetAttrib("font");
        record->itemTextNormalColour = readColour(xml, "itemTextNormalColor", 0);
        record->itemTextOverColour = readColour(xml, "itemTextOverColor", 0);
        record->itemTextDisableColour = readColour(xml, "itemTextDisableColor", 0);
        // The three quads are independent; leaving one out keeps that quad's defaults and does not
        // affect the other two.
        readQuadIfSet(xml, "borderWidth", record->borderWidth);
        readQuadIfSet(xml, "borderOffset", record->borderOffset);
        readQuadIfSet(xml, "border9grid", record->border9grid);
    }
    fileRecord(m_menuSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadProgressSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                               const std::string& id)
{
    auto record = std::make_unique<SkinProgressRecord>();
    record->position = position;
    if (enterItem(xml)) {
        record->channelHorizNormal = xml.GetAttrib("channelHorizNormal");
        record->channelHorizActive = xml.GetAttrib("channelHorizActive");
        record->channelVertNormal = xml.GetAttrib("channelVertNormal");
        record->channelVertActive = xml.GetAttrib("channelVertActive");
        record->font = xml.GetAttrib("font");
        record->textColour = readColour(xml, "textColor", 0);
        // Treated differently from the next field: a missing "partOffset" keeps the default, while
        // "activeOffset" is assigned in every case from what SkinAtoi makes of the text.
        readIntIfSet(xml, "partOffset", record->partOffset);
        record->activeOffset = SkinAtoi(xml.GetAttrib("activeOffset"));
        std::string style = xml.GetAttrib("drawStyle");
        // The style keeps the record's default when missing, unlike the window reader, which
        // writes its fallback style itself.
        if (!style.empty())
            record->drawStyle = style;
        record->showText = isTrue(xml, "showText");
        readQuadIfSet(xml, "borderOffset", record->borderOffset);
    }
    fileRecord(m_progressSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadSliderSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                             const std::string& id)
{
    auto record = std::make_unique<SkinSliderRecord>();
    record->position = position;
    if (enterItem(xml)) {
        // Five thumb states per direction, in the order normal, over, down, disabled, focus. The
        // two name lists must stay in the same order so that an index means the same state in both
        // directions.
        static const char* const kHoriz[] = {"thumbHorizNormal", "thumbHorizOver",
                                             "thumbHorizDown", "thumbHorizDisible",
                                             "thumbHorizFocus"};
        static const char* const kVert[] = {"thumbVertNormal", "thumbVertOver", "thumbVertDown",
                                            "thumbVertDisible", "thumbVertFocus"};
        readImages(xml, record->thumbHoriz, kHoriz, 5);
        readImages(xml, record->thumbVert, kVert, 5);
        record->channelHorizNormal = xml.GetAttrib("channelHorizNormal");
        record->channelHorizActive = xml.GetAttrib("channelHorizActive");
        record->channelVertNormal = xml.GetAttrib("channelVertNormal");
        record->channelVertActive = xml.GetAttrib("channelVertActive");
        record->drawSize = isTrue(xml, "drawSize");
        record->drawFocusRect = isTrue(xml, "drawFocusRect");
        std::string offset = xml.GetAttrib("channelOffset");
        // A missing offset becomes 5 and an explicit "0" stays 0, so a channel without any offset
        // is possible but has to be asked for.
        record->channelOffset = offset.empty() ? 5 : SkinAtoi(offset);
    }
    fileRecord(m_sliderSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadSpinButtonSection(SkinXmlCursor& xml,
                                                 const SkinLayoutPos& position,
                                                 const std::string& id)
{
    auto record = std::make_unique<SkinSpinButtonRecord>();
    record->position = position;
    if (enterItem(xml)) {
        // One list per side, each holding normal, over, down and disabled in that order. All four
        // sides are read whatever the orientation, so a description supplies the pair it needs and
        // leaves the others out.
        static const char* const kLeft[] = {"bmpLeftNormal", "bmpLeftOver", "bmpLeftDown",
                                            "bmpLeftDisble"};
        static const char* const kRight[] = {"bmpRightNormal", "bmpRightOver", "bmpRightDown",
                                             "bmpRightDisable"};
        static const char* const kTop[] = {"bmpTopNormal", "bmpTopOver", "bmpTopDown",
                                           "bmpTopDisble"};
        static const char* const kBottom[] = {"bmpBottomNormal", "bmpBottomOver",
                                              "bmpBottomDown", "bmpBottomDisble"};
        readImages(xml, record->left, kLeft, 4);
        readImages(xml, record->right, kRight, 4);
        readImages(xml, record->top, kTop, 4);
        readImages(xml, record->bottom, kBottom, 4);
    }
    // Date-time and tab control records refer to spin buttons by label, yet nothing is checked
    // against this table while reading, so the sections can come in any order.
    fileRecord(m_spinButtonSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadScrollBarSection(SkinXmlCursor& xml, const SkinLayoutPos&,
                                                const std::string& id)
{
    auto record = std::make_unique<SkinScrollBarRecord>(); // the position is not used
    if (enterItem(xml)) {
        record->sizeBoxImage = xml.GetAttrib("imageSizebox");
        // The same attribute name is also read by the window, edit, combo box, list and tree
        // sections, but there it belongs to their own records; this value goes only into the
        // scroll bar record.
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
    }
    fileRecord(m_scrollBarSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadRichEditSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                               const std::string& id)
{
    auto record = std::make_unique<SkinRichEditRecord>();
    record->position = position;
    // Only the scroll bar, the border colour and the two frame images are read. No font, text
    // colour or background is taken from the description, unlike for the plain edit field.
    if (enterItem(xml)) {
        record->scrollBarImage = xml.GetAttrib("bmpScrollbar");
        record->borderColour = readColour(xml, "borderColor", 0);
        record->frameNormalImage = xml.GetAttrib("bmpFrameNormal");
        record->frameOverImage = xml.GetAttrib("bmpFrameOver");
    }
    fileRecord(m_richEditSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadToolBarSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                              const std::string& id)
{
    auto record = std::make_unique<SkinToolBarRecord>();
    record->position = position;
    if (enterItem(xml)) {
        // The horizontal and vertical images are separate fields with no fallback from one to the
        // other here: a bar described only horizontally gets no vertical images from this reader.
        record->backgroundHorizImage = xml.GetAttrib("imageBackgroundHoriz");
        record->separatorHorizImage = xml.GetAttrib("imageSeparatorHoriz");
        record->dropHorizImage = xml.GetAttrib("imageDropHoriz");
        record->backgroundVertImage = xml.GetAttrib("imageBackgroundVert");
        record->separatorVertImage = xml.GetAttrib("imageSeparatorVert");
        record->dropVertImage = xml.GetAttrib("imageDropVert");
        static const char* const kButtons[] = {"bmpButtonNormal", "bmpButtonOver",
                                               "bmpButtonDown", "bmpButtonDisable"};
        readImages(xml, record->buttonImages, kButtons, 4);
        record->backgroundColour = readColour(xml, "backgroundColor", record->backgroundColour);
    }
    fileRecord(m_toolBarSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadReBarSection(SkinXmlCursor& xml, const SkinLayoutPos&,
                                            const std::string& id)
{
    auto record = std::make_unique<SkinReBarRecord>(); // the position is not used
    // A rebar takes the background and drop images of a tool bar under the same attribute names,
    // but has no separators and no button states.
    if (enterItem(xml)) {
        record->backgroundHorizImage = xml.GetAttrib("imageBackgroundHoriz");
        record->dropHorizImage = xml.GetAttrib("imageDropHoriz");
        record->backgroundVertImage = xml.GetAttrib("imageBackgroundVert");
        record->dropVertImage = xml.GetAttrib("imageDropVert");
        record->backgroundColour = readColour(xml, "backgroundColor", record->backgroundColour);
    }
    fileRecord(m_reBarSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadStatusBarSection(SkinXmlCursor& xml, const SkinLayoutPos&,
                                                const std::string& id)
{
    auto record = std::make_unique<SkinStatusBarRecord>(); // the position is not used
    if (enterItem(xml)) {
        record->backgroundImage = xml.GetAttrib("bmpBackground");
        record->separatorImage = xml.GetAttrib("imageSeparator");
        record->sizeGripImage = xml.GetAttrib("imageSizelogo");
        record->textColour = readColour(xml, "textColor", 0);
        // Taken from the system at reading time, as with the window background, and used only when
        // an "attribute" child exists but names no colour.
        record->backgroundColour = readColour(xml, "backgroundColor", GetSysColor(COLOR_BTNFACE));
        record->font = xml.GetAttrib("font");
    }
    fileRecord(m_statusBarSkins, id, std::move(record));
    xml.OutOfElem();
}

void CSkinResourceManager::ReadTabCtrlSection(SkinXmlCursor& xml, const SkinLayoutPos& position,
                                              const std::string& id)
{
    auto record = std::make_unique<SkinTabCtrlRecord>();
    record->position = position;
    if (enterItem(xml)) {
        // Rows are the tab edges top, bottom, left and right; columns are the states normal, over
        // and checked. The row order must match the pointer list below, or images would land on
        // the wrong edge.
        static const char* const kEdges[4][3] = {
            {"itemBackgroundTopNormalImage", "itemBackgroundTopOverImage",
             "itemBackgroundTopCheckedImage"},
            {"itemBackgroundBottomNormalImage", "itemBackgroundBottomOverImage",
             "itemBackgroundBottomCheckedImage"},
            {"itemBackgroundLeftNormalImage", "itemBackgroundLeftOverImage",
             "itemBackgroundLeftCheckedImage"},
            {"itemBackgroundRightNormalImage", "itemBackgroundRightOverImage",
             "itemBackgroundRightCheckedImage"},
        };
        std::string* edges[4] = {record->topImages, record->bottomImages, record->leftImages,
                                 record->rightImages};
        // For e = 2 the names come from the left row and go to leftImages, so leftImages[1]
        // receives "itemBackgroundLeftOverImage". The 3 is the number of columns in the table.
        for (int e = 0; e < 4; ++e)
            readImages(xml, edges[e], kEdges[e], 3);
        record->spinButtonLabel = xml.GetAttrib("spinbuttonSkinLabel");
        record->pushButtonLabel = xml.GetAttrib("pushbuttonSkinLabel");
        record->font = xml.GetAttrib("font");
        record->borderColour = readColour(xml, "borderColor", 0);
        // Text has only normal and checked colours, although the images also have an over state,
        // so no separate text colour for the over state is read.
        record->itemTextNormalColour = readColour(xml, "itemTextNormalColor", 0);
        record->itemTextCheckedColour = readColour(xml, "itemTextCheckedColor", 0);
        record->borderRound = SkinAtoi(xml.GetAttrib("borderRound"));
        readQuadIfSet(xml, "draw9grid", record->draw9grid);
    }
    // The spin and push button labels travel in the record as plain text. GetTabCtrlSkin returns
    // the record with them unresolved, and falls back to the id "tabctrl".
    fileRecord(m_tabCtrlSkins, id, std::move(record));
    xml.OutOfElem();
}
