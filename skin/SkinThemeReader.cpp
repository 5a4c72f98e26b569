// The skin description reader: value syntaxes, the item sections (fonts, colours, cursors,
// images, command images), the control list and the skin elements inside control items.
#include <climits>
#include <cstring>

#include "SkinLog.h"
#include "SkinZip.h"
#include "skin/SkinEngineLink.h"
#include "skin/SkinResourceManager.h"
#include "skin/SkinXmlCursor.h"

namespace {

// Elements nest through event items and draw items; deeper than this is not a skin.
constexpr int kMaxElementDepth = 32;
thread_local int t_elementDepth = 0;

std::vector<std::string> splitCommas(const std::string& text, size_t most)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (pieces.size() < most) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

// The text between the characters a syntax drops; false when the text is too short to hold
// them (the value then reads as its defaults).
bool innerText(const std::string& text, size_t dropFront, size_t dropBack, std::string& inner)
{
    if (text.size() < dropFront + dropBack)
        return false;
    inner = text.substr(dropFront, text.size() - dropFront - dropBack);
    return true;
}

std::string upperTail3(const std::string& value)
{
    std::string type = value.size() > 3 ? value.substr(value.size() - 3) : value;
    for (char& c : type)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return type;
}

int readPosition(const std::string& text)
{
    return text == "center" ? kSkinCentred : SkinAtoi(text);
}

} // namespace

int SkinAtoi(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1; // saturates instead of overflowing
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return int(value);
}

COLORREF ParseRgbColor(const std::string& text)
{
    std::string inner;
    if (!innerText(text, 4, 1, inner))
        return 0;
    std::vector<std::string> parts = splitCommas(inner, 3);
    int rgb[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i)
        rgb[i] = SkinAtoi(parts[i]) & 0xFF;
    return COLORREF(rgb[0] + rgb[1] * 256 + rgb[2] * 65536);
}

void ParseIntQuad(const std::string& text, int& a, int& b, int& c, int& d)
{
    int* fields[4] = {&a, &b, &c, &d};
    for (int* field : fields)
        *field = -1;
    std::string inner;
    if (!innerText(text, 1, 1, inner))
        return;
    std::vector<std::string> parts = splitCommas(inner, 4);
    for (size_t i = 0; i < parts.size(); ++i)
        *fields[i] = SkinAtoi(parts[i]);
}

void ParseIntPair(const std::string& text, int& a, int& b)
{
    a = 0;
    b = 0;
    std::string inner;
    if (!innerText(text, 1, 1, inner))
        return;
    std::vector<std::string> parts = splitCommas(inner, 2);
    if (parts.size() > 0)
        a = SkinAtoi(parts[0]);
    if (parts.size() > 1)
        b = SkinAtoi(parts[1]);
}

void ParseStateMask(const std::string& text, DirectUIItemInfo& description)
{
    auto has = [&](const char* word) { return text.find(word) != std::string::npos; };
    int mask = 0;
    if (has("normal"))
        mask += has("unchecknormal") ? 128 : has("checkednormal") ? 32 : 1;
    if (has("over"))
        mask += has("uncheckover") ? 256 : has("checkedover") ? 64 : 2;
    if (has("down"))
        mask += 4;
    if (has("disable"))
        mask += 8;
    if (has("checkeddisable"))
        mask += 16;
    if (text == "checked")
        mask += 32;
    if (text == "all" || text.empty())
        mask = DUI_STATE_ALL;
    description.stateMask = mask;
}

bool ResolveSkinFile(const std::string& folder, const std::string& value, std::string& path)
{
    std::string name = value;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    bool refused = name.empty() || name[0] == '/' ||
                   (name.size() >= 2 && name[1] == ':'); // a drive form names another disk
    size_t start = 0;
    while (!refused && start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos
                                                                         : slash - start);
        if (part == "..")
            refused = true;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (refused) {
        MXLOG_ERROR(VeneerLogger(),
                    "skin file name \"%s\" is absolute or climbs out of the skin folder: refused",
                    value.c_str());
        return false;
    }
    std::string base = folder;
    for (char& c : base)
        if (c == '\\')
            c = '/';
    if (!base.empty() && base.back() != '/')
        base += '/';
    path = base + name;
    return true;
}

