// Formula import and export: checked formulas written into a formula file (adding to it),
// read back with both same-name choices and a rename, merged by the manager, and a file that
// does not load refused; headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GoldenImage.h"
#include "dialogs/FormulaManagerDlg.h"
#include "dialogs/InOutPutIndexDlg.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"

using namespace formula;

namespace {

class ImportExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start = platform::liveObjectCounts();
        folder = std::filesystem::temp_directory_path() /
                 ("formula-inout-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_GT(core.LoadSystemFormulas(), 100);
        AddUser("MINE", "我的指标", "A:MA(C,5);");
        core.SetChangeWindow([this](int code, void* data) {
            announced.push_back(code);
            if (code == 0)
                core.GetFormulaSet()->AddFormula(static_cast<CIndexFormula*>(data));
            if (code == 2)
                changes.push_back(*static_cast<IndexChangeInfo*>(data));
            return 1;
        });
    }
    void TearDown() override
    {
        core.SetChangeWindow(nullptr);
        std::filesystem::remove_all(folder);
        platform::pumpMessages();
        EXPECT_EQ(platform::liveObjectCounts().windows, start.windows);
        EXPECT_EQ(platform::liveObjectCounts().gdiTotal(), start.gdiTotal());
    }
    void AddUser(const char* name, const char* description, const char* source)
    {
        FormulaDefinition user;
        user.name = name;
        user.description = description;
        user.kind = 1;
        user.formulaType = 2;
        user.flags = FORMULA_FLAG_OWN_PANE;
        user.source = source;
        ASSERT_TRUE(core.GetStorage()->AddFormula(user));
    }
    HTREEITEM Item(CFormulaTreeCtrl& tree, const std::string& prefix)
    {
        HTREEITEM found = nullptr;
        tree.Walk([&](HTREEITEM item) {
            if (!found && tree.GetItemText(item).rfind(prefix, 0) == 0)
                found = item;
        });
        return found;
    }
    // Exports the formulas whose item texts start with the prefixes; answers the messages.
    std::vector<std::string> Export(const std::vector<std::string>& prefixes, bool* done = nullptr)
    {
        CInOutPutIndexDlg dialog(&core, nullptr);
        dialog.SetMode(CInOutPutIndexDlg::Export);
        dialog.SetPath(file());
        std::vector<std::string> messages;
        dialog.message = [&](const std::string& text, UINT) { messages.push_back(text); };
        EXPECT_TRUE(dialog.CreateModeless());
        for (const auto& prefix : prefixes) {
            HTREEITEM item = Item(dialog.Tree(), prefix);
            EXPECT_NE(item, nullptr) << prefix;
            dialog.Tree().SetCheck(item, TRUE);
        }
        const bool accepted = dialog.Accept();
        if (done)
            *done = accepted;
        dialog.DestroyWindow();
        return messages;
    }
    std::string file() const { return (folder / "exported.xml").string(); }
    platform::LiveObjectCounts start;
    std::filesystem::path folder;
    CFormulaCore core;
    std::vector<int> announced;
    std::vector<IndexChangeInfo> changes;
};

} // namespace

TEST_F(ImportExportTest, ExportWritesTheCheckedFormulasAndAddsToAFileThere)
{
    bool done = true;
    EXPECT_EQ(Export({}, &done), std::vector<std::string>{"请选择需要导出的指标！"});
    EXPECT_FALSE(done) << "nothing checked: the dialog stays";
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(Export({"MINE  "}, &done), std::vector<std::string>{"一共导出1个公式"});
    EXPECT_TRUE(done);
    EXPECT_EQ(Export({"MACD  "}), std::vector<std::string>{"一共导出1个公式"});

    CCfgHelperBase helper;
    ASSERT_TRUE(helper.Init(0, file(), "", 1));
    CInOutPutIndexDlg dialog(&core, nullptr);
    dialog.SetMode(CInOutPutIndexDlg::Import);
    dialog.SetPath(file());
    dialog.SetHelper(&helper);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetWindowText(), "导入公式");
    EXPECT_NE(Item(dialog.Tree(), "MINE"), nullptr) << "the first export is kept";
    EXPECT_NE(Item(dialog.Tree(), "MACD"), nullptr);
    dialog.ShowWindow(SW_SHOW);
    dialog.Tree().SelectItem(Item(dialog.Tree(), "MINE"));
    platform::pumpMessages();
    EXPECT_TRUE(dialog.GetDlgItem(1046)->IsWindowVisible()) << "a formula of that name is stored";
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_import_dialog"));
    DeleteObject(picture);
    dialog.DestroyWindow();

    CInOutPutIndexDlg exporting(&core, nullptr);
    exporting.SetMode(CInOutPutIndexDlg::Export);
    ASSERT_TRUE(exporting.CreateModeless());
    exporting.ShowWindow(SW_SHOW);
    EXPECT_EQ(exporting.GetWindowText(), "导出公式");
    EXPECT_FALSE(exporting.GetDlgItem(1044)->IsWindowVisible()) << "the same-name choice is the import's";
    picture = platform::renderWindow(exporting.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_export_dialog"));
    DeleteObject(picture);
    exporting.DestroyWindow();
}

