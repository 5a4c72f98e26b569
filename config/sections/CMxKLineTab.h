// CMxKLineTab: slot 15 (IMxKLineTab) on the K-line storage, with the template upload to the
// template service and the task that finds its address.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/IKLineTabCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

struct KLineTabServices {
    // The template service address ("BUSSMACD"); asked once on a pool thread. Empty: the
    // library's own system section.
    std::function<std::string()> templateAddress;
    // Posts the upload; false when the exchange failed. Empty: the common HTTP client.
    std::function<bool(const std::string& url, const std::string& body, std::string& reply)> post;
    bool queueAddressTask = true; // false: the address is asked on the calling thread (tests)
};

// The upload body of the union-marked templates of a list (empty: nothing to send); flag 1
// K-line, 2 intraday.
std::string templateUploadBody(const std::vector<TechTemplete*>& list, int flag);
// Whether a reply of the template service accepts the upload; message its text.
bool templateUploadAccepted(const std::string& reply, std::string& message);

class CMxKLineTab final : public CStorageSection<IMxKLineTab> {
public:
    CMxKLineTab(); // the shared K-line storage
    CMxKLineTab(CConfigBase* storage, KLineTabServices services);
    virtual ~CMxKLineTab(); // withdraws or waits for the address task

    std::string GetDefaultGroup() override;
    int GetIndexGroupCount(int chartType) override;
    std::string GetIndexGroupName(int group, int chartType) override;
    int GetIndexList(int group, int chartType, std::vector<TechIndex*>* out) override;
    int GetTempleteGroupCount(int chartType) override;
    std::string GetTempleteGroupName(int group) override;
    int GetTempleteList(int group, int chartType, std::vector<TechTemplete*>* out) override;
    int GetTempleteOffset(int chartType) override;
    int SaveIndexList(int group, int chartType, std::vector<TechIndex*>* list) override;
    int SaveTempleteList(int group, int chartType, std::vector<TechTemplete*>* list) override;
    void GetMultiDayLine(int* type, int* value) override;
    int GetMultiDayParam(const uint16_t* type, int* value, int* maxValue) override;
    void SetMultiDayLine(const int* type, const int* value) override;
    int GetMultiSetFirst() override;
    void SetMultiSetFirst(int value) override;
    int GetMultiBase() override;
    void SetMultiBase(int value) override;
    int GetFenShiAveragePrice() override;
    int GetCursorFollow() override;
    int GetInfoCursorDisplay() override;
    int IsKLineYAxisLeft() override;
    int GetFenShiCallauction() override;
    void SetFenShiCallauction(int value) override;
    int GetPeriodMenu(std::vector<CPeriodMenuInfo*>* out) override;
    void SetTempleteMenuDisplay(int chartType, std::string value) override;
    std::string GetTempleteMenuDisplay(int chartType) override;
    void SetGapDisplay(int which, int show) override;
    bool IsGapDisplay(int which) override;
    void SetMarketIndustryDisplay(int which, int show) override;
    bool IsMarketIndustryDisplay(int which) override;
    void LoadTechIntervalBg(int, int, std::string, int) override;

    // The intervals read by slot 32, by market type; the spare records (tests).
    const std::map<uint16_t, std::vector<MxTypeTime>>& intervals() const { return m_intervals; }
    size_t spareIndexCount() const { return m_spareIndexes.size(); }
    // The outcome of the last upload: 0 none sent, 1 accepted, -1 failed or refused.
    int lastUpload() const { return m_lastUpload; }
    std::string templateAddress();

protected:
    CConfigBase* Storage() override { return m_storage; }

private:
    struct AddressTask;
    using IndexList = std::vector<std::unique_ptr<TechIndex>>;
    using TempleteList = std::vector<std::unique_ptr<TechTemplete>>;

    std::string converted(const std::string& text) const;
    TiXmlElement* groupElement(const char* path, int group, int layer);
    void loadMultiDay();
    void setDisplay(const std::string& path, const std::string& value);
    void saveTempleteToServer(int chartType);
    // The groups the rewrite of a whole list writes: the count when a layer gives one, else
    // the groups there are (never 2147483647 of them).
    int groupsToWrite(int count, const char* path);

    CConfigBase* m_storage = nullptr;
    KLineTabServices m_services;
    int m_ready = 0;
    std::map<std::string, IndexList> m_klineIndexes, m_fenshiIndexes;
    std::map<std::string, TempleteList> m_klineTempletes, m_fenshiTempletes;
    struct MultiDayParam {
        int type = 0, value = 0, max_value = 0;
    };
    std::map<uint16_t, MultiDayParam> m_multiDay;
    int m_multiDayType = -1;
    int m_multiSetFirst = 0;
    IndexList m_spareIndexes;
    TempleteList m_spareTempletes;
    int m_multiBase = -1;
    std::vector<std::unique_ptr<CPeriodMenuInfo>> m_periodMenu;
    std::map<uint16_t, std::vector<MxTypeTime>> m_intervals;
    int m_intervalsLoaded = 0;
    int m_klineOffset = 0, m_fenshiOffset = 0;
    int m_templeteCounter = 0;
    std::string m_templateAddress;
    std::mutex m_addressLock;
    std::shared_ptr<AddressTask> m_task;
    uint32_t m_taskId = 0;
    int m_lastUpload = 0;
};

} // namespace prefstore
