// IMxInfo (slot 4): the information provider path of the system documents ("//Infomation").
// IMxInformation (slot 22): the options of the information windows (document 3150,
// system/kwoconfig/Information.xml and InformationUser.xml).
#pragma once

#include "config/ICfgBase.h"
#include "platform/wintypes.h"

#include <string>
#include <vector>

// INotify supplies slots 0 and 1, so the first method here is slot 2 and the numbers beside the
// methods follow declaration order. Callers reach a method by its position in the table, so one
// inserted or moved would send callers built earlier to the wrong method.
class IMxInfo : public INotify {
public:
    virtual std::string GetInfoProvider() = 0;                                      // 2
    virtual void GetInfoValues(std::vector<std::string>& out) = 0;                  // 3
    virtual void GetValuesAt(std::vector<std::string>& out, const std::string& path) = 0; // 4
    virtual void SetInfoProvider(const std::string& value) = 0;                     // 5

protected:
    // Protected and not virtual: code holding an IMxInfo pointer cannot delete through it, and the
    // destructor takes up no slot.
    ~IMxInfo() = default;
};

// One column of the information list.
struct BrowseCol {
    // The defaults describe a left-aligned title column of width 0, so a new record counts as a
    // title until type is set.
    int type = 0; // 0 title, 1 author, 2 source, 3 stars
    std::string name;
    int format = 0; // 0 left, 1 right, 2 centred
    int width = 0;
    // Refines type 0 only: type 0 with display_type 4 is a title column with the attachment mark.
    // The default 0 is none of the listed forms.
    int display_type = 0; // title column: 1 date and time, 2 date, 4 attachment mark
};

class IMxInformation : public INotify {
public:
    virtual int GetSearchZXInfo() = 0;               // 2
    virtual std::string GetCommonService() = 0;      // 3
    virtual int GetRequestIndexNum() = 0;            // 4
    virtual int GetAutoDegradeNoRequired() = 0;      // 5
    virtual void SetAutoDegradeNoRequired(int) = 0;  // 6
    virtual int GetAutoUpdateNoRequired() = 0;       // 7
    virtual void SetAutoUpdateNoRequired(int) = 0;   // 8
    virtual int GetDayRemind() = 0;                  // 9
    virtual void SetDayRemind(int) = 0;              // 10
    virtual int GetVSATPathType() = 0;               // 11
    virtual std::string GetInfoTipTitle() = 0;       // 12
    virtual std::string GetReservedWebAddress() = 0; // 13
    virtual std::string GetUpgradeFixedText() = 0;   // 14
    virtual int GetInfoHelp(int index, int* open, std::string* info, unsigned* color) = 0; // 15
    // The six string references share one type, so the compiler accepts them in any order; callers
    // must match them by position.
    virtual int GetSetUrl(int index, std::string& filename, std::string& title,
                          std::string& datafile, std::string& codeurl, std::string& fileurl,
                          std::string& attachurl) = 0;          // 16
    virtual int GetBrowseCols(std::vector<BrowseCol*>& out) = 0; // 17
    virtual int GetInfoType() = 0;                               // 18
    virtual std::string GetEQWeb() = 0;                          // 19
    virtual int IsDisplayRightInfoTree() = 0;                    // 20
    virtual int GetIndexContentTitle(int* type, std::string* param) = 0; // 21: 1
    virtual int IsReqTodayProperty() = 0;                        // 22

protected:
    ~IMxInformation() = default;
};
