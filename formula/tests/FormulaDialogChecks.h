// What the formula dialog tests ask of a dialog and its formula trees.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GoldenImage.h"
#include "dialogs/FormulaTreeCtrl.h"
#include "platform/headless.h"

namespace formula::test {

// The dialog, painted once the queued messages are handled, matches the golden picture.
inline void ExpectPicture(CDialog& dialog, const char* name)
{
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, name)) << name;
    DeleteObject(picture);
}

// Selects the first item whose text begins with the prefix; its notifications are handled.
inline bool SelectTreeItem(CFormulaTreeCtrl& tree, const std::string& prefix)
{
    HTREEITEM found = nullptr;
    tree.Walk([&](HTREEITEM item) {
        if (!found && tree.GetItemText(item).rfind(prefix, 0) == 0)
            found = item;
    });
    const bool selected = found && tree.SelectItem(found);
    platform::pumpMessages();
    return selected;
}

inline int CountTreeItems(CFormulaTreeCtrl& tree, const std::string& prefix)
{
    int count = 0;
    tree.Walk([&](HTREEITEM item) { count += tree.GetItemText(item).rfind(prefix, 0) == 0; });
    return count;
}

} // namespace formula::test