namespace {

void readFontItem(CSkinResourceManager& store, SkinXmlCursor& xml)
{
    std::string id = xml.GetAttrib("id");
    std::string face = xml.GetAttrib("fontface");
    int size = SkinAtoi(xml.GetAttrib("fontsize"));
    if (id.empty() || face.empty() || size == 0) {
        GetSkinEngineLink()->SetLastError(1);
        return;
    }
    if (face == "微软雅黑" && !GetSkinEngineLink()->IsModernSystem()) {
        face = "宋体";
        size -= 6;
    }
    CSkinFont* font = store.GetFontItem(id);
    if (font != nullptr) {
        font->DeleteFont();
    } else {
        store.Fonts().Append(id, std::make_unique<CSkinFont>());
        font = store.GetFontItem(id);
    }
    bool bold = xml.GetAttrib("bold") == "true";
    bool underline = xml.GetAttrib("underline") == "true";
    font->Create(face.c_str(), size, bold, underline);
}

void readColourItem(CSkinResourceManager& store, SkinXmlCursor& xml)
{
    std::string id = xml.GetAttrib("id");
    if (id.empty())
        return;
    store.Colours().Remove(id);
    std::string value = xml.GetAttrib("value");
    store.Colours().Append(id, value.empty() ? COLORREF(0) : ParseRgbColor(value));
}

void readCursorItem(CSkinResourceManager& store, SkinXmlCursor& xml, bool archiveMode)
{
    std::string id = xml.GetAttrib("id");
    std::string value = xml.GetAttrib("value");
    if (id.empty() || value.empty())
        return;
    auto* entry = store.Cursors().Find(id);
    SkinCursorItem* cursor;
    if (entry != nullptr) {
        cursor = entry->get();
        cursor->Destroy();
    } else {
        store.Cursors().Append(id, std::make_unique<SkinCursorItem>());
        cursor = store.Cursors().Find(id)->get();
    }
    if (value[0] == '#') {
        cursor->LoadSystemCursor(SkinAtoi(value.substr(1)));
        return;
    }
    // Named cursors are cursor files of the skin's own set, inside the skin folder.
    if (archiveMode) {
        MXLOG_INFO(VeneerLogger(), "cursor \"%s\" of an archive skin: named cursors come from "
                   "skin folders only", id.c_str());
        return;
    }
    std::string path;
    if (ResolveSkinFile(store.GetSkinFolder(), value, path))
        cursor->LoadNamedCursor(path);
}

void applyBmpOptions(CSkinDrawImage& image, SkinXmlCursor& xml)
{
    image.SetAdjustColour(xml.GetAttrib("adjusthsb") == "false" ? 0 : 1);
    std::string clip = xml.GetAttrib("clipcolor");
    if (!clip.empty())
        image.SetKeyColor(ParseRgbColor(clip));
}

std::unique_ptr<platform::CImage> decodeFile(const std::string& path, bool allowed)
{
    auto image = std::make_unique<platform::CImage>();
    if (allowed && !image->LoadFile(path))
        MXLOG_ERROR(VeneerLogger(), "skin image \"%s\" cannot be read: %s", path.c_str(),
                    image->LastError().c_str());
    return image;
}

void readFolderImageItem(CSkinResourceManager& store, SkinXmlCursor& xml, const std::string& id,
                         const std::string& value)
{
    std::string type = upperTail3(value);
    std::string path;
    bool allowed = ResolveSkinFile(store.GetSkinFolder(), value, path);
    if (type == "BMP") {
        CSkinDrawImage* image = store.Images().Find(id);
        if (image != nullptr) {
            image->Release();
        } else {
            store.Images().Add(id, std::make_unique<CSkinDrawImage>(true, SKIN_IMAGE_BMP));
            image = store.Images().Find(id);
        }
        // A refused name leaves the item without pixels: no file and no bytes.
        image->SetSource(allowed, allowed ? path : value);
        applyBmpOptions(*image, xml);
        return;
    }
    if (type == "GIF") {
        auto* entry = store.GifPlayers().Find(id);
        CSkinGifPlayer* player;
        if (entry != nullptr) {
            player = entry->get();
            player->Reset();
        } else {
            store.GifPlayers().Append(id, std::make_unique<CSkinGifPlayer>());
            player = store.GifPlayers().Find(id)->get();
        }
        if (allowed && !player->LoadFile(path))
            MXLOG_ERROR(VeneerLogger(), "skin animation \"%s\" cannot be read", path.c_str());
        return;
    }
    int format = type == "PNG" ? SKIN_IMAGE_PNG : type == "JPG" ? SKIN_IMAGE_JPG
                 : type == "ICO" ? SKIN_IMAGE_ICO : 0;
    if (format == 0)
        return;
    std::unique_ptr<platform::CImage> decoded = decodeFile(path, allowed);
    CSkinDrawImage* image = store.Images().Find(id);
    if (image != nullptr) {
        image->SetDecodedImage(std::move(decoded), format);
    } else {
        store.Images().Add(id, std::make_unique<CSkinDrawImage>(true, std::move(decoded), format));
        image = store.Images().Find(id);
    }
    image->SetSource(true, allowed ? path : value);
}

void readArchiveImageItem(CSkinResourceManager& store, SkinXmlCursor& xml, const std::string& id,
                          const std::string& value)
{
    std::string entry = value;
    for (char& c : entry)
        if (c == '\\')
            c = '/';
    if (upperTail3(value) == "GIF")
        return; // animated pictures keep their entry names
    std::unique_ptr<CSkinDrawImage> image = store.Images().Take(entry);
    if (!image)
        return;
    if (image->GetFormat() == SKIN_IMAGE_BMP && upperTail3(value) == "BMP")
        applyBmpOptions(*image, xml);
    store.Images().Add(id, std::move(image)); // refused (and dropped) when the id is present
}

void readImageItem(CSkinResourceManager& store, SkinXmlCursor& xml, bool archiveMode)
{
    std::string id = xml.GetAttrib("id");
    std::string value = xml.GetAttrib("value");
    if (id.empty() || value.empty())
        return;
    if (archiveMode)
        readArchiveImageItem(store, xml, id, value);
    else
        readFolderImageItem(store, xml, id, value);
}

void readCommandItem(CSkinResourceManager& store, SkinXmlCursor& xml)
{
    std::string id = xml.GetAttrib("id");
    std::string image = xml.GetAttrib("image");
    if (id.empty() || image.empty())
        return;
    if (CSkinDrawImage* found = store.GetImage(image))
        store.AddCommandImage(id, found);
}

using SectionReader = void (CSkinResourceManager::*)(SkinXmlCursor&, const SkinLayoutPos&,
                                                     const std::string&);

struct ControlKind {
    const char* className;
    SectionReader reader;
};

// In the order the classes are tested.
const ControlKind kControlKinds[] = {
    {"window", &CSkinResourceManager::ReadWindowSection},
    {"button", &CSkinResourceManager::ReadButtonSection},
    {"static", &CSkinResourceManager::ReadStaticSection},
    {"radiobutton", &CSkinResourceManager::ReadRadioButtonSection},
    {"checkbutton", &CSkinResourceManager::ReadCheckButtonSection},
    {"edit", &CSkinResourceManager::ReadEditSection},
    {"groupbutton", &CSkinResourceManager::ReadGroupBoxSection},
    {"listbox", &CSkinResourceManager::ReadListBoxSection},
    {"combobox", &CSkinResourceManager::ReadComboBoxSection},
    {"slider", &CSkinResourceManager::ReadSliderSection},
    {"progress", &CSkinResourceManager::ReadProgressSection},
    {"spinbutton", &CSkinResourceManager::ReadSpinButtonSection},
    {"header", &CSkinResourceManager::ReadHeaderSection},
    {"listview", &CSkinResourceManager::ReadListViewSection},
    {"menu", &CSkinResourceManager::ReadMenuSection},
    {"menubar", &CSkinResourceManager::ReadMenuBarSection},
    {"tree", &CSkinResourceManager::ReadTreeSection},
    {"tabctrl", &CSkinResourceManager::ReadTabCtrlSection},
    {"ipaddress", &CSkinResourceManager::ReadIpAddressSection},
    {"hotkey", &CSkinResourceManager::ReadHotKeySection},
    {"datetime", &CSkinResourceManager::ReadDateTimeSection},
    {"richedit", &CSkinResourceManager::ReadRichEditSection},
    {"statusbar", &CSkinResourceManager::ReadStatusBarSection},
    {"toolbar", &CSkinResourceManager::ReadToolBarSection},
    {"rebar", &CSkinResourceManager::ReadReBarSection},
    {"controlbar", &CSkinResourceManager::ReadControlBarSection},
    {"scrollbar", &CSkinResourceManager::ReadScrollBarSection},
};

void readControlItem(CSkinResourceManager& store, SkinXmlCursor& xml)
{
    std::string className = xml.GetAttrib("class");
    std::string id = xml.GetAttrib("id");
    SkinLayoutPos position;
    position.left = readPosition(xml.GetAttrib("left"));
    position.top = readPosition(xml.GetAttrib("top"));
    position.width = SkinAtoi(xml.GetAttrib("width"));
    position.height = SkinAtoi(xml.GetAttrib("height"));
    position.right = SkinAtoi(xml.GetAttrib("right"));
    position.bottom = SkinAtoi(xml.GetAttrib("bottom"));
    for (const ControlKind& kind : kControlKinds) {
        if (className == kind.className) {
            (store.*kind.reader)(xml, position, id);
            return;
        }
    }
    if (className == "comwnd")
        store.ReadCommonWindowSection(xml);
}

} // namespace

