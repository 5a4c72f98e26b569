// CStatuBar: the bar at the bottom of the main window (entity "WndStatusBar"): status name,
// up to four index columns with live quotes, keyboard-wizard area, alert button, connection
// state icon and clock. Quote tables arrive on data-centre threads and are handed to the UI
// thread; the records are written there only, so painting never reads half a record.
#pragma once

#include <array>
#include <map>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "IndexTicker.h"
#include "ScrollFrame.h"
#include "ScrollNewsBar.h"
#include "StateTip.h"
#include "StatusLayout.h"
#include "TextStamps.h"
#include "datacenter/IServer.h"
#include "datacenter/QuoteCallBacker.h"
#include "host/MxBizDialog.h"
#include "platform/image.h"

namespace common {
class QuoteDataRelay;
}
class IMxInterfaceMng;
class IMxScrollNews;
class IMxColor;
class IMxFont;
class IMxQuoteSys;
class ISundry;
class IRealTimeQuote;
class IConnectServer;

namespace infobar {

// Connection state shared with the pool task that measures it: 0 none, 1 some, 2 all connected.
struct ConnectionProbe {
    std::atomic<int> state{2};
    std::atomic<bool> idle{true};
    // Counts the connected servers of the directory's set and stores the state.
    void Check(IConnectServer* directory);
};

// The services the bar works with; the tests give their own.
struct StatusServices {
    IRealTimeQuote* quotes = nullptr;
    IConnectServer* directory = nullptr;
    IMxInterfaceMng* config = nullptr; // null: "Prefstore.QuoteConfig"
};

// The text of the connection tip: a line per server client, "kind-state: name", in the
// directory's order (by kind).
std::string ConnectionTipText(const std::map<int, std::vector<common::QuoteServerInfo>>& servers);

class CStatuBar : public CMxBizDialog,
                  public common::QuoteDataCallBacker,
                  public NewsBarHost,
                  public ::IGetTipInfo {
public:
    static constexpr UINT kTemplateId = 103;
    static constexpr UINT kQuotesArrived = 0x8000 + 0x310; // WM_APP based: handed-over tables
    enum Timer { TIMER_CLOCK = 1, TIMER_ROLL = 2, TIMER_FADE = 3, TIMER_WELCOME = 4, TIMER_CHECK = 5 };

    explicit CStatuBar(StatusServices services = {});
    ~CStatuBar() override;

    BOOL CreateBar(HWND parent);

    // ---- the index subscription ----
    void RequestRealTimeData();
    int RequestId() const { return m_requestId.load(); }
    void onRealTimeQuoteTable(int id, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;
    // Fills the records from the tables handed over so far (the UI thread's step).
    void TakeArrivedQuotes();

    // ---- what the tests look at ----
    const StatusAreas& Areas() const { return m_areas; }
    const IndexLists& Lists() const { return m_lists; }
    const IndexRecord& Record(int column) const { return m_records[column]; }
    const RollState& Roll() const { return m_roll; }
    CScrollNewsBar* NewsBar() { return m_newsBar.get(); }
    CScrollFrame* NewsFrame() { return m_frame.get(); }
    StateTip& Tip() { return m_tip; }
    // ---- what the news bar asks ----
    void NewsFormChanged() override;
    void DrawIndexStrip(HDC dc, const RECT& strip) override;
    // ---- the connection tip ----
    void GetTipInfo(std::string& title, std::string& text, int value) override;
    int ConnectionState() const { return m_probe->state.load(); }
    const std::shared_ptr<ConnectionProbe>& Probe() const { return m_probe; }
    // Where the clock text comes from (the tests pin it).
    static std::string (*clockSource)();
    // One tick of a timer, as WM_TIMER gives it.
    void TickTimer(UINT_PTR id) { OnTimer(id); }
    // Draws the bar into a device context of the client's size: everything, or the parts that
    // meet `dirty`.
    void Draw(HDC dc, const RECT& client, const RECT* dirty = nullptr);
    // The column under a point of the index panel, or -1.
    int ColumnAt(POINT point) const;
    // The security a double click at the point opens; false when there is none.
    bool SecurityAt(POINT point, common::CodeID& out) const;

protected:
    int OnInitBizWindow() override;
    int OnLinkageArrived(CLinkageParam* record) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnDestroy() override;

private:
    int OnInit();
    void ReadSettings();
    void LoadLook();
    void Layout();
    void PlaceNewsBar();
    RECT FloatingFrameRect() const;
    // What a quote or a fade step repaints.
    RECT PanelUpdate() const;
    void DrawIndexPanel(HDC dc, const RECT& panel);
    void DrawButton(HDC dc, const RECT& area, bool over, const platform::CImage& face);
    void EndSubscription();
    void NameWaitingColumns();
    COLORREF Colour(WORD id, COLORREF fallback) const;
    HFONT Font(WORD id) const;
    void UpdateClock();

    StatusServices m_services;
    IMxScrollNews* m_news = nullptr;
    IMxColor* m_colour = nullptr;
    IMxFont* m_font = nullptr;
    IMxQuoteSys* m_system = nullptr;
    ISundry* m_tools = nullptr;

    StatusLayoutInput m_layoutInput;
    ItemSwitches m_switches;
    int m_scrollSpeed = 2;
    int m_dateTimeMode = 0;
    int m_shown = 1;
    bool m_initialised = false;
    bool m_first1004 = true;

    IndexLists m_lists;
    std::array<IndexRecord, kColumnCount> m_records;
    std::array<LONG, kColumnCount> m_columnRights{};
    int m_drawnColumns = 0;
    RollState m_roll;
    StatusAreas m_areas;
    std::string m_clock;

    std::recursive_mutex m_lock; // the subscription: request id, lists, relay
    std::atomic<int> m_requestId{0};
    std::shared_ptr<common::QuoteDataRelay> m_relay;
    std::mutex m_arrivedLock;
    std::vector<std::pair<int, common::TableQuote>> m_arrived;
    std::atomic<HWND> m_window{nullptr};

    std::shared_ptr<ConnectionProbe> m_probe = std::make_shared<ConnectionProbe>();
    bool m_pressed = false;
    int m_over = 0; // 1 alert button, 2 connection icon

    std::unique_ptr<CScrollNewsBar> m_newsBar;
    std::unique_ptr<CScrollFrame> m_frame;
    RECT m_frameRect{};       // where the floating frame was last, empty before
    bool m_frameMultiLine = false; // the form the frame rectangle was for
    StateTip m_tip;
    TextStamps m_stamps; // the index panel's characters, drawn once
    platform::CImage m_great, m_good, m_fail, m_alert, m_keyboard, m_plate, m_normal, m_hover, m_down;
    HBITMAP m_buffer = nullptr;
    SIZE m_bufferSize{};
};

} // namespace infobar
