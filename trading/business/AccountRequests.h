// Login, password, user information and bank transfer request classes; login answer rows.
#pragma once

#include "business/TypedList.h"
#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IAccountRequests.h"

namespace trading {

class CReqLogin : public CCommQuery, public virtual IReqLogin {
public:
    void SetOpBranchNo(const char* value) override { writeText("op_branch_no", value); }
    void SetOpStation(const char* value) override { writeText("op_station", value); }
    void SetBranchNo(const char* value) override { writeText("branch_no", value); }
    void SetInputContent(const char* value) override { writeText("input_content", value); }
    void SetContentType(const char* value) override { writeText("content_type", value); }
    void SetAccountContent(const char* value) override { writeText("account_content", value); }
};

class CReqChangePassword : public CReqParam, public virtual IReqChangePassword {
public:
    void SetPasswordType(const char* value) override { writeText("password_type", value); }
    void SetOldPassword(const char* value) override { writeText("old_password", value); }
    void SetNewPassword(const char* value) override { writeText("new_password", value); }
};

class CReqModifyUserInfo : public CReqParam, public virtual IReqModifyUserInfo {
public:
    void SetIdKind(const char* value) override { writeText("id_kind", value); }
    void SetIdNo(const char* value) override { writeText("id_no", value); }
    void SetZipcode(const char* value) override { writeText("zipcode", value); }
    void SetAddress(const char* value) override { writeText("address", value); }
    void SetIdAddress(const char* value) override { writeText("id_address", value); }
    void SetPhonecode(const char* value) override { writeText("phonecode", value); }
    void SetMobiletelephone(const char* value) override { writeText("mobiletelephone", value); }
    void SetFax(const char* value) override { writeText("fax", value); }
    void SetEMail(const char* value) override { writeText("e_mail", value); }
    void SetSex(const char* value) override { writeText("sex", value); }
    void SetLogincheckinfo(const char* value) override { writeText("logincheckinfo", value); }
    void SetRemark(const char* value) override { writeText("remark", value); }
};

class CReqBankStockTransfer : public CReqParam, public virtual IReqBankStockTransfer {
public:
    void SetMoneyType(int value) override { writeText("money_type", formatInt32(value)); }
    void SetBankNo(const char* value) override { writeText("bank_no", value); }
    void SetBankPassword(const char* value) override { writeText("bank_password", value); }
    void SetFundPassword(const char* value) override { writeText("fund_password", value); }
    void SetTransferDirection(const char* value) override
    {
        writeText("transfer_direction", value);
    }
    void SetOccurBalance(double value) override
    {
        writeText("occur_balance", formatFixed(value, 4));
    }
};

class CLoginItem : public CDataItem, public virtual ILoginItem {
public:
    std::string GetFundAccount() override { return textOf("fund_account"); }
    std::string GetClientId() override { return textOf("client_id"); }
    std::string GetClientName() override { return textOf("client_name"); }
    std::string GetClientRights() override { return textOf("client_rights"); }
    std::string GetLoginDate() override { return textOf("login_date"); }
    std::string GetLoginTime() override { return textOf("login_time"); }
    std::string GetLastOpEntrustWay() override { return textOf("last_op_entrust_way"); }
    std::string GetLastOpIp() override { return textOf("last_op_ip"); }
    std::string GetTabconfirmFlag() override { return textOf("tabconfirm_flag"); }
    std::string GetInitDate() override { return textOf("init_date"); }
    std::string GetLastDate() override { return textOf("last_date"); }
};

using CLoginList = CTypedDataList<ILoginList, CLoginItem, ILoginItem>;

} // namespace trading
