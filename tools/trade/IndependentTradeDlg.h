// "委托设置": the brokers' trading programmes of "TradeDownList.xml" as cards grouped by the
// first pinyin initial, a search over names and initials, the download and install of a
// programme not installed yet, the chosen programmes with their default, and the start of one.
// The download's progress comes from the network thread as posted messages only.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/image.h"
#include "trade/TradeDownList.h"

namespace wirevale {
class IHttpManager;
}

namespace tools {

inline constexpr UINT kTradeSetTemplateId = 10023;
inline constexpr UINT kTradeTipTemplateId = 10025;
inline constexpr int kTradeSetHeaderId = 10085;
inline constexpr int kTradeSetSearchId = 10546;
inline constexpr int kTradeSetAreaId = 10076;
inline constexpr int kTradeSetNameId = 10078;
inline constexpr int kTradeSetProgressId = 10079;
inline constexpr int kTradeSetStatusId = 10081;
inline constexpr int kTradeSetDownloadId = 10731;
inline constexpr int kTradeSetListId = 10082;
inline constexpr int kTradeSetDefaultId = 10537;
inline constexpr int kTradeSetRemoveId = 3011;
inline constexpr int kTradeSetStartId = 10083;
inline constexpr int kTradeTipLabelId = 10086;
inline constexpr UINT kTradeSetDownloaded = WM_USER + 1;
inline constexpr UINT kTradeSetProgress = WM_USER + 2;
inline constexpr UINT kTradeSetFailed = WM_USER + 3;
inline constexpr UINT kTradeSetRefused = WM_USER + 4; // the server has no installer at the addresses

// One chosen programme as the configuration keeps it.
struct TradeChoice {
    std::string name, path;
    unsigned cellId = 0;
};

// A programme of the dialog: its record and where and how its card is drawn.
struct TradeCard {
    TradeProgram program;
    RECT card{}, icon{};
    int group = 0;
    int selected = 0, match = 0, chosen = 0;
};

// Groups the cards (in their order, by first initial) into at most four groups, each closing
// only after it holds more than a quarter of them, and places them in the area: six columns
// right of a 40-pixel label column, 20-pixel lines. Labels "%c-%c", the first from "A".
void layoutTradeCards(std::vector<TradeCard>& cards, const RECT& area, int iconWidth, int iconHeight,
                      std::vector<std::string>& labels, std::vector<RECT>& labelRects);

struct TradeSetServices {
    wirevale::IHttpManager* downloads = nullptr;
    std::string programFolder; // ends with "/"
    std::string installerPath; // the settings folder's "temp.exe"
    std::string skinFolder;    // ends with "/"
    // The text of "TradeDownList.xml"; false when there is none.
    std::function<bool(std::string& text)> readList;
    InitialsLookup initials;
    std::function<bool(const std::string& path)> exists;
    // The stored choices of the type, in order, and the default's name.
    std::function<std::vector<TradeChoice>(int type, std::string& defaultName)> loadChosen;
    std::function<void(int type, const std::vector<TradeChoice>& chosen, const std::string& defaultName)> storeChosen;
    // The installed programme's path found by its shortcut, empty when none.
    std::function<std::string(const TradeProgram& program)> findInstalled;
    // Runs the installer and waits until it ends (on a worker thread).
    std::function<bool(const std::string& installer)> runInstaller;
    // Whether an installer (a Windows programme) can run here at all; null: it can.
    std::function<bool()> installerRunnable;
    // Checks and installs a broker's package (on a worker thread); false when it was refused.
    std::function<bool(const TradeProgram& program, const std::string& package)> installPackage;
    std::function<void(int type, const std::string& name, const std::string& path, const std::string& parameters)> launch;
    // Tells the client's windows that the programmes changed (linkage 1005, posted).
    std::function<void()> announce;

    static TradeSetServices client();
};

// "提示" while an installer runs: the installer runs (only with a listed digest, else it is
// deleted unrun) and is deleted on a worker thread; the dialog then ends with OK.
class CIndependentTipDialog : public CDialog {
public:
    CIndependentTipDialog(CWnd* parent, TradeProgram program, std::string installerPath,
                          std::function<bool(const std::string&)> runInstaller,
                          std::function<bool(const TradeProgram&, const std::string&)> installPackage = {});
    ~CIndependentTipDialog() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {} // the window waits for the installer

private:
    TradeProgram m_program;
    std::string m_installerPath;
    std::function<bool(const std::string&)> m_runInstaller;
    std::function<bool(const TradeProgram&, const std::string&)> m_installPackage;
    std::thread m_worker;
};

class CIndependentTradeDlg;

// The window over the card area: the cards are drawn in it (above the frame around them) and
// its clicks go to the dialog.
class CTradeCardArea : public CWnd {
public:
    explicit CTradeCardArea(CIndependentTradeDlg& dialog) : m_dialog(dialog) {}

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    CIndependentTradeDlg& m_dialog;
};

class CIndependentTradeDlg : public CDialog {
    friend class CTradeCardArea;

public:
    CIndependentTradeDlg(CWnd* parent, TradeSetServices services);
    ~CIndependentTradeDlg() override;

    const std::vector<TradeCard>& Cards() const { return m_cards; }
    const std::vector<size_t>& Chosen() const { return m_chosen; }
    int DefaultCard() const { return m_default; }
    int SelectedCard() const { return m_selected; }
    int Type() const { return m_type; }
    const std::vector<std::string>& Labels() const { return m_labels; }
    int m_downloading = 0;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;

private:
    static void onProgress(int percent, double bytes, int failed, void* user);
    void LoadProgrammes();
    void Layout();
    RECT AreaRect() const;
    RECT SearchImageRect() const;
    void PaintExtras(HDC dc); // the search picture and the card area
    void PaintArea(HDC dc);
    void RepaintArea();
    void UpdateSelection();
    bool Installed(const TradeCard& card, std::string& path);
    void StartOrStopDownload();
    void StopDownload();
    void Downloaded();
    void AddCard(size_t index);
    void AddRow(size_t index);
    void RebuildRows();
    int MarkedRow() const; // the list's selection mark when it is a row, else -1
    void SetDefault();
    void RemoveChosen();
    void StartChosen();
    void Search();

    TradeSetServices m_services;
    std::vector<TradeCard> m_cards;
    std::vector<size_t> m_chosen;
    int m_selected = -1, m_default = -1;
    int m_type = kTradeStock;
    std::vector<std::string> m_labels;
    std::vector<RECT> m_labelRects;
    int m_handle = 0;
    bool m_asking = false; // the stop question is open
    UINT m_deferred = 0;   // an end of the download that came during the question
    LPARAM m_deferredBytes = 0;
    CListCtrl m_list;
    CTradeCardArea m_area{*this};
    platform::CImage m_check, m_uncheck, m_searchImage;
};

// Runs "委托设置" over the parent.
INT_PTR runTradeSetting(CWnd* parent, const TradeSetServices& services);

} // namespace tools