void LoadThemeXml(CSkinResourceManager* store, const SkinXmlDocument& document,
                  const SkinZipArchive* archive)
{
    if (store == nullptr)
        return;
    SkinXmlCursor xml(document);
    if (!xml.FindElem("theme") || !xml.IntoElem())
        return;
    bool archiveMode = archive != nullptr;
    static const char* const kSections[] = {"font", "color", "cursor", "image", "command",
                                            "constrol"};
    for (const char* section : kSections) {
        if (!xml.FindElem(section))
            continue;
        xml.IntoElem();
        while (xml.FindElem("item")) {
            if (std::strcmp(section, "font") == 0)
                readFontItem(*store, xml);
            else if (std::strcmp(section, "color") == 0)
                readColourItem(*store, xml);
            else if (std::strcmp(section, "cursor") == 0)
                readCursorItem(*store, xml, archiveMode);
            else if (std::strcmp(section, "image") == 0)
                readImageItem(*store, xml, archiveMode);
            else if (std::strcmp(section, "command") == 0)
                readCommandItem(*store, xml);
            else
                readControlItem(*store, xml);
        }
        xml.OutOfElem();
    }
}

// Skin elements.

namespace {

COLORREF elementColour(CSkinResourceManager& store, const std::string& value)
{
    if (value.empty())
        return 0;
    if (value[0] == '#')
        return store.GetColor(value.substr(1));
    return ParseRgbColor(value);
}

void readHead(SkinXmlCursor& xml, DirectUIItemInfo& item, bool withState)
{
    item.visible = xml.GetAttrib("visible") == "false" ? 0 : 1;
    item.id = xml.GetAttrib("id");
    item.left = readPosition(xml.GetAttrib("left"));
    item.top = readPosition(xml.GetAttrib("top"));
    item.right = SkinAtoi(xml.GetAttrib("right"));
    item.bottom = SkinAtoi(xml.GetAttrib("bottom"));
    item.width = SkinAtoi(xml.GetAttrib("width"));
    item.height = SkinAtoi(xml.GetAttrib("height"));
    if (withState)
        ParseStateMask(xml.GetAttrib("state"), item);
}

} // namespace

