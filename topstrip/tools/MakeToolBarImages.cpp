// Draws our pictures of the tool bars (topstrip/ship/ToolBar, installed as skin/ToolBar): the
// buttons of the menu-bar document's two tool bars by state, the page buttons, the pictures of
// the watch-list list, the backgrounds and the default head picture. The pictures are
// committed; this runs only when they change:
//     build/tests-bin/TopstripToolBarImages topstrip/ship/ToolBar
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/wingdi.h"

namespace {

const COLORREF kBar = RGB(27, 29, 35);
const COLORREF kText = RGB(205, 208, 214);
const COLORREF kTextHot = RGB(255, 255, 255);
const COLORREF kAccent = RGB(232, 76, 61);

enum State { kNormal, kOver, kDown, kDisable, kActive };
const char* kStateNames[] = {"normal", "over", "down", "disable", "active"};

std::string g_folder;

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int width = 0, height = 0;
    Canvas(int w, int h, COLORREF background) : width(w), height(h)
    {
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, w, h);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
        fill({0, 0, w, h}, background);
    }
    ~Canvas()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    void fill(RECT r, COLORREF colour)
    {
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
    void round(RECT r, COLORREF colour, int radius)
    {
        HBRUSH brush = ::CreateSolidBrush(colour);
        HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ b = ::SelectObject(dc, brush), p = ::SelectObject(dc, pen);
        ::RoundRect(dc, r.left, r.top, r.right, r.bottom, radius, radius);
        ::SelectObject(dc, b);
        ::SelectObject(dc, p);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
    }
    void text(const std::string& s, RECT r, COLORREF colour, int height, UINT format, bool bold = false)
    {
        HFONT font = ::CreateFont(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                  0, "宋体");
        HGDIOBJ f = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, colour);
        ::DrawText(dc, s.c_str(), -1, &r, format);
        ::SelectObject(dc, f);
        ::DeleteObject(font);
    }
    void save(const std::string& name)
    {
        if (!platform::saveDCPng(dc, g_folder + "/" + name))
            std::fprintf(stderr, "could not write %s\n", name.c_str());
    }
};

// A pen and brush for a glyph's strokes.
struct Ink {
    HDC dc;
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    Ink(HDC dc, COLORREF colour, bool filled, int width = 2) : dc(dc)
    {
        pen = ::CreatePen(PS_SOLID, width, colour);
        brush = filled ? ::CreateSolidBrush(colour) : static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        oldPen = ::SelectObject(dc, pen);
        oldBrush = ::SelectObject(dc, brush);
    }
    ~Ink()
    {
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        if (brush != ::GetStockObject(NULL_BRUSH))
            ::DeleteObject(brush);
    }
    void line(int x0, int y0, int x1, int y1)
    {
        ::MoveToEx(dc, x0, y0, nullptr);
        ::LineTo(dc, x1, y1);
    }
};

