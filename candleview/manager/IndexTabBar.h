// CTechKLineTab: the strip of indicator tabs under the panes of the technical chart. Two mode
// tabs come first (indicator mode, template mode); the strip shows and stays in indicator
// mode, one tab per indicator of the configuration's first indicator list, "更多指标" and
// "保存模板" always kept at the right end. CTechKLineTabNotify turns a chosen tab into a chart
// action: show the indicator, apply a template, save the panes as a template or choose any
// indicator from the formula service's dialog.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chartbase/DiagramTab.h"
#include "platform/image.h"

class IMxKLineTab;
class ILexipack;
struct TechIndex;
struct TechTemplete;
namespace formula {
class IIndicalcMng;
}

namespace candleview {

class CTechKLineMgr;

class CTechKLineTab : public CDiagramTab {
public:
    // The K-line tab section and the language service may be null (no tabs, empty label);
    // images come from the skin folder's "Diagram/TechKLine/".
    CTechKLineTab(CTechKLineMgr* chart, IMxKLineTab* section, ILexipack* language,
                  const std::string& skinFolder);
    ~CTechKLineTab() override;
    virtual int MouseDown(UINT flags, int x, int y);
    void SetTabNotify(IDiagramTabNotify* target)
    {
        notifyTarget = target;
        SetNotify(target);
    }

    void SetTabMode(int mode);
    void ReLoadCfg();
    const TechTemplete* FindTemplate(const std::string& name) const;
    const TechTemplete* FindFenshiTemplate(const std::string& name) const;
    void LayoutTabs();
    void DrawTabs(HDC dc);
    // The height the strip takes (its background image's).
    int StripHeight() const { return backImage.Height(); }

    // The formula names of the visible indicator panes of the chart's current view.
    std::set<std::string> ShownIndicators() const;

    std::vector<TechIndex*> indexList;
    std::vector<TechTemplete*> klineTemplates;
    std::vector<TechTemplete*> fenshiTemplates;
    std::vector<TechIndex*> indexList2;
    IMxKLineTab* klineTabCfg = nullptr;
    std::string label;
    platform::CImage normalImage, downImage, overImage, backImage;
    HFONT normalFont = nullptr, selectedFont = nullptr;
    int mode = -1;
    CTechKLineMgr* chart = nullptr;
    BYTE drawEnabled = 1, clickEnabled = 1;
    IDiagramTabNotify* notifyTarget = nullptr;
    COLORREF normalColour = 0xC0C0C0, selectedColour = 0xFFFFFF;

private:
    // The indicator groups and the templates from the K-line tab section.
    void ReadLists();
    void takeFonts();
    int textWidth(const std::string& caption) const;
};

class CTechKLineTabNotify : public IDiagramTabNotify {
public:
    CTechKLineTabNotify(CTechKLineMgr* chart, CTechKLineTab* strip, formula::IIndicalcMng* formulas)
        : m_chart(chart), m_strip(strip), m_formulas(formulas)
    {
    }
    // The tab the user chose and the one that was current (null when none).
    void OnTabChanged(CDiagramTabItem* tab, CDiagramTabItem* previous) override;
    void OnTabMenu(int, int, int) override {}

private:
    CTechKLineMgr* m_chart;
    CTechKLineTab* m_strip;
    formula::IIndicalcMng* m_formulas;
};

// "&" doubled for a caption, and back.
std::string DoubleAmpersands(const std::string& text);
std::string SingleAmpersands(const std::string& text);

} // namespace candleview
