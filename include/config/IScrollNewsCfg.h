// IMxScrollNews: slot 20, the status bar and the scrolling news strip ("//ScrollNews" of the
// system documents) and the news items of system/kwosetting/dynnews.ini. Int settings no layer
// has answer 2147483647; list getters -1.
#pragma once

#include "config/ICfgBase.h"

#include <string>
#include <vector>

// Output record of GetTotal and GetTotalCount. A newly made one holds -1, -1 and 0, so an
// untouched decimal or ltoa can be told from 0, while an untouched value cannot.
struct StatusValueFormat {
    int decimal = -1;
    int ltoa = -1;
    int value = 0;
};

// The numbers behind the methods are virtual table positions, which follow declaration order; the
// first two come from INotify. Inserting, removing or reordering a method shifts all later ones
// and breaks callers built against the old order.
class IMxScrollNews : public INotify {
public:
    // The answer for a missing setting is non-zero, so a bare truth test takes it for "on";
    // compare with 2147483647 first, and before any arithmetic, since adding 1 overflows an int.
    virtual int GetShowIndex() = 0; // 2
    // This and the next method hold positions 3 and 4, so that GetAlter stays at 5.
    virtual int Reserved3() = 0; // 3
    virtual int Reserved4() = 0; // 4
    virtual int GetAlter() = 0; // 5
    virtual int GetShowKeyBoard() = 0; // 6
    virtual int GetShowTwoIndex() = 0; // 7
    virtual int GetShowThirdIndex() = 0; // 8
    virtual int GetShowFourthIndex() = 0; // 9
    virtual int GetOpenIndexSetting() = 0; // 10
    virtual int GetShowIndexCheckBox() = 0; // 11
    virtual int GetScrollFixed() = 0; // 12
    virtual int GetScrollMultiLine() = 0; // 13
    virtual int GetShowScrollAlone() = 0; // 14
    virtual int GetIndexPanelLeftOffset() = 0; // 15
    virtual std::string GetStatusName() = 0; // 16
    virtual int GetIndexScrollSpeed() = 0; // 17
    virtual int GetStockNames(std::vector<std::string>& out) = 0; // 18
    virtual int GetUpDownRate() = 0; // 19
    virtual int GetTotal(StatusValueFormat& out) = 0; // 20
    virtual int GetShowNewPrice() = 0; // 21
    virtual int GetUpDown() = 0; // 22
    virtual int GetTotalCount(StatusValueFormat& out) = 0; // 23
    virtual int GetIndexWidth() = 0; // 24
    virtual int GetScrollSpeed() = 0; // 25
    virtual int GetScrollDirection() = 0; // 26
    virtual int GetHorizonScrollWay() = 0; // 27
    virtual int GetVerticalScrollWay() = 0; // 28
    virtual int GetClickWay() = 0; // 29
    // Returns nothing, so unlike the other list getters it cannot report -1; the caller has only
    // the vector to go by.
    virtual void GetDynamicNews(std::vector<std::string>& out) = 0; // 30
    virtual int GetFirstListCodes(std::vector<std::string>& out) = 0; // 31
    virtual int GetSecondListCodes(std::vector<std::string>& out) = 0; // 32
    virtual int GetThirdListCodes(std::vector<std::string>& out) = 0; // 33
    virtual int GetFourthListCodes(std::vector<std::string>& out) = 0; // 34
    virtual int GetCommStatusSiteDisplay() = 0; // 35
    // The switches read at 6 and 7 have no setter here; those at 8 and 9 do.
    virtual int SetShowThirdIndex(int value) = 0; // 36
    virtual int SetShowFourthIndex(int value) = 0; // 37
    virtual int SetScrollFixed(int value) = 0; // 38
    virtual int SetScrollMultiLine(int value) = 0; // 39
    virtual int SetIndexScrollSpeed(int value) = 0; // 40
    virtual int SetScrollSpeed(int value) = 0; // 41
    virtual int SetScrollDirection(int value) = 0; // 42
    virtual int SetHorizonScrollWay(int value) = 0; // 43
    virtual int SetVerticalScrollWay(int value) = 0; // 44
    virtual int SetClickWay(int value) = 0; // 45
    virtual int SetFirstList(const std::vector<std::string>& pairs) = 0; // 46
    virtual int SetSecondList(const std::vector<std::string>& pairs) = 0; // 47
    virtual int SetThirdList(const std::vector<std::string>& pairs) = 0; // 48
    virtual int SetFourthList(const std::vector<std::string>& pairs) = 0; // 49
    virtual int GetDateTimeMode() = 0; // 50

protected:
    // Protected and not virtual: deleting through this interface does not compile, and the
    // destructor takes no table position.
    ~IMxScrollNews() = default;
};
