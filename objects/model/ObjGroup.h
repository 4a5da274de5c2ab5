#pragma once
// A group: an object that owns a child list. It draws nothing itself; its
// children are visited (and drawn) on their own, before the group.
#include <memory>

#include "objects/model/ObjArray.h"
#include "objects/model/ObjBase.h"

class CObjGroup : public CObjBase {
    DECLARE_DYNCREATE(CObjGroup)
public:
    explicit CObjGroup(uint32_t id = 0, CTextTable* ownerContext = nullptr);
    // Clones the children with their ids into a new child list.
    CObjGroup(const CObjGroup& source);
    ~CObjGroup() override;
    CObjGroup* GroupOrNull() override { return this; }

    void SerializeRecord(CArchive& ar, BOOL withId) override;
    // The record without id and no second link column.
    void SerializeUpdate(CArchive& ar) override;
    // From the group's copy: corners and edge midpoints, no rotation handles.
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    RECT* GetBounds(RECT* out) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // The group's own bit and every child, nested groups included.
    void Lock() override;
    void Unlock() override;
    void OffsetBy(POINT delta) override;
    RECT ScaleBy(SIZE num, SIZE den) override;
    BOOL CanRotateTo(int angle) override;

    CDMObjArray& GetChildren() { return m_children; }
    const CDMObjArray& GetChildren() const { return m_children; }
    // Adds to the child list and grows the rectangle by the child's bounds.
    void AddChild(std::unique_ptr<CObjBase> obj);
    // Inserts next to the anchor at any depth; the object stays with the
    // caller when the anchor is not found. Groups are never inserted.
    CObjBase* InsertChildNear(CObjBase* anchor, std::unique_ptr<CObjBase>& obj, BOOL after);
    std::unique_ptr<CObjBase> RemoveChild(CObjBase* obj);
    // Hands the children to the caller (ungrouping).
    std::vector<std::unique_ptr<CObjBase>> RemoveAllChildren();
    void RecalcRect();

private:
    CDMObjArray m_children;
};
