// Bank, user information, Hong Kong price step and simulated account rows, their lists and
// query requests.
#pragma once

#include "trading/IBaseParam.h"

namespace trading {

class IBankItem : public virtual IDataItem {
public:
    virtual int GetMoneyType() = 0;                   // money_type, int32
    virtual std::string GetBankNo() = 0;              // bank_no
    virtual std::string GetBankName() = 0;            // bank_name
    virtual std::string GetBankAccount() = 0;         // bank_account
    virtual std::string GetShowpassword() = 0;        // showpassword
    virtual std::string GetBankPasswordRequire() = 0; // bank_password_require
};

class IUserInfoItem : public virtual IDataItem {
public:
    virtual std::string GetIdKind() = 0;          // id_kind
    virtual std::string GetIdNo() = 0;            // id_no
    virtual std::string GetZipcode() = 0;         // zipcode
    virtual std::string GetAddress() = 0;         // address
    virtual std::string GetIdAddress() = 0;       // id_address
    virtual std::string GetPhonecode() = 0;       // phonecode
    virtual std::string GetMobiletelephone() = 0; // mobiletelephone
    virtual std::string GetFax() = 0;             // fax
    virtual std::string GetEMail() = 0;           // e_mail
    virtual std::string GetSex() = 0;             // sex
};

class IHKPriceStepItem : public virtual IDataItem {
public:
    virtual double GetBeginPrice() = 0;      // begin_price, double
    virtual double GetEndPrice() = 0;        // end_price, double
    virtual double GetStepPrice() = 0;       // step_price, double
    virtual double GetLowerLimitPrice() = 0; // lower_limit_price, double
    virtual double GetUpperLimitPrice() = 0; // upper_limit_price, double
    virtual std::string GetSpreadType() = 0; // spread_type
};

class IAnalogAccountItem : public virtual IDataItem {
public:
    virtual std::string GetAppAccount() = 0;               // app_account
    virtual void SetAppAccount(const char* value) = 0;     // app_account
    virtual std::string GetAccountPwd() = 0;               // account_pwd
    virtual void SetAccountPwd(const char* value) = 0;     // account_pwd
    virtual std::string GetBrokerId() = 0;                 // broker_id
    virtual void SetBrokerId(const char* value) = 0;       // broker_id
    virtual std::string GetAppAccountType() = 0;           // app_account_type
    virtual void SetAppAccountType(const char* value) = 0; // app_account_type
    virtual int GetAppType() = 0;                          // app_type, int32
    virtual void SetAppType(const char* value) = 0;        // app_type
};

using IBankList = ITypedList<IBankItem>;
using IUserInfoList = ITypedList<IUserInfoItem>;

class IHKPriceStepList : public virtual ITypedList<IHKPriceStepItem> {
public:
    // The step of the first band holding the price: begin < price <= end with the flag 0,
    // begin <= price < end otherwise; 0.001 when no band holds it.
    virtual double GetPriceStep(double price, uint8_t boundaryFlag) = 0;
};

// The simulated account list has a typed NewItem only; its rows are read through GetAt.
class IAnalogAccountList : public virtual IDataList {
public:
    virtual IAnalogAccountItem* NewItem() = 0;
    // Kind 0, 1, 2 and any other look for app_type 113, 115, 114 and 116.
    virtual IAnalogAccountItem* FindByAppType(int kind) = 0;
};

class IReqQueryBank : public virtual IReqQueryBase {
public:
    virtual void SetMoneyType(int value) = 0;      // money_type, "%d"
    virtual void SetBankNo(const char* value) = 0; // bank_no
};

class IReqQueryUserInfo : public virtual IReqQueryBase {
public:
};

class IReqQueryHKPriceStep : public virtual ICommQuery {
public:
    virtual void SetSpreadType(const char* value) = 0; // spread_type
};

} // namespace trading
