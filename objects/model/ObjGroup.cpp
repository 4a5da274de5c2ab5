/*
 * Makes a list of child objects behave as one object. Saving, locking, moving and scaling run the
 * base operation on the group's own record and then pass it on to the child list, while bounds and
 * handles come from a temporary CObjParaGroup loaded from the group. Adding, inserting or removing
 * a single child, and scaling, also bring the header rectangle back in line with the children's
 * bounds.
 */
#include "objects/model/ObjGroup.h"

#include "objects/model/ObjRecord.h"
#include "objects/model/ObjVisitors.h"
#include "objects/model/ParaShape.h"

IMPLEMENT_DYNCREATE(CObjGroup, CObjBase)

CObjGroup::CObjGroup(uint32_t id, CTextTable* ownerContext)
    : CObjBase(id, OBJ_GROUP), m_children(ownerContext) {}

CObjGroup::CObjGroup(const CObjGroup& source) : CObjBase(source), m_children(nullptr) {
    m_children.CopyFrom(source.m_children);
}

CObjGroup::~CObjGroup() = default;

// The child list follows the common record and takes the same withId, so ids are present or absent
// for the group and its children alike.
void CObjGroup::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    m_children.Serialize(ar, withId);
}

void CObjGroup::SerializeUpdate(CArchive& ar) {
    SerializeRecord(ar, FALSE);
}

int CObjGroup::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    CObjParaGroup para;
    para.LoadFromObject(this);
    return para.GetHandles(points, ids, dc);
}

RECT* CObjGroup::GetBounds(RECT* out) {
    CObjParaGroup para;
    para.LoadFromObject(this);
    return para.GetBounds(out);
}

std::unique_ptr<CObjParaBase> CObjGroup::CreatePara() {
    auto para = std::make_unique<CObjParaGroup>();
    para->LoadFromObject(this);
    return para;
}

void CObjGroup::Lock() {
    CObjBase::Lock();
    CDMObjLocker locker(TRUE);
    m_children.Accept(locker);
}

void CObjGroup::Unlock() {
    CObjBase::Unlock();
    CDMObjLocker locker(FALSE);
    m_children.Accept(locker);
}

void CObjGroup::OffsetBy(POINT delta) {
    CObjBase::OffsetBy(delta);
    m_children.OffsetObjects(delta, nullptr);
}

// A zero denominator leaves the children alone, as the base does with the group. The value
// returned is the base result, taken before RecalcRect replaces the rectangle with the union of
// the scaled children.
RECT CObjGroup::ScaleBy(SIZE num, SIZE den) {
    RECT r = CObjBase::ScaleBy(num, den);
    if (den.cx == 0 || den.cy == 0) return r;
    m_children.ScaleAll(POINT{num.cx, num.cy}, POINT{den.cx, den.cy});
    RecalcRect();
    return r;
}

BOOL CObjGroup::CanRotateTo(int angle) {
    return angle != -1 && !IsLocked();
}

void CObjGroup::AddChild(std::unique_ptr<CObjBase> obj) {
    if (!obj) return;
    RECT bounds;
    // The bounds must be read before the move, which leaves obj empty.
    obj->GetBounds(&bounds);
    m_children.AddObject(std::move(obj), nullptr);
    RECT united;
    ::UnionRect(&united, &m_header.rect, &bounds);
    SetRect(united);
}

CObjBase* CObjGroup::InsertChildNear(CObjBase* anchor, std::unique_ptr<CObjBase>& obj, BOOL after) {
    CObjBase* inserted = m_children.InsertObjectNear(anchor, obj, after, FALSE);
    if (inserted) RecalcRect();
    return inserted;
}

std::unique_ptr<CObjBase> CObjGroup::RemoveChild(CObjBase* obj) {
    std::unique_ptr<CObjBase> removed = m_children.RemoveObject(obj);
    if (removed) RecalcRect();
    return removed;
}

// Leaves the group's rectangle as it was, unlike RemoveChild.
std::vector<std::unique_ptr<CObjBase>> CObjGroup::RemoveAllChildren() {
    return m_children.RemoveAll();
}

// UnionRect ignores an empty rectangle, so starting from zeros does not pull the origin in:
// children at (10,10)-(20,20) and (30,5)-(40,15) give (10,5)-(40,20). Without children, SetRect
// receives the zero rectangle.
void CObjGroup::RecalcRect() {
    RECT united{0, 0, 0, 0};
    for (int i = 0; i < m_children.GetSize(); ++i) {
        CObjBase* child = m_children.GetObjAt(i);
        if (!child || !IsValidType(child->GetType())) continue;
        RECT b;
        child->GetBounds(&b);
        RECT next;
        ::UnionRect(&next, &united, &b);
        united = next;
    }
    SetRect(united);
}
