// MxTypeTime: one highlighted time range of a market, in minutes after midnight (the K-line tab
// section's interval table; the quote calculations' call-auction range).
#pragma once

struct MxTypeTime {
    short begin = 0;
    short end = 0;
};