void CSkinResourceManager::readElementKinds(SkinXmlCursor& xml, SkinElementList& elements,
                                            const char* const* kinds, size_t count)
{
    using Reader = std::unique_ptr<DirectUIItemInfo> (CSkinResourceManager::*)(SkinXmlCursor&);
    struct Named {
        const char* tag;
        Reader reader;
    };
    static const Named kReaders[] = {
        {"text", &CSkinResourceManager::ReadTextElement},
        {"image", &CSkinResourceManager::ReadImageElement},
        {"line", &CSkinResourceManager::ReadLineElement},
        {"rectangle", &CSkinResourceManager::ReadRectangleElement},
        {"animate", &CSkinResourceManager::ReadAnimateElement},
        {"eventitem", &CSkinResourceManager::ReadEventItemElement},
        {"drawitem", &CSkinResourceManager::ReadDrawItemElement},
    };
    for (size_t k = 0; k < count; ++k) {
        Reader reader = nullptr;
        for (const Named& named : kReaders)
            if (std::strcmp(named.tag, kinds[k]) == 0)
                reader = named.reader;
        bool found = false;
        while (xml.FindElem(kinds[k])) {
            found = true;
            elements.push_back((this->*reader)(xml));
        }
        if (found)
            xml.ResetChildPos();
    }
}

