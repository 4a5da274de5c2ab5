#pragma once
// The owning, ordered list of drawable objects of one label face or one
// group. The index is the z-order (0 drawn first); a background always sits
// at index 0. The list is also the factory that records are read through.
//
// Ownership is explicit: objects enter a list as std::unique_ptr and leave it
// as std::unique_ptr (RemoveObject, RemoveAll); everything else borrows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CArchive;
class CObjBase;
class CObjGraphic;
class CTextTable;
class CDMObjVisitor;

// --- the factory by type code ---------------------------------------------------
// Kinds register a creator and a copier under their type code. The kinds of
// this folder (101-111) are registered by the list itself; the barcode and QR
// kinds live in a folder that builds on this one and register themselves
// (RegisterSymbolObjectKinds in that folder), so nothing here names them.
using ObjectCreator = std::unique_ptr<CObjBase> (*)(CTextTable* ownerContext);
using ObjectCloner = std::unique_ptr<CObjBase> (*)(const CObjBase& source);
void RegisterObjectKind(WORD type, ObjectCreator create, ObjectCloner clone);
BOOL IsObjectKindRegistered(WORD type);

// What the template form of a list needs of the template document.
struct STemplateContext {
    // The template file's path (native); pictures are looked up beside it.
    std::string filePath;
    // Quiet: a missing picture is skipped without asking (the default).
    BOOL quiet = TRUE;
    // The picture open flow: may replace the candidate path; FALSE = cancelled.
    std::function<BOOL(std::string& path)> choosePicture;
};

class CDMObjArray {
public:
    explicit CDMObjArray(CTextTable* ownerContext = nullptr);
    virtual ~CDMObjArray();
    CDMObjArray(const CDMObjArray&) = delete;
    CDMObjArray& operator=(const CDMObjArray&) = delete;

    CTextTable* GetOwnerContext() const { return m_ownerContext; }
    void SetOwnerContext(CTextTable* context) { m_ownerContext = context; }
    int GetFaceAngle() const { return m_faceAngle; }
    void SetFaceAngle(int angle) { m_faceAngle = angle; }

    // --- virtual operations, in the original order ----------------------------
    virtual BOOL Accept(CDMObjVisitor& visitor);
    virtual void Serialize(CArchive& ar, BOOL withId);
    virtual void SerializeUpdate(CArchive& ar);
    virtual void SerializeWithIds(CArchive& ar);
    virtual void SerializeTemplate(CArchive& ar, STemplateContext* context);
    // A new object of the kind with a fresh id, added to this list (or to the
    // parent group). Null for 112 and every code nobody registered.
    virtual CObjBase* CreateObject(WORD type, CObjBase* parent);
    // A copy that keeps the source's id, appended. Null for an unknown kind.
    virtual CObjBase* CloneObject(const CObjBase& source);
    // Without a parent: a background goes to index 0, others are appended.
    // With a group as parent the object joins the group. Any other parent
    // takes nothing: the object is deleted and null returned.
    virtual CObjBase* AddObject(std::unique_ptr<CObjBase> obj, CObjBase* parent);
    // Moves every object of the other list in, in order; the other list ends
    // empty, so no object ever belongs to two lists.
    virtual void AddObjects(CDMObjArray& other, CObjBase* parent);
    virtual void CopyFrom(const CDMObjArray& other);

    // --- look-up -------------------------------------------------------------
    int GetSize() const { return static_cast<int>(m_objects.size()); }
    // Null for an index outside the list.
    CObjBase* GetObjAt(int index) const;
    CObjBase* GetHead() const { return GetObjAt(0); }
    BOOL HasObjects() const { return !m_objects.empty(); }
    int IndexOf(const CObjBase* obj) const;
    // Depth first: a group is searched right after its own id was compared.
    CObjBase* FindById(uint32_t id) const;
    // Names compared without regard to ASCII letter case.
    CObjBase* FindByName(const std::string& name) const;
    CDMObjArray* FindOwnerArray(const CObjBase* obj);
    int CountOfType(WORD type) const;
    // Whether an object, at any depth, is drawn through a mask (the one
    // drawing that reads back what lies under it).
    BOOL HasMaskedObject() const;
    CObjBase* FindNextOfType(WORD type, int& index) const;
    int CountLocked() const;
    CObjBase* GetNextObj(const CObjBase* obj) const;
    CObjBase* GetPrevObj(CObjBase* obj) const;
    CObjBase* FindFirst(CDMObjVisitor& visitor, BOOL forward) const;

    // --- z-order (top level only); the object moved or null --------------------
    CObjBase* MoveToBottom(CObjBase* obj);
    CObjBase* MoveToTop(CObjBase* obj);
    CObjBase* MoveUp(CObjBase* obj);
    CObjBase* MoveDown(CObjBase* obj);

    // --- insertion and removal ------------------------------------------------
    // An index outside 0..size appends.
    CObjBase* InsertObjAt(int index, std::unique_ptr<CObjBase> obj);
    // Inserts before (or after) the anchor, also inside groups (a group never
    // goes into a group). When nothing took the object it stays with the
    // caller in obj and null is returned.
    CObjBase* InsertObjectNear(CObjBase* anchor, std::unique_ptr<CObjBase>& obj, BOOL after,
                               BOOL append);
    void MoveObjectAfter(CObjBase* anchor, CObjBase* obj);
    // Unlinks the object from this list or the group that holds it and hands
    // it to the caller; null when it is not here.
    std::unique_ptr<CObjBase> RemoveObject(CObjBase* obj);
    void DeleteObject(CObjBase* obj);
    void DeleteAll();
    // Empties the list and hands every object to the caller.
    std::vector<std::unique_ptr<CObjBase>> RemoveAll();

    // --- geometry over all objects ---------------------------------------------
    void OffsetObjects(POINT delta, CObjBase* only);
    void ScaleAll(POINT num, POINT den);
    RECT* GetBoundsUnion(RECT* out) const;

    // Looks a template picture up beside the template file; FALSE when it
    // cannot be found or decoded. Only a plain stored file name is joined.
    BOOL ResolveTemplateImage(CObjGraphic* picture, STemplateContext* context);

protected:
    // Reads the count of a list record and checks it against the bytes left.
    static DWORD ReadObjectCount(CArchive& ar, DWORD minBytesPerEntry);
    // The object for a type code read from an archive; an archive error for
    // a code that no kind answers (records have no length to skip).
    CObjBase* CreateForLoad(CArchive& ar, WORD type);

    std::vector<std::unique_ptr<CObjBase>> m_objects;
    CTextTable* m_ownerContext = nullptr;
    int m_faceAngle = 0;
};

// Scales every object from one rectangle's size to another's; keep-aspect is
// switched off everywhere when the two percentages differ.
void ScaleObjectsToRect(CDMObjArray& list, const RECT& oldRect, const RECT& newRect);

// The smallest common record (type, header, rotor, empty name): list counts
// are checked against it before anything is read.
constexpr DWORD kMinObjectRecordBytes = 2 + 36 + 56 + 1;
// Groups nest; a deeper nesting than this in an archive is refused.
constexpr int kMaxGroupDepth = 64;
