#include "WebPeer.h"

#include "common/Convert.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

#include <utility>

namespace peerweb {
namespace {

// A page from GBK texts (the sources' literals), sent as UTF-8.
peerkit::HttpReply html(const std::string& title, const std::string& body)
{
    peerkit::HttpReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                 "</title><style>body{margin:0;font-family:sans-serif;background:#fff;color:#222}"
                 "h1{margin:0;padding:14px 20px;background:#1e5aa8;color:#fff;font-size:20px}"
                 "h2{font-size:16px;margin:18px 20px 6px;color:#1e5aa8}"
                 "p,table,ul{margin:4px 20px;font-size:14px}td{padding:3px 14px 3px 0}"
                 "button{margin:10px 20px;padding:6px 18px}</style></head><body>" +
                 body + "</body></html>";
    // The texts are the program's GBK; pages go out as UTF-8.
    reply.body = Convert::gbk_2_utf8(reply.body);
    return reply;
}

bool plainCode(const std::string& code)
{
    if (code.empty() || code.size() > 12)
        return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

} // namespace

std::string f10Page(const std::string& code)
{
    if (!plainCode(code))
        return {};
    return "<h1 id=\"code\">" + code + " 个股资料 F10</h1>"
           "<h2>公司概况</h2><table>"
           "<tr><td>证券代码</td><td>" + code + "</td></tr>"
           "<tr><td>所属行业</td><td>演示行业</td></tr>"
           "<tr><td>上市日期</td><td>2001-08-27</td></tr></table>"
           "<h2>财务摘要</h2><table>"
           "<tr><td>每股收益</td><td>0.52 元</td></tr>"
           "<tr><td>净资产收益率</td><td>11.3%</td></tr></table>"
           "<h2>最新公告</h2><ul><li>关于召开年度股东大会的通知</li><li>年度报告摘要</li></ul>"
           "<p id=\"keys\"></p><script>document.addEventListener('keydown', function (e) {"
           "document.getElementById('keys').textContent += e.key; document.title += ' ' + e.key; });</script>";
}

void setupWebPeer(peerkit::HttpPeer& peer)
{
    using peerkit::HttpRequestView;
    peer.getUnder("/f10/", [](const HttpRequestView& request) {
        std::string rest = request.path.substr(5);
        std::string code = rest.substr(0, rest.find('/'));
        std::string body = f10Page(code);
        if (body.empty()) {
            peerkit::HttpReply missing = html("F10", "<h1>没有这个证券</h1>");
            missing.status = 404;
            return missing;
        }
        return html("F10 " + code, body);
    });
    peer.get("/web/kwohomePage3", [](const HttpRequestView&) {
        return html("首页", "<h1>行情资讯首页</h1><h2>今日要闻</h2>"
                              "<ul><li><a href=\"#\" onclick=\"ChangeCode('600000', 1);return false\">浦发银行 600000</a></li>"
                              "<li><a href=\"#\" onclick=\"ChangeCode('000001', 2);return false\">平安银行 000001</a></li></ul>");
    });
    peer.get("/web/dingpan.html", [](const HttpRequestView& request) {
        auto code = request.query.find("stockCode");
        std::string stock = code == request.query.end() ? std::string() : code->second;
        if (!plainCode(stock.substr(0, stock.find('.'))))
            stock.clear();
        return html("盯盘预警设置", "<h1>盯盘预警设置</h1><p id=\"stock\">" + stock + "</p>"
                                    "<p><label><input type=\"checkbox\" checked> 涨幅超过 5%</label></p>"
                                    "<p><label><input type=\"checkbox\"> 跌幅超过 5%</label></p>"
                                    "<button onclick=\"CloseCefDlg()\">保存</button>");
    });
    peer.get("/web/news7x24.html", [](const HttpRequestView&) {
        return html("7*24小时", "<h1>7*24小时快讯</h1><ul><li>10:30 沪指震荡走高</li>"
                                   "<li>10:12 两市成交额突破三千亿</li><li>09:45 新能源板块活跃</li></ul>");
    });
    peer.get("/web/survey.html", [](const HttpRequestView&) {
        return html("问卷", "<h1>用户问卷</h1><p>您的投资经验：</p>"
                             "<p><label><input type=\"radio\" name=\"e\"> 1 年以下</label> "
                             "<label><input type=\"radio\" name=\"e\"> 1 到 5 年</label></p>"
                             "<button onclick=\"CloseCefDlg()\">提交</button>");
    });
    // The tool bar's module pages (its "openQuoteBrowser" buttons: the address is the web "Base"
    // entry, "/" and the button's option). The live page lists a room, opened by the page
    // function of the live room, and an announcement, opened in a page pop-up.
    peer.get("/web/zhibo", [](const HttpRequestView&) {
        return html("直播", "<h1>股市直播</h1><h2>正在直播</h2><ul>"
                              "<li><a id=\"room\" href=\"#\" onclick=\"OpenZhiBoDlg('股市直播', location.origin + "
                              "'/web/course.html?courseId=42');return false\">早盘解读 (直播间 42)</a></li></ul>"
                              "<h2>公告</h2><ul><li><a id=\"notice\" href=\"#\" onclick=\"showhtml(location.origin + "
                              "'/web/kwohomePage3');return false\">直播安排</a></li></ul>");
    });
    for (const auto& [path, title] : {std::pair<const char*, const char*>{"/web/report", "研报分析"},
                                      {"/web/zlzz", "主力追踪"},
                                      {"/web/lhRank", "龙虎榜"},
                                      {"/web/personal", "账户"}})
        peer.get(path, [title = std::string(title)](const HttpRequestView&) {
            return html(title, "<h1>" + title + "</h1><p>演示页面</p>");
        });
    // The news pages the info peer's news entries link to ("/news/<code>?id=<n>").
    peer.getUnder("/news/", [](const HttpRequestView& request) {
        std::string code = request.path.substr(6);
        if (!plainCode(code))
            code.clear();
        return html("公告", "<h1>公告详情</h1><p id=\"code\">" + code + "</p><p>演示公告正文。</p>");
    });
    // The exchanges' sites of the 资讯 menu (the site browser's tabs); a link asks for a new
    // window, which opens as a tab of its own.
    peer.get("/web/sse.html", [](const HttpRequestView&) {
        return html("上海证券交易所", "<h1>上海证券交易所</h1><h2>本所要闻</h2><ul><li>上市公司公告</li>"
                                      "<li>市场数据</li><li><a id=\"stock\" href=\"#\" onclick=\"window.external."
                                      "ChangeCode('600000', 4353); return false;\">浦发银行 600000</a></li></ul>"
                                      "<p><a id=\"szse\" href=\"/web/szse.html\" "
                                      "target=\"_blank\">深圳证券交易所</a></p>");
    });
    peer.get("/web/szse.html", [](const HttpRequestView&) {
        return html("深圳证券交易所", "<h1>深圳证券交易所</h1><h2>信息披露</h2><ul><li>定期报告</li>"
                                      "<li>临时公告</li></ul><p><a id=\"sse\" href=\"/web/sse.html\">上海证券交易所</a></p>");
    });
    // The two-pane assistant: the index names its first page through getIndex(); its links
    // aim at a window of their own and open in the right pane.
    peer.get("/cmenus/index.htm", [](const HttpRequestView&) {
        return html("助手目录", "<h2>Quorvin助手</h2><ul><li><a id=\"start\" href=\"start.html\" target=\"_blank\">"
                               "新手入门</a></li><li><a id=\"keys\" href=\"keys.html\" target=\"_blank\">快捷键</a></li>"
                               "</ul><script>function getIndex() { return 'start.html'; }</script>");
    });
    peer.get("/cmenus/start.html", [](const HttpRequestView&) {
        return html("新手入门?第一步", "<h1>新手入门</h1><p>输入代码或拼音首字母，回车打开个股。</p>");
    });
    peer.get("/cmenus/keys.html", [](const HttpRequestView&) {
        return html("快捷键?一览", "<h1>快捷键</h1><table><tr><td>F5</td><td>分时/K线切换</td></tr>"
                             "<tr><td>F10</td><td>个股资料</td></tr></table>");
    });
    // A page of the page children's script interface: the synchronous results of window.external
    // in the title, links calling its functions.
    peer.get("/web/tools.html", [](const HttpRequestView&) {
        return html("工具", "<h1 id=\"head\">页面工具</h1><p><a id=\"code\" href=\"#\" "
                           "onclick=\"window.external.ChangeCode('600000', 4353); return false;\">浦发银行</a></p>"
                           "<p><a id=\"model\" href=\"#\" onclick=\"window.external.OpenMyself(location.origin + '/web/modelset.html', "
                           "'模型设置'); return false;\">模型设置</a></p>"
                           "<script>var e = window.external || {};"
                           "document.title = 'external ' + (typeof e.ChangeCode === 'function' ? "
                           "e.ChangeCode('600000', 4353) + ' ' + e.GetCurIEVersion() : 'none');</script>");
    });
    // The modal page dialog of "OpenMyself": OK and Cancel end it.
    peer.get("/web/modelset.html", [](const HttpRequestView&) {
        return html("模型设置", "<h1>模型设置</h1><p>选择指标模型：</p><ul><li>趋势模型</li><li>波段模型</li></ul>"
                               "<button id=\"ButtonOK\">确定</button><button id=\"ButtonCancel\">取消</button>");
    });
    // The page functions of the embedded browser window's pages (window.external), one button
    // each: the menu band's top button "页面功能" opens this page.
    peer.get("/web/pagefunctions.html", [](const HttpRequestView&) {
        const std::string course = "location.origin + '/web/course.html?courseId=42'";
        return html("页面功能", "<h1>页面功能演示</h1><h2>行情</h2>"
                                "<button id=\"code\" onclick=\"window.external.ChangeCode('600000', 1)\">打开 600000</button>"
                                "<button id=\"quotes\" onclick=\"window.external.OpenQuotes()\">打开行情</button>"
                                "<button id=\"favour\" onclick=\"window.external.OpenMyFavorShare()\">打开自选股</button>"
                                "<h2>页面与文件</h2>"
                                "<button id=\"myself\" onclick=\"window.external.OpenMyself(" + course +
                                    ", '课程详情')\">在对话框中打开课程</button>"
                                "<button id=\"video\" onclick=\"window.external.OpenVideo(" + course +
                                    ")\">播放课程视频</button>"
                                "<button id=\"pdf\" onclick=\"window.external.OpenPDF('ftp://127.0.0.1/"
                                    "report-600000.pdf')\">下载研报 PDF</button>"
                                "<h2>浏览器</h2><button id=\"engine\" onclick=\"document.getElementById('version')"
                                    ".textContent = window.external.GetCurIEVersion()\">浏览器版本</button>"
                                "<p>版本：<span id=\"version\"></span></p>");
    });
    peer.get("/web/course.html", [](const HttpRequestView&) {
        return html("股市直播", "<h1>股市直播</h1><p>直播间</p>");
    });
}

void registerWebPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { setupWebPeer(peer); });
}

} // namespace peerweb
