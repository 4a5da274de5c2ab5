#pragma once
// The root of the class library's object tree: run-time class records with
// the class name, the stored schema and a factory, so that code can ask
// "is this a kind of X" and create objects from a class record or its name.
#include <memory>
#include <string_view>

#include "platform/core/WinTypes.h"

class CObject;
class CArchive;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                                  // 0xFFFF for classes that are not serialisable
    std::unique_ptr<CObject> (*m_pfnCreateObject)(); // null: not creatable
    const CRuntimeClass* m_pBaseClass;

    // Null when the class has no factory.
    std::unique_ptr<CObject> CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // Classes are known by name once their implementation unit is linked in.
    static const CRuntimeClass* FromName(std::string_view className);
    static std::unique_ptr<CObject> CreateObject(std::string_view className);
};

// Adds a class record to the by-name registry during static initialisation.
struct CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* cls);
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static std::unique_ptr<CObject> CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define LUMORA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfn)                    \
    const CRuntimeClass class_name::class##class_name = {                                          \
        #class_name, static_cast<int>(sizeof(class_name)), schema, pfn,                            \
        RUNTIME_CLASS(base_class_name)};                                                           \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                     \
        return RUNTIME_CLASS(class_name);                                                          \
    }                                                                                              \
    static const CRuntimeClassRegistration lumoraClassRegistration_##class_name(                   \
        RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    LUMORA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    std::unique_ptr<CObject> class_name::CreateObject() {                                          \
        return std::unique_ptr<CObject>(new class_name);                                           \
    }                                                                                              \
    LUMORA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                      \
    std::unique_ptr<CObject> class_name::CreateObject() {                                          \
        return std::unique_ptr<CObject>(new class_name);                                           \
    }                                                                                              \
    LUMORA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

// Null when the object is not of that class or one derived from it.
#define DYNAMIC_DOWNCAST(class_name, object) (dynamic_cast<class_name*>(object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