void CSkinResourceManager::ReadSkinElements(SkinXmlCursor& xml, SkinElementList& elements)
{
    static const char* const kOrder[] = {"rectangle", "line",      "animate", "drawitem",
                                         "image",     "eventitem", "text"};
    readElementKinds(xml, elements, kOrder, 7);
}

std::unique_ptr<DirectUIItemInfo> CSkinResourceManager::ReadTextElement(SkinXmlCursor& xml)
{
    auto item = std::make_unique<DirectUITextInfo>();
    readHead(xml, *item, true);
    item->text = xml.GetAttrib("string");
    item->fontName = xml.GetAttrib("font");
    item->colour = elementColour(*this, xml.GetAttrib("color"));
    int format = 0;
    std::string vertical = xml.GetAttrib("vertAlign");
    format += vertical == "top" ? 0 : vertical == "bottom" ? 8 : 4;
    std::string horizontal = xml.GetAttrib("horizAlign");
    format += horizontal == "right" ? 2 : horizontal == "center" ? 1 : 0;
    format += xml.GetAttrib("singleLine") == "false" ? 0x2010 : 0x20;
    format += xml.GetAttrib("ellipsis") == "true" ? 0x8800 : 0;
    item->format = format;
    item->adjustHsb = xml.GetAttrib("adjusthsb") == "true" ? 1 : 0;
    return item;
}

std::unique_ptr<DirectUIItemInfo> CSkinResourceManager::ReadImageElement(SkinXmlCursor& xml)
{
    auto item = std::make_unique<DirectUIImageInfo>();
    readHead(xml, *item, true);
    item->imageName = xml.GetAttrib("picFile");
    std::string style = xml.GetAttrib("drawStyle");
    if (!style.empty())
        item->drawStyle = style;
    std::string border = xml.GetAttrib("border9grid");
    if (!border.empty())
        ParseIntQuad(border, item->border[0], item->border[1], item->border[2], item->border[3]);
    std::string offset = xml.GetAttrib("partOffset");
    if (!offset.empty())
        ParseIntPair(offset, item->partOffset[0], item->partOffset[1]);
    item->vertical = xml.GetAttrib("vertPaint") == "true" ? 1 : 0;
    item->sourceX = SkinAtoi(xml.GetAttrib("xSrc"));
    item->sourceY = SkinAtoi(xml.GetAttrib("ySrc"));
    item->sourceWidth = SkinAtoi(xml.GetAttrib("srcWidth"));
    item->sourceHeight = SkinAtoi(xml.GetAttrib("srcHeight"));
    return item;
}

std::unique_ptr<DirectUIItemInfo> CSkinResourceManager::ReadLineElement(SkinXmlCursor& xml)
{
    auto item = std::make_unique<DirectUILineInfo>();
    readHead(xml, *item, true);
    std::string style = xml.GetAttrib("penStyle");
    item->penStyle = style == "dash" ? 1 : style == "dot" ? 2 : style == "dashdot" ? 3
                     : style == "dashdotdot" ? 4 : 0;
    item->colour = elementColour(*this, xml.GetAttrib("color"));
    std::string width = xml.GetAttrib("penWidth");
    item->penWidth = width.empty() ? 1 : SkinAtoi(width);
    item->adjustHsb = xml.GetAttrib("adjusthsb") == "false" ? 0 : 1;
    return item;
}

