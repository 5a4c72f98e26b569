// Bank, user information, price step and simulated account rows, lists and queries.
#pragma once

#include "business/TypedList.h"
#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IAccountAnswers.h"

namespace trading {

class CBankItem : public CDataItem, public virtual IBankItem {
public:
    int GetMoneyType() override { return int32Of("money_type"); }
    std::string GetBankNo() override { return textOf("bank_no"); }
    std::string GetBankName() override { return textOf("bank_name"); }
    std::string GetBankAccount() override { return textOf("bank_account"); }
    std::string GetShowpassword() override { return textOf("showpassword"); }
    std::string GetBankPasswordRequire() override { return textOf("bank_password_require"); }
};

class CUserInfoItem : public CDataItem, public virtual IUserInfoItem {
public:
    std::string GetIdKind() override { return textOf("id_kind"); }
    std::string GetIdNo() override { return textOf("id_no"); }
    std::string GetZipcode() override { return textOf("zipcode"); }
    std::string GetAddress() override { return textOf("address"); }
    std::string GetIdAddress() override { return textOf("id_address"); }
    std::string GetPhonecode() override { return textOf("phonecode"); }
    std::string GetMobiletelephone() override { return textOf("mobiletelephone"); }
    std::string GetFax() override { return textOf("fax"); }
    std::string GetEMail() override { return textOf("e_mail"); }
    std::string GetSex() override { return textOf("sex"); }
};

class CHKPriceStepItem : public CDataItem, public virtual IHKPriceStepItem {
public:
    double GetBeginPrice() override { return doubleOf("begin_price"); }
    double GetEndPrice() override { return doubleOf("end_price"); }
    double GetStepPrice() override { return doubleOf("step_price"); }
    double GetLowerLimitPrice() override { return doubleOf("lower_limit_price"); }
    double GetUpperLimitPrice() override { return doubleOf("upper_limit_price"); }
    std::string GetSpreadType() override { return textOf("spread_type"); }
};

class CAnalogAccountItem : public CDataItem, public virtual IAnalogAccountItem {
public:
    std::string GetAppAccount() override { return textOf("app_account"); }
    void SetAppAccount(const char* value) override { writeText("app_account", value); }
    std::string GetAccountPwd() override { return textOf("account_pwd"); }
    void SetAccountPwd(const char* value) override { writeText("account_pwd", value); }
    std::string GetBrokerId() override { return textOf("broker_id"); }
    void SetBrokerId(const char* value) override { writeText("broker_id", value); }
    std::string GetAppAccountType() override { return textOf("app_account_type"); }
    void SetAppAccountType(const char* value) override { writeText("app_account_type", value); }
    int GetAppType() override { return int32Of("app_type"); }
    void SetAppType(const char* value) override { writeText("app_type", value); }
};

using CBankList = CTypedDataList<IBankList, CBankItem, IBankItem>;
using CUserInfoList = CTypedDataList<IUserInfoList, CUserInfoItem, IUserInfoItem>;

class CHKPriceStepList
    : public CTypedDataList<IHKPriceStepList, CHKPriceStepItem, IHKPriceStepItem> {
public:
    double GetPriceStep(double price, uint8_t boundaryFlag) override;
};

class CAnalogAccountList : public CDataList, public virtual IAnalogAccountList {
public:
    IDataItem* CreateItem() override { return new CAnalogAccountItem(); }
    IAnalogAccountItem* NewItem() override { return new CAnalogAccountItem(); }
    IAnalogAccountItem* FindByAppType(int kind) override;
};

class CReqQueryBank : public CReqQueryBase, public virtual IReqQueryBank {
public:
    void SetMoneyType(int value) override { writeText("money_type", formatInt32(value)); }
    void SetBankNo(const char* value) override { writeText("bank_no", value); }
};

class CReqQueryUserInfo : public CReqQueryBase, public virtual IReqQueryUserInfo {
public:
};

class CReqQueryHKPriceStep : public CCommQuery, public virtual IReqQueryHKPriceStep {
public:
    void SetSpreadType(const char* value) override { writeText("spread_type", value); }
};

} // namespace trading
