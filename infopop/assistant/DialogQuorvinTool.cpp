#include "DialogQuorvinTool.h"
#include "util/TextUtil.h"
#include "OwnWindowKeys.h"

#include "InfopopService.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/Codepage.h"
#include "platform/web.h"
#include "skin/VeneerExports.h"

namespace infopop {
namespace {

const platform::DialogTemplate& toolTemplate()
{
    static const platform::DialogTemplate t = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate made;
        made.id = CDialogQuorvinTool::kTemplateId;
        made.style = WS_CHILD | WS_CLIPCHILDREN;
        made.cx = 316;
        made.cy = 183;
        // The bar's buttons have no caption: their skins draw an icon and name it in a tool tip.
        made.items = {
            Item{CDialogQuorvinTool::IDC_BACK, "Button", "", 0, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
            Item{CDialogQuorvinTool::IDC_FORWARD, "Button", "", 20, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
            Item{CDialogQuorvinTool::IDC_REFRESH, "Button", "", 40, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
            Item{CDialogQuorvinTool::IDC_CLOSE, "Button", "", 296, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
            Item{CDialogQuorvinTool::IDC_CAPTION, "Static", "", 60, 0, 230, 14, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0},
        };
        return made;
    }();
    return t;
}

std::string gbkOf(const std::string& utf8)
{
    std::string gbk;
    return platform::sys::utf8ToGbk(utf8, gbk) ? gbk : std::string();
}

bool webAddress(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

} // namespace

std::string assistantIndexTarget(const std::string& indexAddress, const std::string& result)
{
    if (result.empty() || result.size() > 2048)
        return {};
    for (char c : result)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\')
            return {};
    if (webAddress(result))
        return result;
    if (!webAddress(indexAddress) || result.rfind("//", 0) == 0)
        return {};
    // A scheme of its own ("javascript:", "file:") before any "/", "?" or "#" is refused.
    const size_t colon = result.find(':');
    if (colon != std::string::npos && colon < result.find_first_of("/?#"))
        return {};
    const size_t hostStart = indexAddress.find("//") + 2;
    size_t pathStart = indexAddress.find('/', hostStart);
    const size_t queryStart = indexAddress.find_first_of("?#", hostStart);
    if (pathStart == std::string::npos || (queryStart != std::string::npos && queryStart < pathStart))
        pathStart = queryStart == std::string::npos ? indexAddress.size() : queryStart;
    const std::string origin = indexAddress.substr(0, pathStart);
    if (result[0] == '/')
        return origin + result;
    std::string path = indexAddress.substr(pathStart, (queryStart == std::string::npos ? indexAddress.size() : queryStart) - pathStart);
    const size_t slash = path.rfind('/');
    path = slash == std::string::npos ? "/" : path.substr(0, slash + 1);
    return origin + path + result;
}

std::string assistantCaption(const std::string& title)
{
    std::string caption = title;
    for (size_t at = 0; at < caption.size(); ++at) {
        if (static_cast<unsigned char>(caption[at]) & 0x80) {
            ++at; // a trail byte may be 0x3F: never taken for "?"
            continue;
        }
        if (caption[at] == '?')
            caption[at] = ' ';
    }
    return caption;
}

// A pane's client: the left one reports loads and hands new-window requests to the dialog, the
// right one opens them itself and reports its title and history.
class CAssistantPaneClient : public platform::web::PageClient {
public:
    CAssistantPaneClient(HWND dialog, bool left) : m_dialog(dialog), m_left(left) {}
    void detach() { m_dialog = nullptr; }

    void onLoadFinished(platform::web::PageView&) override
    {
        if (m_left && m_dialog)
            ::PostMessage(m_dialog, CDialogQuorvinTool::kIndexLoaded, 0, 0);
    }
    void onTitleChanged(platform::web::PageView&, const std::string& title) override
    {
        if (!m_left && m_dialog) {
            const std::string text = gbkOf(title);
            ::SendMessage(m_dialog, CDialogQuorvinTool::kRightTitle, WPARAM(&text), 0);
        }
    }
    void onHistoryChanged(platform::web::PageView&) override
    {
        if (!m_left && m_dialog)
            ::PostMessage(m_dialog, CDialogQuorvinTool::kRightHistory, 0, 0);
    }
    bool takeNewWindow(platform::web::PageView& view, const std::string& address) override
    {
        if (!webAddress(address))
            return true; // cancelled, opened nowhere
        if (m_left) {
            if (m_dialog)
                ::SendMessage(m_dialog, CDialogQuorvinTool::kLeftNewWindow, WPARAM(&address), 0);
        } else {
            view.load(address);
        }
        return true;
    }
    void onKeyNotTaken(platform::web::PageView&, WPARAM key, LPARAM) override
    {
        if (key == VK_ESCAPE && m_dialog)
            ::PostMessage(m_dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    }

private:
    HWND m_dialog;
    bool m_left;
};

CDialogQuorvinTool::CDialogQuorvinTool(IMainWnd* mainWindow, std::string indexAddress)
    : CMxBizDialog(kTemplateId, nullptr, 1), m_mainWindow(mainWindow), m_indexAddress(std::move(indexAddress))
{
}

CDialogQuorvinTool::~CDialogQuorvinTool()
{
    if (m_left)
        m_left->detach();
    if (m_right)
        m_right->detach();
}

IMainWnd* CDialogQuorvinTool::Main() const
{
    if (m_mainWindow)
        return m_mainWindow;
    if (IMainWnd* hosted = MainWnd())
        return hosted;
    return hostMainWindow();
}

BOOL CDialogQuorvinTool::CreateUnder(CWnd* parent)
{
    return CreateIndirect(toolTemplate(), parent);
}

BOOL CDialogQuorvinTool::OnInitDialog()
{
    CDialog::OnInitDialog();
    static const std::pair<int, const char*> skins[] = {{IDC_BACK, "back.btn.htmlbrowser"},
                                                        {IDC_FORWARD, "forward.btn.htmlbrowser"},
                                                        {IDC_REFRESH, "refresh.btn.toolbar"},
                                                        {IDC_CLOSE, "close.btn.htmlbrowser"},
                                                        {IDC_CAPTION, "bigfontstatic"}};
    for (const auto& [id, name] : skins)
        if (HWND item = ::GetDlgItem(m_hWnd, id))
            Veneer_SubclassWindow(item, name);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BACK), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FORWARD), FALSE);
    return TRUE;
}

int CDialogQuorvinTool::OnInitBizWindow()
{
    // No keyboard wizard here: the base is not called.
    if (m_left)
        return 1;
    m_left = std::make_shared<CAssistantPaneClient>(m_hWnd, true);
    m_right = std::make_shared<CAssistantPaneClient>(m_hWnd, false);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFFFFFFFF;
    const RECT empty{};
    if (!platform::web::PageView::create(m_hWnd, empty, m_left, options)) {
        MXLOG(logger(), journaler::LOG_ERROR, "Quorvin助手 左侧网页创建失败", __LINE__, "CDialogQuorvinTool::OnInit");
        return 0;
    }
    if (!platform::web::PageView::create(m_hWnd, empty, m_right, options)) {
        MXLOG(logger(), journaler::LOG_ERROR, "Quorvin助手 右侧网页创建失败", __LINE__, "CDialogQuorvinTool::OnInit");
        return 0;
    }
    ::SetWindowLongPtr(LeftPane()->window(), GWLP_ID, IDC_LEFT);
    ::SetWindowLongPtr(RightPane()->window(), GWLP_ID, IDC_RIGHT);
    if (m_indexAddress.empty())
        if (IMxInterfaceMng* settings = configuration())
            if (IMxQuoteSys* system = settings->GetQuoteSys())
                m_indexAddress = system->GetAssistantAddress();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    Layout(client.right, client.bottom);
    if (!m_indexAddress.empty())
        LeftPane()->load(m_indexAddress);
    return 1;
}

platform::web::PageView* CDialogQuorvinTool::LeftPane() const
{
    return m_left ? m_left->keptView() : nullptr;
}

platform::web::PageView* CDialogQuorvinTool::RightPane() const
{
    return m_right ? m_right->keptView() : nullptr;
}

std::string CDialogQuorvinTool::Caption() const
{
    char text[512] = {};
    ::GetDlgItemText(m_hWnd, IDC_CAPTION, text, sizeof(text));
    return text;
}

void CDialogQuorvinTool::RequestIndex()
{
    platform::web::PageView* left = LeftPane();
    if (m_indexLoaded || m_indexPending || !left)
        return;
    m_indexPending = true;
    const std::string index = left->address();
    HWND self = m_hWnd;
    std::weak_ptr<CAssistantPaneClient> alive = m_left;
    left->evaluate("getIndex()", [this, self, alive, index](bool ok, const std::string& result) {
        if (alive.expired() || !::IsWindow(self))
            return;
        m_indexPending = false;
        if (!ok) {
            MXLOG(logger(), journaler::LOG_ERROR, "the assistant's index page has no getIndex", __LINE__,
                  "CDialogQuorvinTool::RequestIndex");
            return;
        }
        const std::string target = assistantIndexTarget(index, result);
        if (target.empty()) {
            // The page's answer is text, never the line's format; cut on a whole character.
            MXLOG(logger(), journaler::LOG_ERROR, "getIndex gave no page address: %s", __LINE__,
                  "CDialogQuorvinTool::RequestIndex", GbkPrefix(result, 200).c_str());
            return;
        }
        m_indexLoaded = 1;
        if (platform::web::PageView* right = RightPane())
            right->load(target);
    });
}

void CDialogQuorvinTool::ClosePanel()
{
    if (IMainWnd* main = Main())
        main->ShowPanel("quote_quorvin_tool", 3, "public_owner");
}

void CDialogQuorvinTool::Layout(int width, int height)
{
    platform::web::PageView* left = LeftPane();
    platform::web::PageView* right = RightPane();
    if (!left || !right)
        return;
    auto place = [this](int id, int x0, int y0, int x1, int y1) {
        if (HWND item = ::GetDlgItem(m_hWnd, id))
            ::MoveWindow(item, x0, y0, x1 - x0, y1 - y0, TRUE);
    };
    place(IDC_BACK, 5, 0, 30, 25);
    place(IDC_FORWARD, 35, 0, 60, 25);
    place(IDC_REFRESH, 65, 0, 90, 25);
    place(IDC_CLOSE, width - 30, 0, width - 5, 25);
    place(IDC_CAPTION, 90, 0, width - 30, 25);
    ::MoveWindow(left->window(), 0, 25, 160, height - 25, TRUE);
    ::MoveWindow(right->window(), 160, 25, width - 160, height - 25, TRUE);
}

BOOL CDialogQuorvinTool::PreTranslateMessage(MSG* message)
{
    if (offeredBefore(message))
        return FALSE;
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
        ClosePanel();
        return TRUE;
    }
    return CMxBizDialog::PreTranslateMessage(message);
}

LRESULT CDialogQuorvinTool::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kIndexLoaded:
        RequestIndex();
        return 1;
    case kLeftNewWindow:
        if (platform::web::PageView* right = RightPane())
            right->load(*reinterpret_cast<const std::string*>(wParam));
        return 1;
    case kRightTitle:
        ::SetDlgItemText(m_hWnd, IDC_CAPTION, assistantCaption(*reinterpret_cast<const std::string*>(wParam)).c_str());
        return 1;
    case kRightHistory:
        if (platform::web::PageView* right = RightPane()) {
            ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FORWARD), right->canGoForward());
            ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BACK), right->canGoBack());
        }
        return 1;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            ClosePanel();
            return 0;
        }
        break;
    case WM_COMMAND: {
        platform::web::PageView* right = RightPane();
        switch (LOWORD(wParam)) {
        case IDC_BACK: if (right) right->goBack(); return 0;
        case IDC_FORWARD: if (right) right->goForward(); return 0;
        case IDC_REFRESH: if (right) right->reload(); return 0;
        case IDC_CLOSE: ClosePanel(); return 0;
        default: break;
        }
        break;
    }
    case WM_SIZE: {
        LRESULT result = CMxBizDialog::WindowProc(message, wParam, lParam);
        Layout(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_DESTROY:
        if (m_left)
            m_left->detach();
        if (m_right)
            m_right->detach();
        break;
    default:
        break;
    }
    return CMxBizDialog::WindowProc(message, wParam, lParam);
}

} // namespace infopop
