/*
 * Answers run-time type questions by following constant class records from a class to its base,
 * and creates objects through the function pointer that a record may carry. The diagnostics write
 * to standard error.
 */
#include "framework/core/object.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself. A null
    // pBaseClass matches no record and gives FALSE.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

// The null base pointer here is what ends the walk in IsDerivedFrom.
constinit const CRuntimeClass CObject::classCObject{"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const { dc << "a " << GetRuntimeClass()->m_lpszClassName << " at this address\n"; }

CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<([[maybe_unused]] const char* text)
{
#ifndef NDEBUG
    if (text != nullptr)
        std::fputs(text, stderr);
#endif
    return *this;
}

void AfxTrace(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void AfxAssertFailed(const char* file, int line)
{
    std::fprintf(stderr, "Tavrel: assertion failed at %s:%d\n", file, line);
    std::abort();
}
