// IMxMemoData: slot 17, the memo comments and the memos on securities, in the K-line storage
// (document 3095, TechKLine.xml, overlay TechKLineUser.xml). Memos live in the user overlay
// only; list operations append and answer the size of out.
#pragma once

#include <string>
#include <vector>

#include "config/ICfgBase.h"

class IMxMemoData : public INotify {
public:
    virtual int GetCommentList(std::vector<std::string>* out) = 0;           // 2
    virtual int ChangeComment(const std::string& name, int add) = 0;         // 3
    virtual int GetMemoIds(std::vector<std::string>* out) = 0;               // 4
    virtual int GetMemo(const std::string& id, std::vector<std::string>* out) = 0; // 5
    // 6: id, expression_num, time, code, price, profit, memo_value, main_memo; fewer than 8
    // texts do nothing. 0.
    virtual int AddMemo(std::vector<std::string>* fields) = 0;
    virtual int ClearMemos() = 0; // 7: 0
    // 8: every memo replaced by the rows (each as AddMemo's eight texts; shorter rows are
    // left out) and the overlay saved once. 1, or 0 when the section is not loaded.
    virtual int ReplaceMemos(const std::vector<std::vector<std::string>>& rows) = 0;

    // The names the chart's memo dialogs use for these slots.
    int UpdateComment(const std::string& name, int add) { return ChangeComment(name, add); }
    int ListMemoIds(std::vector<std::string>* out) { return GetMemoIds(out); }
    int ReadMemo(const std::string& id, std::vector<std::string>* out) { return GetMemo(id, out); }
    int AppendMemo(std::vector<std::string>* fields) { return AddMemo(fields); }

protected:
    ~IMxMemoData() = default;
};
