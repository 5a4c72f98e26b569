// Places and colours of the docked trading panels as their templates lay them out, from the
// panel's top-left corner, shared by the end-to-end cases that trade.
#pragma once

#include "ClientSession.h"

namespace endtoend::tradepanel {

struct Offset {
    int x, y;
};
struct Area {
    int left, top, right, bottom;
};
constexpr Offset kPassword{267, 19}, kLogin{351, 19}, kBuy{396, 52}, kPrice{216, 52};
// The lists' rows start under their skinned headers (24 pixels), 22 pixels a row.
constexpr int kRowsTop = 119, kRowHeight = 22;
constexpr Area kPasswordField{224, 11, 310, 27}, kPriceField{185, 44, 247, 60}, kOrderRows{11, kRowsTop, 457, 264},
               kHoldingRows{469, kRowsTop, 829, 264};
// The futures panel's price field.
constexpr Offset kFuturesPrice{201, 52};
constexpr Area kFuturesPriceField{170, 44, 232, 60};

// The docked panels' face (the skin's ground for panels under the charts), their light texts,
// and the skin's frame of a field under the mouse.
inline bool face(int r, int g, int b) { return r == 24 && g == 26 && b == 31; }
inline bool text(int r, int g, int b) { return r > 150 && g > 150 && b > 150; }
inline bool hoveredField(int r, int g, int b) { return r == 74 && g == 120 && b == 170; }
// The skin's dark text on the light face of a skinned dialog (the basket and combination windows).
inline bool ink(int r, int g, int b) { return r < 100 && g < 100 && b < 100; }

// The top of the docked panel: the first row of its face down the screen's left edge.
inline int panelTop(const User::Picture& picture)
{
    for (int y = 300; y < picture.height; ++y) {
        const uint32_t p = picture.at(3, y);
        if (face(int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)) && picture.at(3, y + 5) == p)
            return y;
    }
    return -1;
}

// The docked panel at `top` logged in as a user does: its password field clicked, the password
// typed once the field shows the click (the skin's frame of the field under the mouse, or the
// caret just inside its left edge; it blinks, so the screen is looked at until it shows), then
// 登录 clicked once the field shows the typed characters.
inline void logInPanel(User& user, const ClientRun& run, int top, const char* password)
{
    const Area field{kPasswordField.left, top + kPasswordField.top, kPasswordField.right, top + kPasswordField.bottom};
    user.focus(run.main);
    user.click(kPassword.x, top + kPassword.y);
    ASSERT_TRUE(waitUntil(10, [&] {
        const User::Picture picture = user.screenshot(run.probe);
        return countPixels(picture, field.left - 2, field.top - 2, field.right + 2, field.bottom + 2, hoveredField) >
                   30 ||
               countPixels(picture, field.left - 4, field.top, field.right, field.bottom, text) > 5;
    })) << "the password field shows no focus";
    user.type(password);
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), field.left, field.top, field.right, field.bottom, text) > 40;
    })) << "the password is not shown typed";
    user.click(kLogin.x, top + kLogin.y);
}

// The futures panel at `top` once its price field shows the code field's contract's quote
// (true), or false when no quote came.
inline bool futuresPriceQuoted(User& user, const ClientRun& run, int top)
{
    return waitUntil(20, [&] {
        return countPixels(user.screenshot(run.probe), kFuturesPriceField.left, top + kFuturesPriceField.top,
                           kFuturesPriceField.right, top + kFuturesPriceField.bottom, text) > 20;
    });
}

// A price typed into the futures panel's price field in place of the quote's, as a user does:
// the field clicked, its text taken back and the price typed, once the field shows it.
inline void typeFuturesPrice(User& user, const ClientRun& run, int top, const char* price)
{
    ASSERT_TRUE(futuresPriceQuoted(user, run, top)) << "no price from the quote";
    const Area field{kFuturesPriceField.left, top + kFuturesPriceField.top, kFuturesPriceField.right,
                     top + kFuturesPriceField.bottom};
    const User::Picture quoted = user.screenshot(run.probe);
    user.click(kFuturesPrice.x, top + kFuturesPrice.y);
    user.key("End");
    for (int key = 0; key < 10; ++key)
        user.key("BackSpace");
    user.type(price);
    ASSERT_TRUE(waitUntil(10, [&] {
        const User::Picture now = user.screenshot(run.probe);
        return changedPixels(now, quoted, field.left, field.top, field.right, field.bottom) > 20 &&
               countPixels(now, field.left, field.top, field.right, field.bottom, text) > 20;
    })) << "the typed price is not shown";
}

} // namespace endtoend::tradepanel
