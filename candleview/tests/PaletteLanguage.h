// The language library as the drawing windows read it: the texts of the palette and the
// object dialogs, and the shipped bitmaps of the source tree.
#pragma once

#include <map>
#include <string>

#include "TestPaths.h"
#include "lang/ILexipack.h"
#include "platform/image.h"

namespace drawingtest {

// The language library's texts of the palette and dialogs, and its shipped bitmaps.
class PaletteLanguage : public ILexipack {
public:
    // The calls here and below that answer null stand for resources a palette or dialog gets
    // nothing from: icons, XML, PNG bitmaps and menus.
    void Release() override {}
    HICON GetIconFrom(HINSTANCE, UINT) override { return nullptr; }
    HICON GetIcon(UINT) override { return nullptr; }
    char* GetXmlFrom(HINSTANCE, UINT, int*) override { return nullptr; }
    char* GetXml(UINT, int*) override { return nullptr; }
    char* GetXmlTextFrom(HINSTANCE, UINT) override { return nullptr; }
    char* GetXmlText(UINT) override { return nullptr; }
    // The module handle is ignored, so both ways of asking for a text give the same answer.
    std::string GetTextFrom(HINSTANCE, UINT id) override { return GetText(id); }
    std::string GetText(UINT id) override
    {
        // Built on the first call and shared by all instances until the program ends.
        static const std::map<UINT, std::string> texts = {
            {4519, "水平线"}, {4520, "速阻线"}, {4521, "甘氏线"}, {4522, "线段"}, {4523, "趋势线"},
            {4524, "平行线"}, {4525, "黄金分割线"}, {4526, "波段线"}, {4527, "百分比线"},
            {4528, "线性回归"}, {4529, "线性回归带"}, {4530, "回归通道"}, {4531, "周期线"},
            {4532, "费波拉契线"}, {4533, "文字工具"}, {4534, "矩形"}, {4535, "圆弧"}, {4015, "圆形"},
            {4536, "上箭头"}, {4537, "下箭头"}, {4016, "箭头"}, {4613, "默认光标"}, {4538, "删除画线"},
            {4614, "保存"}, {4544, "名称已存在，请重新输入！"}, {4545, "属性"}};
        // An id outside the table gives an empty string, not an error, so a missing caption shows
        // up as blank text.
        const auto at = texts.find(id);
        return at != texts.end() ? at->second : std::string();
    }
    void FreeBuffer(void*, bool) override {}
    HANDLE GetImageFrom(HINSTANCE, UINT id, UINT type, int cx, int cy, UINT flags) override
    {
        return GetImage(id, type, cx, cy, flags);
    }
    // The requested size and the flags are ignored: the picture keeps the size it has in its file.
    HANDLE GetImage(UINT id, UINT type, int, int, UINT) override
    {
        // Icon and cursor requests end here, before a file is looked for.
        if (type != lexipack::kImageBitmap)
            return nullptr;
        platform::CImage image;
        // The id is the file name, so id 4520 loads 4520.png from the bitmap folder. A file that
        // can't be loaded gives null.
        if (!image.LoadFile(testpaths::sourceFolder("/lang/resources/bitmaps/") + std::to_string(id) + ".png"))
            return nullptr;
        return image.CreateBitmap();
    }
    HBITMAP GetPngBitmap(UINT, BOOL) override { return nullptr; }
    HMENU GetMenuFrom(HINSTANCE, UINT) override { return nullptr; }
    HMENU GetMenu(UINT) override { return nullptr; }
};

} // namespace drawingtest
