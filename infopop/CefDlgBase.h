// CCefDlgBase: the base of every Infopop dialog that holds a page. It keeps what the dialog
// knows about its page (address, title, size, times, the opening module, a policy text) and
// carries the reactions to the page functions that the page's client calls: most open
// something in the main window through linkage messages; those that depend on the window are
// empty here and belong to the derived dialogs.
#pragma once

#include <string>
#include <utility>

#include "common/CodeID.h"
#include "common/LinkageParam.h"
#include "platform/afxwin.h"

class IMainWnd;
class IRegionNode;
class ICodePropertyMng;

namespace infopop {

class CCefDlgBase : public CDialog {
public:
    // The main window is looked up by "IMainWnd" and the code store is the data centre's
    // when they are not given.
    CCefDlgBase(UINT templateId, CWnd* parent, IRegionNode* regionNode,
                IMainWnd* mainWindow = nullptr, ICodePropertyMng* codes = nullptr);
    ~CCefDlgBase() override;

    // The page messages' operations (0, or -1 on failure, where they answer).
    virtual int ChangeCode(const std::string& code, int marketType);
    virtual int ChangeCodeEx(const std::string& code, int category, int marketSelector);
    virtual void GoToSelfStock();
    virtual int OpenMyFavorShare();
    virtual int OpenQuotes();
    virtual void ShowHtml(const std::string& address) { (void)address; }
    virtual void GoToAdPop(const std::string& option);
    virtual void OpenVideo(const std::string& address) { (void)address; }
    virtual bool OpenZhiBoDlg(const std::string& title, const std::string& address)
    {
        (void)title, (void)address;
        return true;
    }
    virtual void CloseZhiBoDlg() {}
    virtual void ShowQuestionnaire() {}
    virtual void CloseAndOpen(const std::string& option);
    virtual void MaxOrMinZhiBoDlg(int state) { (void)state; }
    virtual void ReturnZhiBo(const std::string& text) { (void)text; }
    virtual void ReturnHome() {}
    virtual void UpdateS1FinalSignStatus() {}
    virtual void OpenMyself(const std::string& address, const std::string& title) { (void)address, (void)title; }
    virtual void FocusBrowser() {}
    // The page's own title (GBK) as it comes and changes.
    virtual void OnPageTitle(const std::string& title) { (void)title; }
    virtual void SetClosing() { m_closing = true; }
    virtual std::string GetUrl() const { return m_url; }
    virtual void SetUrl(const std::string& url);
    virtual std::string GetTitle() const { return m_title; }
    virtual void SetTitle(const std::string& title) { m_title = title; }
    virtual void SetSize(std::pair<int, int> size) { m_width = size.first, m_height = size.second; }
    virtual void SetNoSysMenu(int flag) { m_noSysMenu = flag; }
    virtual void SetModuleName(const std::string& name) { m_moduleName = name; }
    virtual void SetPolicyContent(const std::string& text);
    virtual void OpenCode(const std::string& key, const std::string& list, int chartKind);
    virtual void ShowSysMenu(bool show);

    bool closing() const { return m_closing; }
    const std::string& startTime() const { return m_startTime; }
    const std::string& moduleName() const { return m_moduleName; }
    const std::string& policyContent() const { return m_policyContent; }
    // The "tech_type" value of a chart kind (kept kinds, every other one 128, then OR 2).
    static int techType(int chartKind);

protected:
    bool m_closing = false;
    std::string m_url;
    std::string m_title;
    int m_width = 0, m_height = 0;
    int m_noSysMenu = 0;
    std::string m_startTime;
    std::string m_endTime;
    std::string m_moduleName;
    std::string m_policyContent;
    IRegionNode* m_regionNode = nullptr;
    IMainWnd* m_mainWindow = nullptr;
    ICodePropertyMng* m_codes = nullptr;

private:
    // Opens the security with the kept texts; opening it clears them.
    int openSecurity(const common::CodeID& id);
    void sendToolBarCommand(const std::string& option);
};

} // namespace infopop
