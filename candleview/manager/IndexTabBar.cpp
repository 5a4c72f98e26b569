/*
 * Builds, lays out and draws the strip of indicator and template tabs, and turns a click on it
 * into an action on the chart. The configuration section fills the entry lists, SetTabMode makes
 * tabs from them, and LayoutTabs sets the rectangles that drawing and hit testing both use; an
 * empty rectangle hides a tab from both. Whether a tab looks selected follows from the panes
 * visible in the chart, not from the strip's active item. A click passes from MouseDown to the
 * notify target, which looks the caption up in the indicator list again.
 */
#include "IndexTabBar.h"

#include <strings.h>

#include <cstring>

#include "CandleviewLog.h"
#include "ChartColors.h"
#include "TechKLineMgr.h"
#include "config/IKLineTabCfg.h"
#include "formula/IIndicalcMng.h"
#include "lang/ILexipack.h"
#include "platform/wingdi.h"
#include "util/AppFolder.h"

namespace candleview {

namespace {

// The captions of the two tabs that always stay at the right end (GBK).
const char kSaveTemplate[] = "\xb1\xa3\xb4\xe6\xc4\xa3\xb0\xe5"; // 保存模板
const char kMoreIndicators[] = "\xb8\xfc\xb6\xe0\xd6\xb8\xb1\xea"; // 更多指标

// The length is capped at the array size, so text that fills its array without a terminator is not
// read past the end.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Right and bottom edges are exclusive, so an empty RECT{} contains no point and a hidden tab
// cannot be hit.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

} // namespace

std::string DoubleAmpersands(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

// Undoes DoubleAmpersands: each pair becomes one and a lone "&" stays, so "S&&P" gives "S&P" and
// "a&&&b" gives "a&&b".
std::string SingleAmpersands(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            ++i;
    }
    return out;
}

CTechKLineTab::CTechKLineTab(CTechKLineMgr* owner, IMxKLineTab* section, ILexipack* languageService,
                             const std::string& skinFolder)
    : klineTabCfg(section), chart(owner)
{
    SetStyle(POS_BOTTOM);
    takeFonts();
    if (klineTabCfg) {
        if (klineTabCfg->GetIndexGroupCount(2) > 0)
            AddTabItem(klineTabCfg->GetIndexGroupName(0, 2), 0, "", 0);
        if (klineTabCfg->GetTempleteGroupCount(2) > 0)
            AddTabItem(klineTabCfg->GetTempleteGroupName(0), 1, "", 0);
        ReadLists();
    }
    if (languageService)
        label = languageService->GetText(4502);
    // The images are loaded before SetTabMode because LayoutTabs, which it calls, takes the row
    // height from normalImage and the band height from backImage.
    const std::string folder = skinFolder + "Diagram/TechKLine/";
    normalImage.LoadFile(folder + "bar_Item_normal.png");
    downImage.LoadFile(folder + "bar_Item_down.png");
    overImage.LoadFile(folder + "bar_Item_over.png");
    backImage.LoadFile(folder + "bar_bg.png");
    // mode starts at -1, so this call passes the same-mode test and builds the indicator tabs.
    SetTabMode(0);
}

CTechKLineTab::~CTechKLineTab() = default;

void CTechKLineTab::takeFonts()
{
    // Indicator mode writes in the chart's caption font, template mode in its text font.
    normalFont = GetChartFont(mode == 1 ? 5 : 4);
    selectedFont = normalFont;
}

// Keeps the mode tabs at positions 0 and 1 and rebuilds the rest from the lists. Numbers start at
// 2 and skip null entries, so with both mode tabs present a tab's number equals its position.
void CTechKLineTab::SetTabMode(int m)
{
    if (m == mode)
        return;
    // Runs from the back so that the positions still to be removed do not shift.
    for (int i = GetSize() - 1; i >= 2; --i)
        RemoveTabItem(i);
    if (m == 0) {
        int id = 2;
        for (const TechIndex* entry : indexList)
            if (entry)
                AddTabItem(DoubleAmpersands(Field(entry->show_name, sizeof entry->show_name)), id++,
                           Field(entry->name, sizeof entry->name), COLORREF(entry->color));
    } else if (m == 1) {
        int id = 2;
        for (const TechTemplete* entry : klineTemplates)
            if (entry)
                AddTabItem(Field(entry->name, sizeof entry->name), id++, "", 0);
    }
    mode = m;
    // The font is chosen after mode is set, because it depends on it, and before LayoutTabs, which
    // measures captions with normalFont.
    takeFonts();
    LayoutTabs();
}

// Needs a non-null klineTabCfg, which both callers check. The lists hold plain pointers that this
// class never frees.
void CTechKLineTab::ReadLists()
{
    // The strip shows the K-line chart's indicator groups in both charts (the time-sharing chart
    // has no group of its own in the shipped document) and holds the templates of both kinds.
    indexList.clear();
    indexList2.clear();
    klineTemplates.clear();
    fenshiTemplates.clear();
    const int groups = klineTabCfg->GetIndexGroupCount(2);
    if (groups > 0)
        klineTabCfg->GetIndexList(0, 2, &indexList);
    if (groups > 1)
        klineTabCfg->GetIndexList(1, 2, &indexList2);
    if (klineTabCfg->GetTempleteGroupCount(2) > 0) {
        klineTabCfg->GetTempleteList(0, 2, &klineTemplates);
        klineTabCfg->GetTempleteList(0, 1, &fenshiTemplates);
    }
}

void CTechKLineTab::ReLoadCfg()
{
    if (!klineTabCfg)
        return;
    // Read as the strip was made: a chart that opened as a time-sharing chart and turned into a
    // K-line chart read the time-sharing kind here, found no group and lost every tab.
    ReadLists();
    for (const TechIndex* entry : indexList)
        if (entry)
            CV_LOG(10000, "CTechKLineTab::ReLoadCfg", "m_ayTechIndex.m_szName[%s]",
                   Field(entry->name, sizeof entry->name).c_str());
    const int old = mode;
    // -1 matches no requested mode, so SetTabMode rebuilds the tabs although the mode itself stays
    // the same.
    mode = -1;
    SetTabMode(old);
}

// The first match without regard to case wins; an empty name or no match gives null. The result is
// the pointer kept in klineTemplates, not a copy.
const TechTemplete* CTechKLineTab::FindTemplate(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const TechTemplete* entry : klineTemplates)
        if (entry && strcasecmp(Field(entry->name, sizeof entry->name).c_str(), name.c_str()) == 0)
            return entry;
    return nullptr;
}

