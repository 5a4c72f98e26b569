// What the dialog tests do to a dialog and read from it: a button's click, its state, the
// first column of a list.
#pragma once

#include <string>
#include <vector>

#include "platform/afxcmn.h"

namespace tools_test {

inline void press(HWND dialog, int id) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
inline bool enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
inline bool visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

// The first column's texts, row by row.
inline std::vector<std::string> rows(CListCtrl& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, 0));
    return texts;
}

} // namespace tools_test
