// IVersionDefine: the edition and version definition of the installed client.
//
// Values come from "system/kwosetting/version.ini" of the install folder (section [Version],
// GBK text); a missing file or key gives the built-in default named beside each operation.
// The virtual operations keep the system's slot numbers (comment "slot N"); slots the callers
// do not number hold further values of the same file.
#pragma once

#include <cstdint>
#include <string>

class IVersionDefine {
public:
    // The definition of this installation, read once on first use.
    static IVersionDefine* instance();

    virtual ~IVersionDefine() = default;

    // slot 0: prefix of the user text sent to the quote servers (key UserPrefix, default "").
    virtual std::string GetUserIdPrefix() const = 0;
    // slot 1: H5 version text of the web pages, may be empty (key H5Version, default "").
    virtual std::string GetH5Version() const = 0;
    // slot 2: edition text of the login identity "<edition text>_<user id>" (key EditionText,
    // default "PC").
    virtual std::string GetEditionText() const = 0;
    // slot 3: whether the customer-service client is offered (key CustomService, default 0).
    virtual bool IsCustomServiceOffered() const = 0;
    // slot 4: whether the Stallis feature is offered (key Stallis, default 0).
    virtual bool IsStallisOffered() const = 0;
    // slot 5: product code of the current edition, the same as slot 17 of slot 10.
    virtual std::string GetProductCode() const = 0;
    // slot 6: product name (key ProductName, default "Quorvin").
    virtual std::string GetProductName() const = 0;
    // slot 7: version text (key Version, default "1.0.0.1").
    virtual std::string GetVersion() const = 0;
    // slot 8: build date text yyyymmdd (key BuildDate, default "").
    virtual std::string GetBuildDate() const = 0;
    // slot 9: registry root of the product, "SOFTWARE\\MxQuorvin\\" (key RegistryRoot).
    virtual std::string GetRegistryRoot() const = 0;
    // slot 10: edition number 0..9 (key Edition, default 0).
    virtual int32_t GetEdition() const = 0;
    // slot 11: client type number (key ClientType, default 1).
    virtual int32_t GetClientType() const = 0;
    // slot 12: client type of the announcement service (key AnnounceClientType, default 1).
    virtual int32_t GetAnnounceClientType() const = 0;
    // slot 13: the version text as a number, "1.2.3.4" -> 1020304 (each part 0..99).
    virtual int32_t GetVersionNumber() const = 0;
    // slot 14: colour style; 1 selects black chart defaults and wide pens (key ColorStyle,
    // default 0).
    virtual int32_t GetColorStyle() const = 0;
    // slot 15: distribution channel text (key Channel, default "").
    virtual std::string GetChannel() const = 0;
    // slot 16: whether the client is a Traditional-Chinese build (key Traditional, default 0).
    virtual bool IsTraditional() const = 0;
    // slot 17: product code of an edition number (key ProductCode<N>, default "QV<N>").
    virtual std::string GetProductCodeOfEdition(int32_t edition) const = 0;
    // slot 18: whether the technical customer-service desk is used (key TechService, default 0).
    virtual bool IsTechServiceEdition() const = 0;
    // slot 19: platform number of the edition (key Platform, default 1).
    virtual int32_t GetPlatformNumber() const = 0;
    // slot 20: account login dialog; also enables watch alerts (key AccountLogin, default 1).
    virtual bool IsAccountLoginEdition() const = 0;
    // slot 21: phone login dialog (key PhoneLogin, default 0).
    virtual bool IsPhoneLoginEdition() const = 0;
    // slot 22: product type number (key ProductType, default 1).
    virtual int32_t GetProductType() const = 0;
    // slot 23: whether the embedded browser offers remote debugging (key RemoteDebug, default 0).
    virtual bool IsRemoteDebugging() const = 0;

    // Rereads the settings file (tests and after an update).
    virtual void Reload() = 0;
};

// Exported by name so that a program can reach the definition after loading the library.
extern "C" IVersionDefine* getIVersionDefineObject();
