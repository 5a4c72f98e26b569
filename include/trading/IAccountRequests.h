// Account-level requests: trading login, password change, change of the customer's registered
// information, transfer between bank and securities account; and the login answer rows.
#pragma once

#include "trading/IBaseParam.h"

namespace trading {

class IReqLogin : public virtual ICommQuery {
public:
    virtual void SetOpBranchNo(const char* value) = 0;     // op_branch_no
    virtual void SetOpStation(const char* value) = 0;      // op_station
    virtual void SetBranchNo(const char* value) = 0;       // branch_no
    virtual void SetInputContent(const char* value) = 0;   // input_content
    virtual void SetContentType(const char* value) = 0;    // content_type
    virtual void SetAccountContent(const char* value) = 0; // account_content
};

class IReqChangePassword : public virtual IBaseParam {
public:
    virtual void SetPasswordType(const char* value) = 0; // password_type
    virtual void SetOldPassword(const char* value) = 0;  // old_password
    virtual void SetNewPassword(const char* value) = 0;  // new_password
};

class IReqModifyUserInfo : public virtual IBaseParam {
public:
    virtual void SetIdKind(const char* value) = 0;          // id_kind
    virtual void SetIdNo(const char* value) = 0;            // id_no
    virtual void SetZipcode(const char* value) = 0;         // zipcode
    virtual void SetAddress(const char* value) = 0;         // address
    virtual void SetIdAddress(const char* value) = 0;       // id_address
    virtual void SetPhonecode(const char* value) = 0;       // phonecode
    virtual void SetMobiletelephone(const char* value) = 0; // mobiletelephone
    virtual void SetFax(const char* value) = 0;             // fax
    virtual void SetEMail(const char* value) = 0;           // e_mail
    virtual void SetSex(const char* value) = 0;             // sex
    virtual void SetLogincheckinfo(const char* value) = 0;  // logincheckinfo
    virtual void SetRemark(const char* value) = 0;          // remark
};

class IReqBankStockTransfer : public virtual IBaseParam {
public:
    virtual void SetMoneyType(int value) = 0;                 // money_type, "%d"
    virtual void SetBankNo(const char* value) = 0;            // bank_no
    virtual void SetBankPassword(const char* value) = 0;      // bank_password
    virtual void SetFundPassword(const char* value) = 0;      // fund_password
    virtual void SetTransferDirection(const char* value) = 0; // transfer_direction
    virtual void SetOccurBalance(double value) = 0;           // occur_balance, "%.4f"
};

class ILoginItem : public virtual IDataItem {
public:
    virtual std::string GetFundAccount() = 0;      // fund_account
    virtual std::string GetClientId() = 0;         // client_id
    virtual std::string GetClientName() = 0;       // client_name
    virtual std::string GetClientRights() = 0;     // client_rights
    virtual std::string GetLoginDate() = 0;        // login_date
    virtual std::string GetLoginTime() = 0;        // login_time
    virtual std::string GetLastOpEntrustWay() = 0; // last_op_entrust_way
    virtual std::string GetLastOpIp() = 0;         // last_op_ip
    virtual std::string GetTabconfirmFlag() = 0;   // tabconfirm_flag
    virtual std::string GetInitDate() = 0;         // init_date
    virtual std::string GetLastDate() = 0;         // last_date
};

using ILoginList = ITypedList<ILoginItem>;

} // namespace trading
