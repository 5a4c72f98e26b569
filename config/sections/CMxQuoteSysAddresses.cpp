// The service addresses of the system settings section: most are looked up by key in the URL
// section's tables, a few are attributes of the system storage. Addresses are handed out as
// stored.
#include "CMxQuoteSys.h"

#include "config/IUrlMng.h"

namespace {

// Resolves service addresses and user-centre settings afresh on each call, keeping nothing between
// calls. Simple getters give a fixed key to apiUrl or webUrl, which turn a missing entry into an
// empty string. User-centre addresses take the longer route through userCentreUrl, which tries
// several sources in order of priority. Getters with output parameters report success in their
// result, and some write their outputs before deciding, so the result must be tested first.
constexpr const char* kUserCentrePath = "//ViDevore/TucConfig";

// The element must not be null. A missing attribute gives an empty string, since building a
// std::string from a null pointer is undefined; callers therefore cannot tell a missing attribute
// from an empty one.
std::string attributeText(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

} // namespace

// No URL section and no entry for the key both end as an empty string, the one sign of failure
// that callers test.
std::string CMxQuoteSys::apiUrl(const char* key)
{
    const char* value = m_urls ? m_urls->GetApiUrl(key) : nullptr;
    return value ? std::string(value) : std::string();
}

// A user-centre address: set in the install folder's system settings (the user's overlay or the
// default file) it stands; else the install folder's URL section names it under the same key
// among its service addresses (built on the configured server, so a moved server moves it too);
// the language resource's attribute is the default.
std::string CMxQuoteSys::userCentreUrl(const TiXmlElement* centre, const char* key)
{
    // The two layers are asked one by one, user first, because a LAYER_ALL lookup could not show
    // whether a value was set or is just the language default. A present attribute ends the search
    // even when its text is empty.
    for (int layer : {LAYER_USER, LAYER_DEFAULT_FILE})
        if (const TiXmlElement* set = element(kUserCentrePath, layer))
            if (const char* value = set->Attribute(key))
                return value;
    // Here an empty string counts as not found, unlike in the loop above, and the search goes on
    // to the default.
    std::string configured = apiUrl(key);
    if (!configured.empty())
        return configured;
    // The null test matters for GetF10Url, which passes its element on unchecked.
    return centre ? attributeText(centre, key) : std::string();
}

std::string CMxQuoteSys::webUrl(const char* key)
{
    const char* value = m_urls ? m_urls->GetWebUrl(key) : nullptr;
    return value ? std::string(value) : std::string();
}

std::string CMxQuoteSys::GetLiveUrl()
{
    return webUrl("LiveURL");
}
std::string CMxQuoteSys::GetUserCenterUrl()
{
    return webUrl("UserCenter");
}
std::string CMxQuoteSys::GetNewsUrl()
{
    return apiUrl("News");
}
std::string CMxQuoteSys::GetAddUserLogUrl()
{
    return apiUrl("AddUserLog");
}
std::string CMxQuoteSys::GetStockNewsUrl()
{
    return apiUrl("StockNews");
}
std::string CMxQuoteSys::GetStlsUrl()
{
    return apiUrl("STLSURL");
}
std::string CMxQuoteSys::GetZjlxUrl()
{
    return apiUrl("ZJLXURL");
}
std::string CMxQuoteSys::GetIndicatorsUrl()
{
    return apiUrl("IndicatorsURL");
}
std::string CMxQuoteSys::GetAdPopUrl()
{
    return apiUrl("ADPOPURL");
}
std::string CMxQuoteSys::GetEventUrl()
{
    return apiUrl("Event");
}
std::string CMxQuoteSys::GetBussUserUrl()
{
    return apiUrl("BUSSUSER");
}
std::string CMxQuoteSys::GetBussMacdUrl()
{
    return apiUrl("BUSSMACD");
}
std::string CMxQuoteSys::GetUpLogUrl()
{
    return webUrl("UpLog");
}
std::string CMxQuoteSys::GetNews7And24Url()
{
    return webUrl("News7And24");
}
std::string CMxQuoteSys::GetGuidePageUrl()
{
    return webUrl("GuidePage");
}
std::string CMxQuoteSys::GetUserInfoUrl()
{
    return apiUrl("USERINFOURL");
}
std::string CMxQuoteSys::GetCustomServiceUrl()
{
    return apiUrl("CustomService");
}
std::string CMxQuoteSys::GetDpUrl()
{
    return webUrl("DPURL");
}
std::string CMxQuoteSys::GetAnnouncePageUrl()
{
    return apiUrl("AnnouncePage");
}
std::string CMxQuoteSys::GetHealthyUrl()
{
    return apiUrl("Healthy");
}
std::string CMxQuoteSys::GetHttpErrorReportUrl()
{
    return apiUrl("HttpErrorReport");
}
std::string CMxQuoteSys::GetBaseUrl()
{
    return apiUrl("Base");
}
std::string CMxQuoteSys::GetZxkfUrl()
{
    return webUrl("ZXKFURL");
}
std::string CMxQuoteSys::GetZnjpUrl()
{
    return webUrl("ZNJPURL");
}
std::string CMxQuoteSys::GetSjzDataUrl()
{
    // Derived from the StockNews address instead of a key of its own, so changing that entry moves
    // this address too. The slash is added here, so the stored base is expected to end without
    // one.
    return GetStockNewsUrl() + "/sjzData";
}
std::string CMxQuoteSys::GetYzmUrl()
{
    return apiUrl("YZMURL");
}
std::string CMxQuoteSys::GetQRCodeUrl()
{
    return apiUrl("QRCodeURL");
}
std::string CMxQuoteSys::GetQRCodeStateUrl()
{
    return apiUrl("QRCodeStateURL");
}
std::string CMxQuoteSys::GetProtectUrl()
{
    // Keys must match the table's spelling exactly; altering one here alone makes the lookup ask
    // for a different entry.
    return webUrl("PROTECLURL");
}
std::string CMxQuoteSys::GetH5VersionUrl()
{
    return webUrl("H5VersionURL");
}
std::string CMxQuoteSys::GetBussNewsUrl()
{
    return apiUrl("BUSSNews");
}

int CMxQuoteSys::GetNewsInfoUrl(std::string& url)
{
    url = webUrl("MxNewsInfo");
    return url.empty() ? 0 : 1;
}

// The second argument has no effect on the result. The url is overwritten even when the answer is
// 0.
int CMxQuoteSys::GetSelfChoiceUrl(std::string& url, int /*ignored*/)
{
    url = apiUrl("SelfUrl");
    return url.empty() ? 0 : 1;
}

int CMxQuoteSys::GetHelpOnline(std::string& url, std::string& no, std::string& name)
{
    // Without the element the outputs stay untouched. With it the result is 1 even if attributes
    // are missing, and those outputs become empty.
    TiXmlElement* help = element("//ViDevore/HelpOnline", LAYER_ALL);
    if (!help)
        return 0;
    url = attributeText(help, "url");
    no = attributeText(help, "no");
    name = attributeText(help, "name");
    return 1;
}

int CMxQuoteSys::GetProductInfo(std::string& url, std::string& code)
{
    TiXmlElement* info = element("//ViDevore/ProductInfo", LAYER_ALL);
    if (!info)
        return 0;
    url = attributeText(info, "url");
    code = attributeText(info, "code");
    return 1;
}

int CMxQuoteSys::GetDeepInfo(std::string& url, std::string& code)
{
    TiXmlElement* info = element("//ViDevore/DeapInfo", LAYER_ALL);
    if (!info)
        return 0;
    url = attributeText(info, "url");
    code = attributeText(info, "code");
    return 1;
}

int CMxQuoteSys::GetFavorShareConfig(std::string& url, std::string& product, std::string& version)
{
    TiXmlElement* centre = element(kUserCentrePath, LAYER_ALL);
    if (!centre)
        return 0;
    // Only the address goes through the layered search; product and version come straight from the
    // element.
    url = userCentreUrl(centre, "FavorShareUrl");
    product = attributeText(centre, "Product");
    version = attributeText(centre, "Version");
    // All three values are required, yet they have already been written when the answer is 0.
    return !url.empty() && !product.empty() && !version.empty() ? 1 : 0;
}

int CMxQuoteSys::GetF10Url(std::string& url)
{
    TiXmlElement* centre = element(kUserCentrePath, LAYER_ALL);
    url = userCentreUrl(centre, "F10Url");
    // An existing element is enough for 1, even with an empty url. Without it, an address from the
    // URL section still counts, which is why there is no early return above.
    return centre || !url.empty() ? 1 : 0;
}

int CMxQuoteSys::GetTokenTimes(int* heartTime, int* tokenTime)
{
    TiXmlElement* centre = element(kUserCentrePath, LAYER_ALL);
    if (!centre)
        return 0;
    // Either pointer may be null to skip that value. atoi turns a missing or non-numeric attribute
    // into 0 and reads "30s" as 30.
    if (heartTime)
        *heartTime = std::atoi(attributeText(centre, "HeartTime").c_str());
    if (tokenTime)
        *tokenTime = std::atoi(attributeText(centre, "TokenTime").c_str());
    return 1;
}

int CMxQuoteSys::GetSilentRegisterUrl(int kind, std::string& url)
{
    // Any kind other than 1 is refused before url is touched.
    if (kind != 1)
        return 0;
    TiXmlElement* centre = element(kUserCentrePath, LAYER_ALL);
    // Unlike GetF10Url, this stops without the element, so the URL section is not asked.
    if (!centre)
        return 0;
    url = userCentreUrl(centre, "slient_register_url");
    return url.empty() ? 0 : 1;
}

bool CMxQuoteSys::GetUserCenterConfig(UserCenterConfig& out)
{
    out.loginUrl = apiUrl("LoginUrl");
    out.codeLoginUrl = apiUrl("AuthCodeLoginUrl");
    out.findPasswordUrl = webUrl("FindPwdUrl");
    out.quoteTokenUrl = apiUrl("QuoteTokenUrl");
    out.authorityUrl = apiUrl("AuthorityUrl");
    // Without the element, spare, product and the two account addresses keep what the caller
    // passed in, so out should start fresh: the final test reads product either way.
    if (TiXmlElement* centre = element(kUserCentrePath, LAYER_ALL)) {
        out.spare.clear();
        out.product = attributeText(centre, "Product");
        out.findAccountUrl = userCentreUrl(centre, "FindAccUrl");
        out.findAccountCompareUrl = userCentreUrl(centre, "FindAccCmpUrl");
    }
    // Only the login address and the product decide the result; the other addresses may be empty
    // even when it is true.
    return !out.loginUrl.empty() && !out.product.empty();
}