TEST_F(ImportExportTest, ImportKeepsFreeNamesOverwritesUserFormulasOnlyWhenAskedAndNeverSystemOnes)
{
    AddUser("SECOND", "第二", "B:MA(C,10);");
    Export({"MINE  ", "MACD  ", "SECOND  "});
    // The stored MINE changes after the export: an overwrite brings the file's text back.
    CIndexFormula* mine = nullptr;
    ASSERT_TRUE(core.GetFormulaSet()->FindFormula("MINE", 1, mine));
    mine->m_source = "A:MA(C,20);";
    mine->m_description = "改过";
    struct Case {
        const char* what;
        bool overwrite;
        const char* rename; // MACD renamed in the tree first
        std::vector<std::string> kept;
    } cases[] = {
        {"ignore same names", false, nullptr, {}},
        {"overwrite user formulas", true, nullptr, {"MINE", "SECOND"}},
        {"a system name renamed is free", false, "macd9", {"MACD9"}},
        {"a rename to a name the import holds is refused", false, "second", {}},
    };
    for (const Case& c : cases) {
        CCfgHelperBase helper;
        ASSERT_TRUE(helper.Init(0, file(), "", 1));
        CInOutPutIndexDlg dialog(&core, nullptr);
        dialog.SetMode(CInOutPutIndexDlg::Import);
        dialog.SetHelper(&helper);
        std::vector<std::string> messages;
        dialog.message = [&](const std::string& text, UINT) { messages.push_back(text); };
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.CheckAll(true);
        if (c.rename)
            dialog.RenameItem(Item(dialog.Tree(), "MACD"), c.rename);
        dialog.CheckDlgButton(c.overwrite ? 1044 : 1045, BST_CHECKED);
        dialog.CheckDlgButton(c.overwrite ? 1045 : 1044, BST_UNCHECKED);
        ASSERT_TRUE(dialog.Accept()) << c.what;
        std::vector<std::string> kept;
        CIndexFormulaSet* set = dialog.GetImportSet();
        for (int i = 0; i < set->GetCount(1); ++i) {
            kept.push_back(set->GetAt(1, i)->m_name);
            EXPECT_NE(set->GetAt(1, i)->GetTable(), nullptr) << "compiled";
            EXPECT_FALSE(set->GetAt(1, i)->IsSystem());
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        if (std::string(c.what).find("refused") != std::string::npos) {
            EXPECT_EQ(messages, std::vector<std::string>{"公式名称与已有的公式名称重名,请重新命名"});
        }
        dialog.DestroyWindow();
    }

    // The manager merges: the stored MINE and SECOND take the file's fields (a change with its
    // bits), the renamed MACD9 is added.
    CVavevevOveagerDlg manager(&core, nullptr);
    manager.chooseFile = [this](bool open, std::string& path) {
        EXPECT_TRUE(open);
        path = file();
        return true;
    };
    manager.runInOut = [](CInOutPutIndexDlg& dialog) {
        EXPECT_TRUE(dialog.CreateModeless());
        dialog.CheckAll(true);
        dialog.RenameItem([&] {
            HTREEITEM found = nullptr;
            dialog.Tree().Walk([&](HTREEITEM item) {
                if (!found && dialog.Tree().GetItemText(item) == "MACD")
                    found = item;
            });
            return found;
        }(), "MACD9");
        dialog.CheckDlgButton(1044, BST_CHECKED);
        dialog.CheckDlgButton(1045, BST_UNCHECKED);
        const INT_PTR answer = dialog.Accept() ? IDOK : IDCANCEL;
        dialog.DestroyWindow();
        return answer;
    };
    ASSERT_TRUE(manager.CreateModeless());
    manager.ImportFormulas();
    EXPECT_EQ(mine->m_source, "A:MA(C,5);");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].formula, mine);
    EXPECT_NE(changes[0].changeFlags & FORMULA_CHANGED_CONTENT, 0);
    EXPECT_NE(changes[0].changeFlags & FORMULA_CHANGED_DESCRIPTION, 0);
    CIndexFormula* added = nullptr;
    EXPECT_TRUE(core.GetFormulaSet()->FindFormula("MACD9", 1, added));
    EXPECT_NE(std::find(announced.begin(), announced.end(), 0), announced.end());
    int inTree = 0;
    manager.Tree(2).Walk([&](HTREEITEM item) { inTree += manager.Tree(2).GetItemText(item).rfind("MACD9", 0) == 0; });
    EXPECT_EQ(inTree, 1) << "the added formula shows in the user tree";
    manager.DestroyWindow();
}

TEST_F(ImportExportTest, AFileThatDoesNotLoadEndsTheImportBeforeTheDialog)
{
    std::ofstream(file()) << "<not a formula file";
    CVavevevOveagerDlg manager(&core, nullptr);
    std::vector<std::string> messages;
    manager.message = [&](const std::string& text, UINT) { messages.push_back(text); };
    manager.chooseFile = [this](bool, std::string& path) {
        path = file();
        return true;
    };
    int dialogs = 0;
    manager.runInOut = [&](CInOutPutIndexDlg&) {
        ++dialogs;
        return INT_PTR(IDCANCEL);
    };
    ASSERT_TRUE(manager.CreateModeless());
    manager.ImportFormulas();
    EXPECT_EQ(messages, std::vector<std::string>{"无法兼容的公式版本,导入失败！"});
    EXPECT_EQ(dialogs, 0);
    manager.DestroyWindow();
}