// A small picture for a button, drawn in a 20-pixel square at (x, y).
void glyph(HDC dc, const std::string& kind, int x, int y, COLORREF colour)
{
    auto P = [x, y](int dx, int dy) { return POINT{x + dx, y + dy}; };
    if (kind == "back") {
        Ink ink(dc, colour, false);
        ink.line(x + 14, y + 3, x + 6, y + 10);
        ink.line(x + 6, y + 10, x + 14, y + 17);
    } else if (kind == "home") {
        Ink ink(dc, colour, false);
        POINT roof[] = {P(2, 10), P(10, 3), P(18, 10)};
        ::Polyline(dc, roof, 3);
        ::Rectangle(dc, x + 5, y + 10, x + 15, y + 18);
    } else if (kind == "comprehensive" || kind == "rank" || kind == "stocka") {
        Ink ink(dc, colour, false);
        POINT trend[] = {P(2, 16), P(7, 10), P(11, 13), P(18, 4)};
        ::Polyline(dc, trend, 4);
        ink.line(x + 2, y + 18, x + 18, y + 18);
    } else if (kind == "self") {
        Ink ink(dc, colour, true, 1);
        POINT star[10];
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 ? 4.0 : 9.0;
            star[i] = P(10 + int(std::lround(r * std::cos(a))), 11 + int(std::lround(r * std::sin(a))));
        }
        ::Polygon(dc, star, 10);
    } else if (kind == "block" || kind == "index" || kind == "gem" || kind == "stiblock") {
        Ink ink(dc, colour, true, 1);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                ::Rectangle(dc, x + 3 + i * 8, y + 3 + j * 8, x + 9 + i * 8, y + 9 + j * 8);
    } else if (kind == "multistock" || kind == "fund" || kind == "bond") {
        Ink ink(dc, colour, true, 1);
        for (int i = 0; i < 4; ++i)
            ::Rectangle(dc, x + 2 + i * 5, y + 16 - (i + 1) * 3, x + 5 + i * 5, y + 18);
    } else if (kind == "web1" || kind == "web4") {
        Ink ink(dc, colour, true, 1);
        POINT play[] = {P(6, 3), P(17, 10), P(6, 17)};
        ::Polygon(dc, play, 3);
    } else if (kind == "web2" || kind == "news1" || kind == "news2") {
        Ink ink(dc, colour, false);
        ::Rectangle(dc, x + 4, y + 2, x + 16, y + 18);
        ink.line(x + 7, y + 7, x + 13, y + 7);
        ink.line(x + 7, y + 11, x + 13, y + 11);
    } else if (kind == "web3" || kind == "hot1" || kind == "hot2") {
        Ink ink(dc, colour, true, 1);
        POINT flame[] = {P(10, 2), P(16, 11), P(14, 17), P(6, 17), P(4, 11), P(8, 8)};
        ::Polygon(dc, flame, 6);
    } else if (kind == "drawline") {
        Ink ink(dc, colour, false);
        ink.line(x + 3, y + 17, x + 16, y + 4);
        ink.line(x + 3, y + 17, x + 8, y + 16);
    } else if (kind == "f10") {
        Ink ink(dc, colour, false);
        ::Ellipse(dc, x + 3, y + 3, x + 14, y + 14);
        ink.line(x + 13, y + 13, x + 18, y + 18);
    } else if (kind == "warning") {
        Ink ink(dc, colour, false);
        ::Arc(dc, x + 4, y + 3, x + 16, y + 17, x + 16, y + 12, x + 4, y + 12);
        ink.line(x + 3, y + 14, x + 17, y + 14);
        ink.line(x + 9, y + 17, x + 11, y + 17);
    } else if (kind == "account" || kind == "intellcustomer") {
        Ink ink(dc, colour, false);
        ::Ellipse(dc, x + 6, y + 2, x + 14, y + 10);
        ::Arc(dc, x + 2, y + 11, x + 18, y + 27, x + 18, y + 19, x + 2, y + 19);
    } else if (kind == "refresh") {
        Ink ink(dc, colour, false);
        ::Arc(dc, x + 3, y + 3, x + 17, y + 17, x + 17, y + 6, x + 17, y + 10);
        ink.line(x + 17, y + 3, x + 17, y + 8);
        ink.line(x + 12, y + 8, x + 17, y + 8);
    } else if (kind == "zlzz" || kind == "strategy1" || kind == "strategy2" || kind == "pick1" || kind == "pick2") {
        Ink ink(dc, colour, false);
        ::Ellipse(dc, x + 3, y + 3, x + 17, y + 17);
        ::Ellipse(dc, x + 7, y + 7, x + 13, y + 13);
    } else if (kind == "assistant") { // two panes: the index and the page
        Ink ink(dc, colour, false);
        ::Rectangle(dc, x + 2, y + 3, x + 18, y + 17);
        ink.line(x + 7, y + 3, x + 7, y + 17);
        ink.line(x + 10, y + 8, x + 15, y + 8);
        ink.line(x + 10, y + 12, x + 15, y + 12);
    } else { // learn
        Ink ink(dc, colour, false);
        POINT cap[] = {P(2, 8), P(10, 4), P(18, 8), P(10, 12), P(2, 8)};
        ::Polyline(dc, cap, 5);
        ink.line(x + 6, y + 10, x + 6, y + 15);
        ink.line(x + 14, y + 10, x + 14, y + 15);
    }
}

COLORREF faceOf(State state)
{
    switch (state) {
    case kOver: return RGB(52, 56, 66);
    case kDown: return RGB(20, 22, 27);
    case kActive: return RGB(38, 70, 120);
    default: return kBar;
    }
}

COLORREF inkOf(State state)
{
    return state == kDisable ? RGB(92, 95, 102) : state == kNormal ? kText : kTextHot;
}

