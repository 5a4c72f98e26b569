/*
 * Runs the three installers one after another; the order matters to none of the code here.
 */
#include "ChartDialogs.h"

#include "DialogTimeStatistics.h"
#include "FenShiStatisticDlg.h"
#include "MultiDayLineDlg.h"

namespace candleview {

void InstallChartDialogs()
{
    InstallUserPeriodDialog();
    InstallIntervalStatisticsWindow();
    InstallTrendStatisticsWindow();
}

} // namespace candleview