const TechTemplete* CTechKLineTab::FindFenshiTemplate(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const TechTemplete* entry : fenshiTemplates)
        if (entry && strcasecmp(Field(entry->name, sizeof entry->name).c_str(), name.c_str()) == 0)
            return entry;
    return nullptr;
}

// Measures the caption as DrawText shows it, with "&&" as a single "&"; an empty caption has width
// 0. The old font goes back before the DC is deleted, so normalFont is not left selected in it.
int CTechKLineTab::textWidth(const std::string& caption) const
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = normalFont ? SelectObject(dc, normalFont) : nullptr;
    SIZE size{};
    const std::string shown = SingleAmpersands(caption);
    if (!shown.empty())
        GetTextExtentPoint32(dc, shown.c_str(), int(shown.size()), &size);
    if (old)
        SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

void CTechKLineTab::LayoutTabs()
{
    const DWORD placement = GetPosition();
    if (placement != POS_TOP && placement != POS_BOTTOM)
        return;
    const RECT strip = GetRect();
    const int bandHeight = backImage.Height();
    CDiagramTabItem* first = GetAt(0);
    if (!first)
        return;
    const int w = normalImage.Width(), h = normalImage.Height();
    // Centres the row in the band: a band of 30 pixels and tabs of 24 leave 3 above.
    const int top = strip.top + (bandHeight - h) / 2;
    first->SetRect(w > 0 && h > 0 ? RECT{strip.left + 1, top, strip.left + 1 + w, top + h} : RECT{});
    if (CDiagramTabItem* templateTab = GetAt(1))
        templateTab->SetRect(RECT{}); // never drawn, never hit: the strip stays in indicator mode
    const int n = GetSize();
    // The two tabs kept at the right end, in their list order.
    int save = -1, more = -1;
    // The save tab counts only as the very last item, and the other fixed tab only directly before
    // it, or last when there is no save tab. Anywhere else these captions are laid out like
    // ordinary tabs.
    if (mode == 0 && n > 2) {
        if (GetAt(n - 1)->GetCaption() == kSaveTemplate)
            save = n - 1;
        const int before = save >= 0 ? n - 2 : n - 1;
        if (before >= 2 && GetAt(before)->GetCaption() == kMoreIndicators)
            more = before;
    }
    auto widthOf = [&](int i) { return textWidth(GetAt(i)->GetCaption()) + 24; };
    // Neighbours share one pixel column, hence the - 1: two fixed tabs of 76 pixels reserve 150.
    const int reserved = (save >= 0 ? widthOf(save) - 1 : 0) + (more >= 0 ? widthOf(more) - 1 : 0);
    int x = first->GetRect().right - 10;
    if (Empty(first->GetRect()))
        x = strip.left + 1;
    const RECT tabRow{0, top, 0, top + h};
    for (int i = 2; i < n; ++i) {
        if (i == save || i == more)
            continue;
        const int width = widthOf(i);
        // With strip.right 800, x 600 and 150 reserved, a tab of 60 is hidden (810 > 800), while a
        // following one of 45 fits (795).
        if (x + width + reserved > strip.right) {
            GetAt(i)->SetRect(RECT{});
            continue; // the next one may still fit here
        }
        GetAt(i)->SetRect(RECT{x, tabRow.top, x + width, tabRow.bottom});
        x += width - 1;
    }
    // The fixed tabs follow the last tab that fitted rather than the strip's edge, and get their
    // rectangles without a width test.
    for (int i : {more, save}) {
        if (i < 0)
            continue;
        const int width = widthOf(i);
        GetAt(i)->SetRect(RECT{x, tabRow.top, x + width, tabRow.bottom});
        x += width - 1;
    }
}

