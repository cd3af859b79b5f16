#pragma once
// CObject and run-time classes. Every framework class knows its run-time class: its name,
// its base and, for a dynamically creatable class, a function that makes a new object. The
// document template creates the document, frame and view from their run-time classes.

#include "framework/core/types.h"

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)(); // null when the class is not dynamically creatable
    const CRuntimeClass* m_pBaseClass;

    // A new object of this class, or null when the class cannot be created dynamically.
    CObject* CreateObject() const;
    // TRUE when this class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CDumpContext;

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    // Diagnostics: check the object's invariants, write its state to the trace output. Both do
    // their work in debug builds only.
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

// Where Dump writes: the diagnostic trace output.
class CDumpContext {
public:
    CDumpContext& operator<<(const char* text);
};
extern CDumpContext afxDump;

namespace afx {
template <class T>
CObject* CreateObjectOf()
{
    return new T;
}
} // namespace afx

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Declares the run-time class of a class; DYNCREATE also makes it creatable from it.
#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) DECLARE_DYNAMIC(class_name)

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                                                   \
    constinit const CRuntimeClass class_name::class##class_name {                                                      \
#class_name, static_cast < int>(sizeof(class_name)), pfnNew, RUNTIME_CLASS(base_class_name)                    \
    };                                                                                                                 \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, &afx::CreateObjectOf<class_name>)

// Debug-build diagnostics: ASSERT checks a condition, TRACE writes to standard error. Both
// compile to nothing in release builds.
[[gnu::format(printf, 1, 2)]] void AfxTrace(const char* format, ...);
void AfxAssertFailed(const char* file, int line);
#ifdef NDEBUG
#define ASSERT(cond) ((void)0)
#define TRACE(...) ((void)0)
#define ASSERT_VALID(pObj) ((void)0)
#else
#define ASSERT(cond) ((cond) ? (void)0 : AfxAssertFailed(__FILE__, __LINE__))
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define ASSERT_VALID(pObj) ((pObj)->AssertValid())
#endif
#define ASSERT_KINDOF(class_name, pObj) ASSERT((pObj)->IsKindOf(RUNTIME_CLASS(class_name)))
