#include "CalcDataSource.h"

#include <cmath>

#include "CalcDataInfo.h"
#include "Utilities.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteRecords.h"

namespace formula {

void CCalcDataSource::SetSeries(KeyedSeries series)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    m_series.swap(series);
    auto dates = m_series.find(KEY_DATE);
    m_barCount = dates != m_series.end() ? static_cast<int>(dates->second.size()) : 0;
}

const CCalcValueArray& CCalcDataSource::GetServiceSeries(int kind, int key)
{
    CCalcValueArray& cached = m_serviceSeries[{kind, key}];
    if (static_cast<int>(cached.size()) != m_barCount && m_marketData)
        cached = m_marketData->GetServiceSeries(kind, key);
    return cached;
}

const CCalcValueArray& CCalcDataSource::GetKeyedData(uint16_t key)
{
    return m_series[key];
}

void CCalcDataSource::SetSecurity(const common::CodeProperty& code)
{
    m_priceScale = code.priceScale;
    m_lotSize = code.lotSize;
    m_codeKind = code.codeId.kind;
}

void CCalcDataSource::SetBars(const std::vector<common::KlineBar>& bars)
{
    bool intraday = m_period == 0 || m_period == 48 || m_period == 64 || m_period == 80 ||
                    m_period == 96 || m_period == 176 || m_period == 192 || m_period == -1;
    double scale = m_priceScale == 0.0 ? 1.0 : m_priceScale;
    KeyedSeries series;
    for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
        series[key].reserve(bars.size());
    for (const common::KlineBar& bar : bars) {
        series[KEY_DATE].emplace_back(static_cast<double>(bar.time / 1000000000ULL));
        series[KEY_TIME].emplace_back(
            intraday ? static_cast<double>(bar.time % 1000000000ULL / 1000ULL) : 0.0);
        series[KEY_OPEN].emplace_back(bar.open / scale);
        series[KEY_HIGH].emplace_back(bar.high / scale);
        series[KEY_LOW].emplace_back(bar.low / scale);
        series[KEY_CLOSE].emplace_back(bar.close / scale);
        double volume = static_cast<double>(bar.volume);
        series[KEY_VOLUME].emplace_back(m_lotSize > 0 ? std::ceil(volume / m_lotSize) : volume);
        series[KEY_AMOUNT].emplace_back(bar.amount);
        for (uint16_t key = KEY_DDX; key <= KEY_DDZ; ++key)
            series[key].emplace_back();
    }
    SetSeries(std::move(series));
}

void CCalcDataSource::SetPeriod(short period)
{
    m_period = period;
    m_periodClass = PeriodNumberFromCode(period);
}

double CCalcDataSource::GetFinanceValue(int fieldId)
{
    return m_marketData ? m_marketData->GetFinanceValue(fieldId) : kInvalidValue;
}

double CCalcDataSource::GetDynaValue(int number)
{
    return m_marketData ? m_marketData->GetDynaValue(number) : kInvalidValue;
}

double CCalcDataSource::GetCapital()
{
    if (m_codeKind == 2)
        return 0.0;
    double capital = GetFinanceValue(40003);
    if (IsInvalid(capital))
        return kInvalidValue;
    return m_lotSize > 0 ? capital / m_lotSize : capital;
}

int CCalcDataSource::GetIndexDataByKey(uint16_t key, CCalcDataInfo* series)
{
    if (!series || !m_marketData || m_barCount <= 0)
        return 0;
    if (m_period == 0 || m_period == -1)
        return 0;
    int start = series->StartIndex();
    if (start >= m_barCount)
        return 0;
    CCalcValueArray index = m_marketData->GetIndexSeries(key);
    if (index.empty())
        return 0;
    series->SetSize(m_barCount);
    for (int i = start; i < m_barCount; ++i) {
        CCalcValue* cell = series->GetAt(i);
        if (i < static_cast<int>(index.size()))
            cell->SetValue(index[static_cast<size_t>(i)].GetValue());
        else
            cell->SetValue(kInvalidValue);
    }
    return 1;
}

} // namespace formula
