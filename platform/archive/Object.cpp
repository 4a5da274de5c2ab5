/*
 * Answers type questions by walking class records along their base pointers, and finds records by
 * name in a shared registry. Registration objects add the records during static initialisation;
 * lookups by name see only what has been added so far. A mutex guards the list.
 */
#include "platform/archive/Object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex lock;
    std::vector<const CRuntimeClass*> classes;
};

Registry& TheRegistry() {
    // Built on first use, so registrations in other units work in whatever order static
    // initialisation runs.
    static Registry r;
    return r;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};
static const CRuntimeClassRegistration lumoraClassRegistration_CObject(&CObject::classCObject);

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) return nullptr;
    return m_pfnCreateObject();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // With duplicate names, the record registered first wins.
    for (const CRuntimeClass* c : r.classes)
        if (className == c->m_lpszClassName) return c;
    return nullptr;
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject(std::string_view className) {
    const CRuntimeClass* c = FromName(className);
    // The registry lock is already released here, so a factory may look up classes itself.
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* cls) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.classes.push_back(cls);
}

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls) ? TRUE : FALSE;
}

BOOL CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

void CObject::Serialize(CArchive&) {}
