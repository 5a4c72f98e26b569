#include "ChartDialogs.h"

#include "DialogTimeStatistics.h"
#include "MultiDayLineDlg.h"

namespace candleview {

void InstallChartDialogs()
{
    InstallUserPeriodDialog();
    InstallIntervalStatisticsWindow();
}

} // namespace candleview
