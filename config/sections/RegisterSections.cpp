// Every section of this build, one line per slot. A section that joins the store adds its
// line here; slots without one answer null.
#include "manager/SectionTable.h"
#include "sections/CMxColor.h"
#include "sections/CMxFont.h"
#include "sections/CUrlMng.h"

namespace prefstore {

void registerSections(SectionTable& table)
{
    table.factories[0] = &makeSection<CMxColor, IMxColor>;
    table.factories[1] = &makeSection<CMxFont, IMxFont>;
    table.factories[36] = &makeSection<CUrlMng, IUrlMng>;
}

} // namespace prefstore
