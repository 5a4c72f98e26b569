// The information window: a borderless 300-pixel-wide window at the bottom right of the screen
// with a red title band, a white body and a close button. It is dragged by its title band; a
// click on the body opens the page its "param" names and closes it. Each window frees itself
// when it is destroyed and tells its centre, which then forgets it.
#pragma once

#include <string>

#include "platform/afxwin.h"

namespace tools {

class CAutoPushInfoCenter;

// The message sound switch of the user centre's answer: the text member "isOpenMusic" of the
// object between its first "{" and last "}", else "0".
std::string soundSwitchOfReply(const std::string& reply);

inline constexpr const char* kInfoWindowClass = "XInfoWnd";
inline constexpr int kInfoCloseButtonId = 1000;

class CInfoWnd : public CWnd {
public:
    explicit CInfoWnd(CAutoPushInfoCenter* centre);
    ~CInfoWnd() override;

    // Reads "title", "content", "param", "market", "code", "url", "msgtype" of a JSON object
    // (other members and values that are not texts are ignored; a text that is not an object
    // leaves every text empty); "logout" and "timeOut" restart the program once. Always 1.
    int InitParamFromJson(const char* json, std::string& content);
    // Asks the user centre whether the message sound is on (3 s at most), plays it to its end
    // when it is, then shows the window.
    void ShowWithSound(int index);
    void PlaceAndShow();
    BOOL CreateInfo(const RECT& rect, CWnd* parent);

    // The address a JSON text carried in "url", until the centre takes it.
    static std::string& PendingPageAddress();

    void SetTexts(const std::string& title, const std::string& content)
    {
        m_title = title;
        m_content = content;
    }
    void SetReference(CWnd* reference) { m_reference = reference; }
    const std::string& Title() const { return m_title; }
    const std::string& Content() const { return m_content; }
    const std::string& Param() const { return m_param; }
    const std::string& PageAddress() const { return m_pageAddress; }
    int State() const { return m_state; }
    int Index() const { return m_index; }
    CRect TitleBand() const { return m_titleRect; }

protected:
    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    // Opens the page address in the quote browser (linkage 1004) and its panel.
    void OpenTarget();

    int m_index = -1;
    int m_state = 1;
    CWnd* m_reference = nullptr;
    std::string m_title, m_content, m_param, m_code, m_market, m_pageAddress, m_msgType;
    bool m_restart = true;
    bool m_draggable = false;
    CButton m_close;
    CRect m_titleRect, m_bodyRect, m_textRect, m_frameRect;
    CFont m_titleFont, m_bodyFont;
    CAutoPushInfoCenter* m_centre;
};

} // namespace tools
