// The dialogs of one drawn object: "属性" (template 4009) for its name and anchors, and
// "线宽设置" (template 4019) for its line width.
#pragma once

#include "platform/afxwin.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

#include <cstdint>
#include <functional>
#include <string>

class ILexipack;

namespace drawing {

class CGraphBase;
class CGraphController;

// What the property dialog shows and takes back. Times are bar times (yyyymmdd * 10^9 +
// hhmmssmmm); 0 when the chart has no bar for the anchor.
struct ObjectProperties {
    std::string typeName;
    long number = 0;
    std::string name;
    int64_t time1 = 0, time2 = 0;
    std::string price1, price2;
    bool twoAnchors = false;
};

// Bar time to the pickers' calendar time and back (milliseconds dropped).
SYSTEMTIME SystemTimeOfBarTime(int64_t time);
int64_t BarTimeOf(const SYSTEMTIME& date, const SYSTEMTIME& clock);

class CDrawToolPropertyDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4009;
    static constexpr int kTypeId = 4062, kNumberId = 4067, kNameId = 4036;
    static constexpr int kDate1Id = 4063, kTime1Id = 4064, kPrice1Id = 4037;
    static constexpr int kDate2Id = 4065, kTime2Id = 4066, kPrice2Id = 4038;

    CDrawToolPropertyDlg(CGraphController* controller, CGraphBase* object, ILexipack* language, CWnd* parent);
    static const platform::DialogTemplate& Template();
    BOOL CreateModeless();
    // Filled by the controller, shown modally; on IDOK the controller applies the values.
    INT_PTR Run();

    BOOL OnInitDialog() override;
    void OnOK() override;

    ObjectProperties m_values;
    // The refusal of a taken name; a message box unless replaced.
    std::function<void(HWND, const std::string& text, const std::string& caption)> warn;

private:
    CGraphController* m_controller;
    CGraphBase* m_object;
    std::string m_warning, m_caption;
};

class CCHANGELINEPROPERTY : public CDialog {
public:
    static constexpr UINT kTemplateId = 4019;
    static constexpr int kWidthListId = 4104;

    explicit CCHANGELINEPROPERTY(CWnd* parent = nullptr);
    static const platform::DialogTemplate& Template();
    BOOL CreateModeless();
    // Modal; true with the chosen width after OK.
    bool Run(int& width);

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_width = "4";
};

} // namespace drawing
