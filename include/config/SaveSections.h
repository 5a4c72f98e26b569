// Every window of the settings that confirms with "确定" writes what it changed through here, so
// that it is on disk when "确定" returns, and a write that fails is said there.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "config/ICfgBase.h"
#include "platform/sys/FileSystem.h"
#include "platform/winctrl.h"

namespace cfgsave {

// Sections to write, each with what it holds as the user knows it ("配色方案").
using SectionsToSave = std::vector<std::pair<ICfgBase*, std::string>>;

// Writes the pending changes of the sections to their files now. When one cannot be written, a
// box over the owner tells the user which settings were not saved and why, and the answer is
// false: the window then stays open with the values as the user left them, and the changes stay
// pending for the next "确定".
inline bool saveSectionsOrTell(HWND owner, const SectionsToSave& sections)
{
    std::string unsaved;
    int error = 0;
    for (const auto& [section, what] : sections) {
        if (!section || section->Save())
            continue;
        if (!error)
            error = platform::sys::lastWriteError();
        unsaved += unsaved.empty() ? "" : "、";
        unsaved += what;
    }
    if (unsaved.empty())
        return true;
    const std::string text = "以下设置未能保存：" + unsaved + "\n原因：" + platform::sys::writeErrorText(error) +
                             "\n\n窗口中的设置仍然保留。请腾出磁盘空间或检查设置文件夹后再按“确定”。";
    ::MessageBox(owner, text.c_str(), "提示", MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace cfgsave