std::set<std::string> CTechKLineTab::ShownIndicators() const
{
    std::set<std::string> names;
    if (!chart)
        return names;
    for (auto& entry : chart->CurrentPanes())
        if (entry->shown && entry->kind == kPaneIndicator && !entry->name.empty())
            names.insert(entry->name);
    return names;
}

void CTechKLineTab::DrawTabs(HDC dc)
{
    if (!dc || !drawEnabled)
        return;
    const RECT strip = GetRect();
    if (GetPosition() == POS_BOTTOM && backImage.Width() > 0)
        backImage.Draw(dc, strip);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const std::set<std::string> shown = ShownIndicators();
    // Starts at 1, so the first mode tab is not painted although its rectangle still takes clicks.
    for (int i = 1; i < GetSize(); ++i) {
        CDiagramTabItem* tab = GetAt(i);
        RECT r = tab->GetRect();
        if (Empty(r))
            continue;
        if (i == 2)
            r.left += 1;
        const bool selected = shown.count(tab->GetName()) != 0;
        const platform::CImage& face = selected ? downImage : normalImage;
        if (face.Width() > 0)
            face.Draw(dc, r);
        HFONT font = selected ? selectedFont : normalFont;
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        // A tab's own colour wins even when the tab is selected; 0 means it has none.
        SetTextColor(dc, tab->GetColor() ? tab->GetColor() : selected ? selectedColour : normalColour);
        // The caption keeps its doubled "&": the text drawing shows it as one.
        const std::string caption = tab->GetCaption();
        const UINT format = (GetPosition() == POS_TOP || GetPosition() == POS_BOTTOM)
                                ? DT_CENTER | DT_VCENTER | DT_SINGLELINE
                                : DT_LEFT | DT_TOP;
        DrawText(dc, caption.c_str(), int(caption.size()), &r, format);
        if (oldFont)
            SelectObject(dc, oldFont);
    }
    SetBkMode(dc, oldMode);
}

