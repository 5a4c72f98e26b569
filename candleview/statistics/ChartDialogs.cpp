#include "ChartDialogs.h"

#include "MultiDayLineDlg.h"

namespace candleview {

void InstallChartDialogs()
{
    InstallUserPeriodDialog();
}

} // namespace candleview
