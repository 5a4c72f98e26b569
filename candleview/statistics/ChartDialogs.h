// The chart dialogs of this folder, installed once by the plug-in's entry: the user-period
// dialog and the statistics windows of a marked range.
#pragma once

namespace candleview {
void InstallChartDialogs();
}
