// IMxMiscellany: slot 5, small settings of the system storage: the lead securities and whether
// they show, per-server dates, the independent trading client lists, the click-hidden buttons.
// Nothing is cached; list operations append. No operation starts a program: the client paths
// are texts.
#pragma once

#include <string>
#include <vector>

#include "common/CodeID.h"
#include "config/ICfgBase.h"

class IMxMiscellany : public INotify {
public:
    // slot 2: the "//Miscellany/Lead" entries; the size of out.
    virtual int GetLeadCodes(std::vector<common::CodeID>& out) = 0;
    // slot 3, 4: "//Miscellany/IsDisplayLead" "value" (1 when missing).
    virtual int GetDisplayLead() = 0;
    virtual void SetDisplayLead(int value) = 0;
    // slot 5: attribute name of the server element of that type; 1 when not empty.
    virtual int GetServerDate(const std::string& type, const std::string& name,
                              std::string& out) = 0;
    // slot 6: writes it into the user overlay; 0 when no layer has "ServerUpdateDate".
    virtual int SetServerDate(const std::string& type, const std::string& name,
                              const std::string& value) = 0;
    // slot 7: removes the first server element of the overlay whose attribute name is value.
    virtual int RemoveServerDate(const std::string& value, const std::string& name) = 0;
    // slot 8..12: the independent trading lists of the user overlay, by list type.
    virtual int GetDefaultIndependentTrade(int type, std::string& name, std::string& path,
                                           int& cellID) = 0;
    virtual int SetDefaultIndependentTrade(int type, const std::string& name) = 0;
    virtual int GetIndependentTradeList(int type, std::vector<std::string>& names,
                                        std::vector<std::string>& paths,
                                        std::vector<unsigned>& cellIDs) = 0;
    // Writes as many items as all three lists have.
    virtual int SetIndependentTradeList(int type, std::vector<std::string> names,
                                        std::vector<std::string> paths,
                                        std::vector<unsigned> cellIDs) = 0;
    virtual int SetIndependentTradePath(int type, const std::string& name,
                                        const std::string& path) = 0;
    // slot 13, 14: "status" of a button below "ClickHideButtons"; the setter saves at once.
    virtual std::string GetClickHideButtonStatus(const std::string& name) = 0;
    virtual void SetClickHideButtonStatus(const std::string& name, const std::string& status) = 0;

protected:
    ~IMxMiscellany() = default;
};
