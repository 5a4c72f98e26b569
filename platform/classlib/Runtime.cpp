// Run-time classes (creation by class name), the module-state stand-in and CRect helpers.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/afxwin.h"

namespace {

// The lock and the table are made at first use, so a registration from a static constructor finds
// them whatever the order of initialization between source files.
std::mutex& classLock()
{
    static std::mutex lock;
    return lock;
}
std::map<std::string, const CRuntimeClass*>& classes()
{
    static std::map<std::string, const CRuntimeClass*> table;
    return table;
}

AFX_MODULE_STATE& moduleState()
{
    static AFX_MODULE_STATE state;
    return state;
}

} // namespace

const CRuntimeClass CObject::classCObject{"CObject", int(sizeof(CObject)), nullptr, nullptr};

AfxClassRegistration::AfxClassRegistration(const CRuntimeClass* runtimeClass)
{
    // A second class with the same name replaces the first.
    std::lock_guard guard(classLock());
    classes()[runtimeClass->m_lpszClassName] = runtimeClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// A class counts as derived from itself, and a null base gives FALSE because the walk stops before
// comparing null.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* walk = this; walk; walk = walk->m_pBaseClass)
        if (walk == base)
            return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name)
{
    if (!name)
        return nullptr;
    std::lock_guard guard(classLock());
    auto found = classes().find(name);
    return found == classes().end() ? nullptr : found->second;
}

// Null for a null or unknown name and for a class without a creation function.
CObject* CRuntimeClass::CreateObject(const char* name)
{
    const CRuntimeClass* runtimeClass = FromName(name);
    return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

// This and the two functions below give the same object, so a change through one shows through the
// others.
AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    return &moduleState();
}
AFX_MODULE_STATE* AfxGetAppModuleState()
{
    return &moduleState();
}
AFX_MODULE_STATE* AfxGetModuleState()
{
    return &moduleState();
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

// Win32 empties the result and returns FALSE when the two do not overlap.
BOOL CRect::IntersectRect(const RECT* a, const RECT* b)
{
    return ::IntersectRect(this, a, b);
}

BOOL CRect::UnionRect(const RECT* a, const RECT* b)
{
    return ::UnionRect(this, a, b);
}
