#include "CalcDataSource.h"

#include "CalcDataInfo.h"
#include "Utilities.h"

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

const CCalcValueArray& CCalcDataSource::GetKeyedData(uint16_t key) { return m_series[key]; }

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
    if (m_codeKind == 2) return 0.0;
    double capital = GetFinanceValue(40003);
    if (IsInvalid(capital)) return kInvalidValue;
    return m_lotSize > 0 ? capital / m_lotSize : capital;
}

int CCalcDataSource::GetIndexDataByKey(uint16_t key, CCalcDataInfo* series)
{
    if (!series || !m_marketData || m_barCount <= 0) return 0;
    if (m_period == 0 || m_period == -1) return 0;
    int start = series->StartIndex();
    if (start >= m_barCount) return 0;
    CCalcValueArray index = m_marketData->GetIndexSeries(key);
    if (index.empty()) return 0;
    series->SetSize(m_barCount);
    for (int i = start; i < m_barCount; ++i) {
        CCalcValue* cell = series->GetAt(i);
        if (i < static_cast<int>(index.size())) cell->SetValue(index[static_cast<size_t>(i)].GetValue());
        else cell->SetValue(kInvalidValue);
    }
    return 1;
}

} // namespace formula
