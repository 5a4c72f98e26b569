// The painters of this library enter their registry rows when the library is loaded.
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinScrollPainters.h"

namespace {

__attribute__((constructor)) void registerPainters()
{
    RegisterScrollPainters();
    RegisterFramePainters();
    RegisterMenuPainters();
}

} // namespace
