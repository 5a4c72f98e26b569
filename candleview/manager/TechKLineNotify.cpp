// The record 10011 that tells the other windows of a watch-list change this chart made; its
// "message_from" is the chart's opaque id, which the receivers compare with their own.
#include "TechKLineMgr.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"

namespace candleview {

void CTechKLineMgr::NotifySelfSelectChanged()
{
    if (!mainWnd)
        return;
    CLinkageParam linkage(10011);
    linkage.AddParam("message_from", int64_t(chartId));
    linkage.SetRelease(1);
    mainWnd->SendLinkage(10011, &linkage, 0, 1);
}

} // namespace candleview