void redDot(Canvas& c, int x, int y)
{
    HBRUSH brush = ::CreateSolidBrush(kAccent);
    HPEN pen = ::CreatePen(PS_SOLID, 1, kAccent);
    HGDIOBJ b = ::SelectObject(c.dc, brush), p = ::SelectObject(c.dc, pen);
    ::Ellipse(c.dc, x, y, x + 7, y + 7);
    ::SelectObject(c.dc, b);
    ::SelectObject(c.dc, p);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// A tall button: the picture over its label.
void tallButton(const std::string& stem, const std::string& kind, const std::string& label, int width,
                bool newMessage)
{
    const int height = 52;
    for (int s = 0; s <= kActive; ++s)
        for (int mark = 0; mark <= (newMessage ? 1 : 0); ++mark) {
            const State state = State(s);
            Canvas c(width, height, kBar);
            if (state != kNormal && state != kDisable)
                c.round({2, 2, width - 2, height - 2}, faceOf(state), 6);
            glyph(c.dc, kind, (width - 20) / 2, 7, inkOf(state));
            c.text(label, {0, 31, width, 48}, inkOf(state), 12, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
            if (mark)
                redDot(c, width - 12, 4);
            c.save(stem + "_" + kStateNames[s] + (mark ? "_newmsg" : "") + ".png");
        }
}

// A short button of a stacked pair: a small picture left of its label.
void shortButton(const std::string& stem, const std::string& kind, const std::string& label, int width)
{
    const int height = 24;
    for (int s = 0; s <= kActive; ++s) {
        const State state = State(s);
        Canvas c(width, height, kBar);
        if (state != kNormal && state != kDisable)
            c.round({1, 1, width - 1, height - 1}, faceOf(state), 4);
        // The glyph is drawn at two thirds: a 20-pixel square would crowd the line.
        glyph(c.dc, kind, 4, 2, inkOf(state));
        c.text(label, {26, 0, width - 2, height}, inkOf(state), 12, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        c.save(stem + "_" + kStateNames[s] + ".png");
    }
}

// A drop-down: its main part and its arrow part, by state.
void dropDownButton(const std::string& stem, const std::string& kind, const std::string& label)
{
    tallButton(stem, kind, label, 48, false);
    for (int s = 0; s <= kActive; ++s) {
        const State state = State(s);
        Canvas c(12, 52, kBar);
        if (state != kNormal && state != kDisable)
            c.round({0, 2, 11, 50}, faceOf(state), 4);
        Ink ink(c.dc, inkOf(state), true, 1);
        POINT arrow[] = {{2, 23}, {9, 23}, {5, 28}};
        ::Polygon(c.dc, arrow, 3);
        c.save(stem + "_arrow_" + kStateNames[s] + ".png");
    }
}

// A plain face for buttons that carry their caption themselves (the watch-list list).
void face(const std::string& name, int width, int height, COLORREF colour, COLORREF edge, int triangle)
{
    Canvas c(width, height, colour);
    c.fill({0, height - 1, width, height}, edge);
    if (triangle) {
        Ink ink(c.dc, RGB(170, 174, 182), true, 1);
        const int y = height / 2;
        if (triangle == 1) { // expanded: pointing down
            POINT t[] = {{width - 18, y - 2}, {width - 10, y - 2}, {width - 14, y + 3}};
            ::Polygon(c.dc, t, 3);
        } else { // collapsed: pointing right
            POINT t[] = {{width - 16, y - 4}, {width - 16, y + 4}, {width - 11, y}};
            ::Polygon(c.dc, t, 3);
        }
    }
    c.save(name);
}

// Wide enough for the label in the 12-pixel font (two bytes a character).
int widthFor(const std::string& label)
{
    return label.size() >= 8 ? 54 : label.size() >= 6 ? 44 : 40;
}

} // namespace

int main(int argc, char** argv)
{
    g_folder = argc > 1 ? argv[1] : "topstrip/ship/ToolBar";

    // The horizontal tool bar under the menu bar.
    struct Tall {
        const char* stem;
        const char* kind;
        const char* label;
        bool newMessage;
    };
    const Tall talls[] = {
        {"btn_back", "back", "后退", false},       {"btn_home", "home", "首页", false},
        {"btn_comprehensive", "comprehensive", "行情", false}, {"btn_blockrank", "block", "板块", false},
        {"btn_web1", "web1", "直播", false},       {"btn_intellcustomer", "intellcustomer", "客服", false},
        {"btn_web2", "web2", "研报分析", true},    {"btn_zlzz", "zlzz", "主力追踪", true},
        {"btn_web3", "web3", "龙虎榜", false},     {"btn_web4", "web4", "活动", false},
        {"btn_drawline", "drawline", "画线", false}, {"btn_f10", "f10", "F10", false},
        {"btn_warning", "warning", "预警", false}, {"btn_assistant", "assistant", "助手", false},
        {"btn_account", "account", "账户", false},
        {"btn_refresh", "refresh", "刷新", false},
    };
    for (const Tall& t : talls)
        tallButton(t.stem, t.kind, t.label, widthFor(t.label), t.newMessage);
    dropDownButton("btn_self", "self", "自选股");
    struct Short {
        const char* stem;
        const char* kind;
        const char* label;
    };
    const Short shorts[] = {
        {"btn_stocka", "stocka", "沪深A股"}, {"btn_index", "index", "指数"}, {"btn_gem", "gem", "创业板"},
        {"btn_stiblock", "stiblock", "科创板"}, {"btn_rank", "rank", "排名"}, {"btn_multistock", "multistock", "多股"},
        {"btn_fund", "fund", "基金"}, {"btn_bond", "bond", "债券"},
    };
    for (const Short& s : shorts)
        shortButton(s.stem, s.kind, s.label, 82);
    {
        Canvas c(12, 52, kBar);
        c.fill({5, 8, 6, 44}, RGB(58, 62, 72));
        c.save("separator_horizontal.png");
    }

    // The vertical tool bar of the left side: pairs of pictures under captioned separators.
    const Short pairs[] = {
        {"btn_strategy1", "strategy1", "策略选股"}, {"btn_strategy2", "strategy2", "量化策略"},
        {"btn_hot1", "hot1", "热点追踪"},         {"btn_hot2", "hot2", "题材挖掘"},
        {"btn_pick1", "pick1", "智能选股"},       {"btn_pick2", "pick2", "条件选股"},
        {"btn_news1", "news1", "要闻"},           {"btn_news2", "news2", "公告"},
        {"btn_learn1", "learn1", "入门课堂"},     {"btn_learn2", "learn2", "实战技巧"},
    };
    for (const Short& s : pairs)
        tallButton(s.stem, s.kind, s.label, 64, false);
    {
        Canvas c(150, 24, kBar);
        c.fill({8, 21, 142, 22}, RGB(58, 62, 72));
        c.save("separator_vertical.png");
    }

    // Page buttons: the caption is the button's own.
    for (int s = 0; s < 4; ++s) {
        const State state = State(s == 3 ? kDisable : s);
        Canvas c(16, 16, kBar);
        c.round({0, 0, 16, 16}, state == kOver ? RGB(70, 76, 90) : state == kDown ? RGB(38, 70, 120) : RGB(46, 50, 60), 4);
        c.save(std::string("btn_page_") + kStateNames[s] + ".png");
    }

    // The watch-list list: faces under the buttons' own captions.
    const COLORREF list = RGB(24, 26, 31), over = RGB(44, 48, 57), down = RGB(38, 70, 120), edge = RGB(36, 39, 46);
    const char* states[] = {"normal", "over", "down"};
    const COLORREF faces[] = {list, over, down};
    for (int s = 0; s < 3; ++s) {
        face(std::string("btn_defaultblock_") + states[s] + ".png", 150, 30, faces[s], edge, 0);
        face(std::string("btn_block_zk_") + states[s] + ".png", 150, 30, faces[s], edge, 1);
        face(std::string("btn_block_sq_") + states[s] + ".png", 150, 30, faces[s], edge, 2);
        face(std::string("btn_block_") + states[s] + ".png", 150, 26, faces[s], edge, 0);
        face(std::string("btn_blockmgr_") + states[s] + ".png", 150, 30, s ? faces[s] : RGB(34, 37, 44), edge, 0);
    }

    // Backgrounds, stretched with a fixed 2-pixel border.
    {
        Canvas c(16, 16, kBar);
        c.fill({0, 15, 16, 16}, RGB(14, 15, 19));
        c.save("tool_bar_background.png");
    }
    {
        Canvas c(16, 16, list);
        c.fill({15, 0, 16, 16}, RGB(14, 15, 19));
        c.save("selfblock_background.png");
    }
    // The head picture before the service gives one.
    {
        Canvas c(108, 108, kBar);
        c.round({4, 4, 104, 104}, RGB(58, 64, 78), 100);
        Ink ink(c.dc, RGB(150, 158, 172), true, 1);
        ::Ellipse(c.dc, 38, 22, 70, 54);
        ::Pie(c.dc, 22, 58, 86, 122, 86, 90, 22, 90);
        c.save("lt_home_head.png");
    }
    return 0;
}
