// CDrawQuoteReportSelfBlock: the quote report of the user's watch lists. The rows are the
// securities of one watch-list group; the columns a named page of the report column section.
// One object per process: the diagram factory and the service interface hand out the same one,
// and the page holder's release only detaches it from its page.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DrawMiniQuoteReport.h"
#include "chartbase/MxCalculate.h"
#include "chartbase/MxDrawTip.h"
#include "QuoteboardModule.h"
#include "quoteboard/IDrawQuoteReportSelfBlock.h"

class CDrawQuoteReportSelfBlock : public CDrawMiniQuoteReport,
                                  public IDrawTipNotify,
                                  public IDrawQuoteReportSelfBlock {
public:
    CDrawQuoteReportSelfBlock();
    ~CDrawQuoteReportSelfBlock() override;

    // The process-wide object (made on the first call) and its end at module unload.
    static CDrawQuoteReportSelfBlock* Instance();
    static void DestroyInstance();

    // IDrawQuoteReportSelfBlock
    int ShowBlock(const std::string& pageName) override;
    void SetCurBlock(const std::string& groupName) override;

    // Element and table operations.
    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    BOOL Release() override;
    std::string GetTipText(int index, int item) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    // The hover tip takes the move first; the table only when the tip does not.
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    int SetActiveRow(int row) override;
    int RemoveActiveRow(int row) override;
    int RemoveAllActiveRow() override;
    void ReSize(int screenColumn, int delta) override;
    int MoveCol(int from, int to) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    void OnFontScaleChanged() override;

    // IDrawTipNotify: repaints go to the page's region, the tip's window is the host's.
    void IDrawTipNotify_Invalidate(RECT rect) override;
    void IDrawTipNotify_MouseDown(int, int) override {}
    HWND IDrawTipNotify_GetHandle() override;

    // Added operations, in slot order.
    virtual int InsertColumnById(int id, int width);
    virtual void NotifyLayerCode(const common::CodeID& code);

    // Column pages.
    bool ApplyPage(const PageInfo* info, std::string pageName, int resetScroll);
    int LoadPageColumns(const PageInfo* info, const std::string& pageName);
    // Among the page names of the report's page key, or of that record's key.
    bool PageExists(const std::string& pageName, const PageInfo* info = nullptr);
    std::vector<std::string> PageNames(const PageInfo* info);
    void SaveColumnPage();
    void RefreshGroup();
    int FillLocalColumn(int id);
    void EnsureColumn(int id);
    int GetSelectedCodes(std::vector<common::CodeID>& out);
    // Clears the quick-order flag 0x8 of the items of columns 14, 15, 9 and 60008 on every row.
    void ClearQuickOrderMarks();
    bool QuickOrderSupport() const { return m_bQuickOrderSupport != 0; }

    // Commands.
    void SetCodeMark(int command, const common::CodeID& code);
    void RemoveCodeMark(const common::CodeID& code);
    void EditMarkText(const std::vector<common::CodeID>& codes);
    void AddToGroup(const std::vector<common::CodeID>& codes, HWND parent);
    void RemoveFromGroup(const std::vector<common::CodeID>& codes);
    void MoveToGroup(const std::string& target, std::list<common::CodeID>& codes);
    // The bulk operation dialog over the shown group's securities.
    void OpenBulkOperation();
    // The column setting of the report's page key; a saved setting applies the chosen page.
    void OpenColumnSetting();
    // The rows on screen (header and cell texts of every column) to the tools service's exporter.
    void ExportShownRows();
    void OpenLayoutOfCode(const common::CodeID& code);
    void OpenNamedLayout(const std::string& layout, const common::CodeID& code);
    void RunMenuCommand(UINT command);
    // The context menu of a data row (full) or of the empty part; the caller destroys it. The
    // mark types of the full menu show their mark's picture, kept until FreeMarkPictures.
    HMENU BuildContextMenu(bool full);
    void FreeMarkPictures();

    // The mark text dialog (the mark text dialog of the library by default): answers the
    // edited text on OK and the initial text otherwise. Hosts and tests may replace it.
    using MarkTextEditor = std::string (*)(const std::string& initial, POINT at);
    static void SetMarkTextEditor(MarkTextEditor editor);

    // Security key: atoi(code) * 100 + market * 10 + kind.
    static int64_t SecurityKey(const common::CodeID& code);

    // State readers (hosts and tests).
    const std::string& GetCurPage() const { return m_strCurPage; }
    const std::string& GetPrevPage() const { return m_strPrevPage; }
    bool ColumnsChanged() const { return m_bColumnsChanged != 0; }
    int HighlightTimes() const { return m_nHighlightTimes; }
    int HighlightSpan() const { return m_nHighlightSpan; }
    const std::string& DoubleClickLayout() const { return m_strDblClickLayout; }

protected:
    virtual bool IsAltPressed();
    // The highlight and the double-click layout of the graph section (defaults without it).
    void ReadGraphSettings();

    void ForgetActiveRow(int row);
    bool RowOfCode(const common::CodeID& code, int& row);

    // Index-sample figures of securities, shown by columns 20009 to 20016 (derived reports fill
    // them); each record names its security.
    struct SampleRecord {
        common::CodeID code;
        common::ZSBXItem item;
    };
    std::vector<SampleRecord> m_zsbxItems;

    // The hover tip of the report (one item, no anchor of its own until a derived report sets
    // one); made in the constructor.
    std::unique_ptr<CMxDrawTip> m_tip;

    std::multimap<int64_t, int> m_activeRowKeys;
    common::CodeID m_auxCode;
    int m_bQuickOrderSupport = 0;
    std::string m_strCurPage;
    std::string m_strPrevPage;
    int m_nFirstDataRow = 1;
    int m_nSortDirection = 0;
    int m_bColumnsChanged = 0;
    int m_nHighlightTimes = 5;
    int m_nHighlightSpan = 200;
    std::string m_strDblClickLayout;
    quoteboard::VolumeFormat m_volumeFormat;
    int m_bCreated = 0;
    bool m_bRowsFollow = false; // a row reload follows the column load: no row reset there
    std::mutex m_selectionLock;
    std::vector<HBITMAP> m_markPictures; // the pictures of the context menu's mark types
};