std::unique_ptr<DirectUIItemInfo> CSkinResourceManager::ReadRectangleElement(SkinXmlCursor& xml)
{
    auto item = std::make_unique<DirectUIRectangleInfo>();
    readHead(xml, *item, true);
    std::string style = xml.GetAttrib("drawStyle");
    item->fillStyle = style == "horiz" ? "horiz" : style == "vert" ? "vert" : "fill";
    item->fillColour = elementColour(*this, xml.GetAttrib("fillColor"));
    item->borderColour = elementColour(*this, xml.GetAttrib("borderColor"));
    item->gradientBegin = elementColour(*this, xml.GetAttrib("gradientBeginColor"));
    item->gradientEnd = elementColour(*this, xml.GetAttrib("gradientEndColor"));
    std::string round = xml.GetAttrib("round");
    if (!round.empty())
        ParseIntPair(round, item->round[0], item->round[1]);
    item->adjustHsb = xml.GetAttrib("adjusthsb") == "false" ? 0 : 1;
    return item;
}

std::unique_ptr<DirectUIItemInfo> CSkinResourceManager::ReadAnimateElement(SkinXmlCursor& xml)
{
    auto item = std::make_unique<DirectUIAnimateInfo>();
    readHead(xml, *item, true);
    int frames = SkinAtoi(xml.GetAttrib("frameCount"));
    if (frames > 0)
        item->frameCount = frames;
    int first = SkinAtoi(xml.GetAttrib("beginFrame"));
    item->firstFrame = first < 1 ? 1 : first;
    int delay = SkinAtoi(xml.GetAttrib("delayTime"));
    if (delay > 0)
        item->frameDelay = delay;
    item->cycle = xml.GetAttrib("cycle") == "false" ? 0 : 1;
    item->enabled = xml.GetAttrib("enablePlay") == "false" ? 0 : 1;
    item->pictureName = xml.GetAttrib("picFile");
    return item;
}

std::unique_ptr<DirectUIItemInfo> CSkinResourceManager::ReadEventItemElement(SkinXmlCursor& xml)
{
    auto item = std::make_unique<DirectUIEventItemInfo>();
    item->visible = xml.GetAttrib("visible") == "false" ? 0 : 1;
    item->cursorName = xml.GetAttrib("cursor");
    readHead(xml, *item, true);
    if (t_elementDepth >= kMaxElementDepth) {
        MXLOG_ERROR(VeneerLogger(), "skin elements nested deeper than %d: inner ones skipped",
                    kMaxElementDepth);
        return item;
    }
    static const char* const kOrder[] = {"rectangle", "image", "text", "line", "animate",
                                         "drawitem"};
    ++t_elementDepth;
    xml.IntoElem();
    readElementKinds(xml, item->elements, kOrder, 6);
    xml.OutOfElem();
    --t_elementDepth;
    return item;
}

std::unique_ptr<DirectUIItemInfo> CSkinResourceManager::ReadDrawItemElement(SkinXmlCursor& xml)
{
    auto item = std::make_unique<DirectUIDrawItemInfo>();
    readHead(xml, *item, false);
    if (t_elementDepth >= kMaxElementDepth) {
        MXLOG_ERROR(VeneerLogger(), "skin elements nested deeper than %d: inner ones skipped",
                    kMaxElementDepth);
        return item;
    }
    static const char* const kOrder[] = {"rectangle", "image", "eventitem", "line", "text",
                                         "animate"};
    ++t_elementDepth;
    xml.IntoElem();
    readElementKinds(xml, item->elements, kOrder, 6);
    xml.OutOfElem();
    --t_elementDepth;
    return item;
}

COLORREF CSkinResourceManager::readColour(SkinXmlCursor& xml, const char* name,
                                          COLORREF whenEmpty)
{
    std::string value = xml.GetAttrib(name);
    if (value.empty())
        return whenEmpty;
    if (value[0] == '#')
        return GetColor(value.substr(1));
    return ParseRgbColor(value);
}