// Returns 0 only for a point outside an enabled strip; with clicks disabled, 1 comes back for
// every point. The first tab hit decides, which also settles the pixel column that neighbours
// share.
int CTechKLineTab::MouseDown(UINT, int x, int y)
{
    if (!clickEnabled)
        return 1;
    if (!Inside(GetRect(), x, y))
        return 0;
    const std::set<std::string> shown = ShownIndicators();
    for (int i = 0; i < GetSize(); ++i) {
        CDiagramTabItem* tab = GetAt(i);
        if (!Inside(tab->GetRect(), x, y))
            continue;
        IDiagramTabNotify* notify = notifyTarget;
        if (!notify)
            break;
        // Passing the tab as its own predecessor tells the target that its indicator is already
        // visible.
        if (shown.count(tab->GetName())) {
            notify->OnTabChanged(tab, tab);
        } else if (GetActiveItem() == tab->GetIndex()) {
            // The active tab has no visible pane, so a null predecessor makes the target act on it
            // again.
            notify->OnTabChanged(tab, nullptr);
        } else {
            // Fetched before SetActiveItem replaces the active item.
            CDiagramTabItem* previous = GetAt(GetActiveItem());
            if (tab->GetIndex() != mode)
                SetActiveItem(tab->GetIndex());
            notify->OnTabChanged(tab, previous);
        }
        break;
    }
    return 1;
}

void CTechKLineTabNotify::OnTabChanged(CDiagramTabItem* tab, CDiagramTabItem* previous)
{
    if (!m_chart || !m_strip || !tab)
        return;
    if (tab->GetIndex() == 0 || tab->GetIndex() == 1) {
        m_strip->SetTabMode(tab->GetIndex());
        return;
    }
    const std::string caption = SingleAmpersands(tab->GetCaption());
    TechIndex* found = nullptr;
    for (TechIndex* entry : m_strip->indexList) {
        // Entries are matched by shown caption, not formula name, and the loop ends at the first
        // match.
        if (!entry || strcasecmp(Field(entry->show_name, sizeof entry->show_name).c_str(), caption.c_str()) != 0)
            continue;
        if (caption == kSaveTemplate) {
            m_chart->SaveTemplateFromPanes();
        } else if (caption == kMoreIndicators) {
            const std::string name = m_chart->ChooseIndicator(369);
            if (!name.empty()) {
                int index = 0;
                for (int i = 0; i < m_strip->GetSize(); ++i)
                    if (strcasecmp(m_strip->GetAt(i)->GetName().c_str(), name.c_str()) == 0) {
                        index = i;
                        break;
                    }
                // index is still 0 when no tab carries the chosen name, and the first mode tab
                // becomes active.
                m_strip->SetActiveItem(index);
            } else {
                m_strip->SetActiveItem(0);
            }
        } else if (entry->index_name[0]) {
            found = entry;
        }
        break;
    }
    if (!found) {
        // Template tabs arrive here because their captions match no indicator entry. A tab passed
        // as its own predecessor is not applied again.
        if (caption != kSaveTemplate && caption != kMoreIndicators && tab != previous)
            m_chart->ApplyTemplate(m_strip->FindTemplate(caption), 0);
        return;
    }
    if (!m_formulas)
        return;
    const std::string name = Field(found->name, sizeof found->name);
    // An index_type of 0 is looked up as type 1.
    const formula::ExpPropery property = m_formulas->GetFormula(name, found->index_type ? found->index_type : 1);
    if (property.name.empty()) {
        // A tab of a formula the service does not hold changes no pane.
        CV_LOG(30000, "CTechKLineTabNotify::OnTabSelected", "the formula service holds no %s", name.c_str());
        return;
    }
    // Only the low byte is kept, so a style of 0x1208 becomes 0x08. It is written into the entry
    // that indexList points to, not into a copy.
    found->line_type = property.style & 0xFF;
    // An indicator that is already visible is switched again only when its style has bit 0x8.
    if (tab != previous || (found->line_type & 0x8)) {
        formula::ExpPropery record;
        record.name = name;
        record.kind = property.kind;
        record.style = found->line_type;
        // SwitchIndicator takes the chart's data lock itself.
        m_chart->SwitchIndicator(record, 1);
    }
}

} // namespace candleview
