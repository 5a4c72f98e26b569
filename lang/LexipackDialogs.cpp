// The dialog templates the language library carries: the grid's filter-condition dialog (105)
// and the on-screen keyboard (6013), written in Simplified Chinese.
#include "lang/LexipackDialogs.h"
#include "lang/LexipackResources.h"

#include "common/Convert.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"

#include <dlfcn.h>

namespace lexipack {
namespace {

using platform::DialogItemTemplate;
using platform::DialogTemplate;

// The style holds only what sets a control apart: none of the calls here passes WS_CHILD or
// WS_VISIBLE. Positions and sizes are dialog units, as in a Win32 dialog template, so they scale
// with the template's font.
DialogItemTemplate item(int id, const char* className, const char* text, int x, int y, int cx,
                        int cy, DWORD style)
{
    DialogItemTemplate result;
    result.id = id;
    result.className = className;
    result.text = text;
    result.x = x, result.y = y, result.cx = cx, result.cy = cy;
    result.style = style;
    return result;
}

DialogTemplate filterCondition()
{
    DialogTemplate t;
    t.id = 105;
    // DS_SETFONT goes with pointSize and faceName below; the font also fixes how large a dialog
    // unit is.
    t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 316, t.cy = 180;
    t.caption = "过滤条件设置";
    t.pointSize = 8;
    t.faceName = "MS Shell Dlg";
    // By the Win32 convention the height of 120 given to the drop-down boxes covers the opened
    // list, not just the closed field.
    const DWORD combo = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    // The order is the tab order and forms the radio group: WS_GROUP on 1005 opens it, 1006
    // belongs to it, and WS_GROUP on 1002 closes it. Captions and the hint carry the id -1, since
    // nothing addresses them by number.
    t.items = {
        item(-1, "Button", "第一个条件", 7, 7, 302, 44, BS_GROUPBOX),
        item(1001, "ComboBox", "", 16, 24, 130, 120, combo),
        item(1003, "Edit", "", 156, 24, 144, 14, edit),
        item(1005, "Button", "与", 24, 58, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
        item(1006, "Button", "或", 80, 58, 40, 10, BS_AUTORADIOBUTTON),
        item(-1, "Button", "第二个条件", 7, 74, 302, 44, BS_GROUPBOX),
        item(1002, "ComboBox", "", 16, 91, 130, 120, combo | WS_GROUP),
        item(1004, "Edit", "", 156, 91, 144, 14, edit),
        item(-1, "Static", "使用 ? 代表单个字符\r\n使用 * 代表多个字符", 7, 126, 180, 20, SS_LEFT),
        item(IDOK, "Button", "确定", 199, 159, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
        item(IDCANCEL, "Button", "取消", 259, 159, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
    };
    return t;
}

// 47 character keys of 17 x 15 units on a pitch of 18 in four rows (13, 13, 11 from the
// third column, 10 from the fourth); Caps Lock and Shift fill the empty starts of rows 3 and
// 4; Backspace and Close stand at the right edge. The keyboard labels the keys at run time.
DialogTemplate keyboard()
{
    DialogTemplate t;
    t.id = 6013;
    t.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
    t.cx = 272, t.cy = 66;
    t.pointSize = 8;
    t.faceName = "Microsoft Sans Serif";
    const DWORD key = BS_PUSHBUTTON;
    struct Row {
        // The id ranges join without a gap: 6000-6012, 6013-6025, 6026-6036 and 6037-6046.
        int first, count, column;
    } rows[] = {{6000, 13, 0}, {6013, 13, 0}, {6026, 11, 2}, {6037, 10, 3}};
    // The last key of a full row starts at 2 + 18 * 12 = 218 and ends at 235, one unit before
    // Backspace and Close at 236.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < rows[r].count; ++k)
            t.items.push_back(item(rows[r].first + k, "Button", "", 2 + 18 * (rows[r].column + k),
                                   2 + 16 * r, 17, 15, key));
    // Caps Lock ends at 37 and row 3 starts at 2 + 18 * 2 = 38; Shift ends at 55 and row 4 starts
    // at 56. A change of pitch has to move these too.
    t.items.push_back(item(6092, "Button", "大写", 2, 34, 35, 15, key));
    t.items.push_back(item(6093, "Button", "shift", 2, 50, 53, 15, key));
    t.items.push_back(item(3002, "Button", "退格", 236, 2, 35, 31, key));
    t.items.push_back(item(IDCANCEL, "Button", "关闭", 236, 34, 35, 31, key));
    return t;
}

const DialogTable& ownDialogs()
{
    static const DialogTemplate filter = filterCondition();
    static const DialogTemplate keys = keyboard();
    // The entries point at the two statics above, so those must be initialised first and live as
    // long as the table.
    static const DialogTemplate* const entries[] = {&filter, &keys};
    static const DialogTable table{entries, sizeof entries / sizeof entries[0]};
    return table;
}

const DialogTable* dialogsOf(HINSTANCE module)
{
    // Tested before the comparison, because ownModule() is itself null when the library's handle
    // can't be found.
    if (!module)
        return nullptr;
    if (module == ownModule())
        return &ownDialogs();
    auto function = reinterpret_cast<DialogTableFunction>(
        dlsym(reinterpret_cast<void*>(module), kDialogTableSymbol));
    return function ? function() : nullptr;
}

} // namespace

bool loadDialogTemplate(HINSTANCE module, unsigned id, platform::DialogTemplate& out)
{
    const DialogTable* table = dialogsOf(module);
    if (!table)
        return false;
    for (size_t i = 0; i < table->count; ++i) {
        if (table->entries[i]->id != (id & 0xFFFF))
            continue;
        // The caller gets a copy, so the mapping to Traditional below leaves the shared Simplified
        // template as it is. An id matches by its low 16 bits: 0x10069 finds 105. Without a match
        // out stays untouched.
        out = *table->entries[i];
        if (interfaceLanguage() == kLanguageTraditional) {
            out.caption = Convert::simplified_2_traditional(out.caption);
            for (DialogItemTemplate& control : out.items)
                control.text = Convert::simplified_2_traditional(control.text);
        }
        return true;
    }
    return false;
}

} // namespace lexipack
