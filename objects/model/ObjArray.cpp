/*
 * Owns an ordered list of drawing objects, from the bottom at index 0 to the top at the end, and
 * makes, searches, reorders, scales and archives them. Creation and cloning go through one table
 * indexed by type code, which RegisterObjectKind can extend. Groups hold lists of the same class,
 * so many searches recurse into them, while look-ups by index stay on one level. Loading reads a
 * count and then the records, each with a type code that must fit its object; a mismatch ends in
 * an archive exception.
 */
#include "objects/model/ObjArray.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "objects/model/ObjBase.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjRecord.h"
#include "objects/model/ObjVisitor.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"

namespace {

// A null create marks a kind that is not available, a null clone one that cannot be copied.
struct KindEntry {
    ObjectCreator create = nullptr;
    ObjectCloner clone = nullptr;
};

template <class T> std::unique_ptr<CObjBase> CreatePlain(CTextTable*) {
    return std::make_unique<T>();
}

template <class T> std::unique_ptr<CObjBase> CreateWithContext(CTextTable* context) {
    return std::make_unique<T>(0, context);
}

// Exactly this class: a derived kind has its own code and its own copier.
template <class T> std::unique_ptr<CObjBase> CloneAs(const CObjBase& source) {
    // Copying a derived object as T would slice off its own part, so anything but an exact match
    // is refused.
    if (typeid(source) != typeid(T)) return nullptr;
    return std::make_unique<T>(static_cast<const T&>(source));
}

using KindTable = std::array<KindEntry, OBJ_BARCODE - OBJ_LINE + 1>;

KindTable& Kinds() {
    // Built on the first call, so a registration during static initialisation finds a ready table.
    static KindTable table = [] {
        KindTable t{};
        // The index is the type code minus OBJ_LINE; slots left out keep null functions.
        t[OBJ_LINE - OBJ_LINE] = {CreatePlain<CObjLine>, CloneAs<CObjLine>};
        t[OBJ_RECT - OBJ_LINE] = {CreatePlain<CObjRect>, CloneAs<CObjRect>};
        t[OBJ_ELLIPSE - OBJ_LINE] = {CreatePlain<CObjEllipse>, CloneAs<CObjEllipse>};
        t[OBJ_BEZIER - OBJ_LINE] = {CreatePlain<CObjBezier>, CloneAs<CObjBezier>};
        t[OBJ_TEXT - OBJ_LINE] = {CreatePlain<CObjText>, CloneAs<CObjText>};
        t[OBJ_TEXTTRF - OBJ_LINE] = {CreatePlain<CObjTextTrf>, CloneAs<CObjTextTrf>};
        t[OBJ_TEXTCIR - OBJ_LINE] = {CreatePlain<CObjTextCir>, CloneAs<CObjTextCir>};
        t[OBJ_EDGE - OBJ_LINE] = {CreatePlain<CObjEdge>, CloneAs<CObjEdge>};
        t[OBJ_GRAPHIC - OBJ_LINE] = {CreateWithContext<CObjGraphic>, CloneAs<CObjGraphic>};
        t[OBJ_GROUP - OBJ_LINE] = {CreateWithContext<CObjGroup>, CloneAs<CObjGroup>};
        t[OBJ_SHAPESMPL - OBJ_LINE] = {CreatePlain<CObjShapeSmpl>, CloneAs<CObjShapeSmpl>};
        // 112 (table) is a name only; 113 and 114 come by registration.
        return t;
    }();
    return table;
}

const KindEntry* FindKind(WORD type) {
    if (type < OBJ_LINE || type > OBJ_BARCODE || type == OBJ_TABLE) return nullptr;
    const KindEntry& e = Kinds()[type - OBJ_LINE];
    return e.create ? &e : nullptr;
}

CObjGroup* AsGroup(CObjBase* obj) {
    return obj ? obj->GroupOrNull() : nullptr;
}

// Nesting of list records being read on this thread: groups hold lists.
thread_local int t_loadDepth = 0;

struct LoadDepthGuard {
    LoadDepthGuard() {
        if (++t_loadDepth > kMaxGroupDepth) {
            // A constructor that throws gets no destructor call, so the count is taken back here.
            --t_loadDepth;
            AfxThrowArchiveException(CArchiveException::badFormat);
        }
    }
    ~LoadDepthGuard() { --t_loadDepth; }
    LoadDepthGuard(const LoadDepthGuard&) = delete;
    LoadDepthGuard& operator=(const LoadDepthGuard&) = delete;
};

// A record whose header names another kind than the type word it was created
// by would make every later type test lie about the object's class.
void CheckLoadedType(const CObjBase* obj, WORD type) {
    if (obj->GetType() != type) AfxThrowArchiveException(CArchiveException::badFormat);
}

} // namespace

// Codes outside the table and OBJ_TABLE are ignored silently; a second registration replaces the
// first, built-in kinds included.
void RegisterObjectKind(WORD type, ObjectCreator create, ObjectCloner clone) {
    if (type < OBJ_LINE || type > OBJ_BARCODE || type == OBJ_TABLE) return;
    Kinds()[type - OBJ_LINE] = {create, clone};
}

BOOL IsObjectKindRegistered(WORD type) {
    return FindKind(type) != nullptr;
}

// --- construction -------------------------------------------------------------------

CDMObjArray::CDMObjArray(CTextTable* ownerContext) : m_ownerContext(ownerContext) {}

CDMObjArray::~CDMObjArray() {
    DeleteAll();
}

// --- factory and copies ----------------------------------------------------------------

CObjBase* CDMObjArray::CreateObject(WORD type, CObjBase* parent) {
    const KindEntry* kind = FindKind(type);
    if (!kind) return nullptr;
    std::unique_ptr<CObjBase> obj = kind->create(m_ownerContext);
    if (!obj) return nullptr;
    return AddObject(std::move(obj), parent);
}

// The copy goes into this list, not into the source's group. Null means that the kind has no
// copier or the source is not exactly the registered class.
CObjBase* CDMObjArray::CloneObject(const CObjBase& source) {
    const KindEntry* kind = FindKind(source.GetType());
    if (!kind || !kind->clone) return nullptr;
    std::unique_ptr<CObjBase> copy = kind->clone(source);
    if (!copy) return nullptr;
    return AddObject(std::move(copy), nullptr);
}

// Adds to what the list already holds. Objects that cannot be cloned are left out, and copying
// from itself is refused because the list would grow while being walked.
void CDMObjArray::CopyFrom(const CDMObjArray& other) {
    if (&other == this) return;
    for (const auto& obj : other.m_objects)
        if (obj) CloneObject(*obj);
}

// A null parent means this list, otherwise the object goes into the group. For a parent that is no
// group null comes back, and obj is destroyed with the argument.
CObjBase* CDMObjArray::AddObject(std::unique_ptr<CObjBase> obj, CObjBase* parent) {
    if (!obj) return nullptr;
    CObjBase* raw = obj.get();
    if (!parent) {
        // Edges go to the bottom, below everything added so far.
        if (raw->GetType() == OBJ_EDGE)
            m_objects.insert(m_objects.begin(), std::move(obj));
        else
            m_objects.push_back(std::move(obj));
        return raw;
    }
    if (CObjGroup* group = AsGroup(parent)) {
        group->AddChild(std::move(obj));
        return raw;
    }
    return nullptr;
}

void CDMObjArray::AddObjects(CDMObjArray& other, CObjBase* parent) {
    if (&other == this) return;
    std::vector<std::unique_ptr<CObjBase>> moving = other.RemoveAll();
    for (auto& obj : moving)
        if (obj) AddObject(std::move(obj), parent);
}

// --- look-up --------------------------------------------------------------------------------

CObjBase* CDMObjArray::GetObjAt(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_objects[index].get();
}

int CDMObjArray::IndexOf(const CObjBase* obj) const {
    if (!obj) return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (m_objects[i].get() == obj) return i;
    return -1;
}

// Depth first: an object is tested before its children, and those before the next object. The
// first hit wins.
CObjBase* CDMObjArray::FindById(uint32_t id) const {
    for (const auto& obj : m_objects) {
        if (!obj) continue;
        if (obj->GetId() == id) return obj.get();
        if (CObjGroup* group = AsGroup(obj.get()))
            if (CObjBase* found = group->GetChildren().FindById(id)) return found;
    }
    return nullptr;
}

CObjBase* CDMObjArray::FindByName(const std::string& name) const {
    for (const auto& obj : m_objects) {
        if (!obj) continue;
        if (AsciiEqualNoCase(obj->GetName(), name)) return obj.get();
        if (CObjGroup* group = AsGroup(obj.get()))
            if (CObjBase* found = group->GetChildren().FindByName(name)) return found;
    }
    return nullptr;
}

// Finds the list that holds obj directly. For an object in a group inside a group that is the
// inner group's list, not this one.
CDMObjArray* CDMObjArray::FindOwnerArray(const CObjBase* obj) {
    if (!obj) return nullptr;
    if (IndexOf(obj) >= 0) return this;
    for (const auto& e : m_objects)
        if (CObjGroup* group = AsGroup(e.get()))
            if (CDMObjArray* owner = group->GetChildren().FindOwnerArray(obj)) return owner;
    return nullptr;
}

// Groups count themselves and their content: a group of two rectangles gives 2 for OBJ_RECT and 1
// for OBJ_GROUP.
int CDMObjArray::CountOfType(WORD type) const {
    int count = 0;
    for (const auto& obj : m_objects) {
        if (!obj) continue;
        if (obj->GetType() == type) ++count;
        if (CObjGroup* group = AsGroup(obj.get())) count += group->GetChildren().CountOfType(type);
    }
    return count;
}

BOOL CDMObjArray::HasMaskedObject() const {
    for (const auto& obj : m_objects) {
        if (!obj) continue;
        if (obj->GetMaskNumber() != 0) return TRUE;
        if (CObjGroup* group = AsGroup(obj.get()); group && group->GetChildren().HasMaskedObject())
            return TRUE;
    }
    return FALSE;
}

// index is input and output. It is left on the object found, so a caller must add 1 before asking
// for the next: in line, rectangle, rectangle a search for rectangles from 0 stops at 1, and from
// 1 it stops there again. Without a hit it ends at GetSize().
CObjBase* CDMObjArray::FindNextOfType(WORD type, int& index) const {
    if (index < 0) index = 0;
    for (; index < GetSize(); ++index)
        if (m_objects[index] && m_objects[index]->GetType() == type) return m_objects[index].get();
    index = GetSize();
    return nullptr;
}

// This level only, unlike CountOfType: locked children of a group are not counted.
int CDMObjArray::CountLocked() const {
    int count = 0;
    for (const auto& obj : m_objects)
        if (obj && obj->IsLocked()) ++count;
    return count;
}

CObjBase* CDMObjArray::GetNextObj(const CObjBase* obj) const {
    if (m_objects.empty()) return nullptr;
    const int i = IndexOf(obj);
    if (i < 0) return nullptr;
    // Wraps round: after index 2 of 3 comes (2 + 1) % 3 = 0.
    return m_objects[(i + 1) % GetSize()].get();
}

CObjBase* CDMObjArray::GetPrevObj(CObjBase* obj) const {
    // With nothing to step to, obj itself comes back, whether or not it is in the list.
    if (GetSize() <= 1) return obj;
    const int i = IndexOf(obj);
    if (i < 0) return nullptr;
    return m_objects[i == 0 ? GetSize() - 1 : i - 1].get();
}

// Walks this level only, from the bottom or from the top, and returns the first object the visitor
// accepts. The size is read again on each step because a visitor may remove objects.
CObjBase* CDMObjArray::FindFirst(CDMObjVisitor& visitor, BOOL forward) const {
    const int n = GetSize();
    for (int k = 0; k < n && k < GetSize(); ++k) {
        const int i = forward ? k : GetSize() - 1 - k;
        CObjBase* obj = GetObjAt(i);
        if (obj && visitor.Visit(obj)) return obj;
    }
    return nullptr;
}

// Children are visited before their group. A TRUE inside a group ends the walk of that group's
// list only; the walk here ends when Visit returns TRUE for one of its own entries. Objects that
// are not groups get this list's face angle before their visit.
BOOL CDMObjArray::Accept(CDMObjVisitor& visitor) {
    // Indices are re-checked on every step: a visitor may change the list.
    for (int i = 0; i < GetSize(); ++i) {
        CObjBase* obj = m_objects[i].get();
        if (!obj) continue;
        if (CObjGroup* group = AsGroup(obj))
            group->GetChildren().Accept(visitor);
        else
            obj->SetFaceAngle(m_faceAngle);
        if (visitor.Visit(obj)) return TRUE;
    }
    return FALSE;
}

// --- z-order ------------------------------------------------------------------------------------

CObjBase* CDMObjArray::MoveToBottom(CObjBase* obj) {
    const int i = IndexOf(obj);
    // Null here means that nothing moved: obj is unknown or already at the bottom.
    if (i <= 0) return nullptr;
    // Brings entry i to the front and keeps the order of the rest: A B C D with i = 2 becomes C A
    // B D.
    std::rotate(m_objects.begin(), m_objects.begin() + i, m_objects.begin() + i + 1);
    return obj;
}

CObjBase* CDMObjArray::MoveToTop(CObjBase* obj) {
    const int i = IndexOf(obj);
    if (i < 0 || i >= GetSize() - 1) return nullptr;
    std::rotate(m_objects.begin() + i, m_objects.begin() + i + 1, m_objects.end());
    return obj;
}

CObjBase* CDMObjArray::MoveUp(CObjBase* obj) {
    const int i = IndexOf(obj);
    if (i < 0 || i >= GetSize() - 1) return nullptr;
    std::swap(m_objects[i], m_objects[i + 1]);
    return obj;
}

CObjBase* CDMObjArray::MoveDown(CObjBase* obj) {
    const int i = IndexOf(obj);
    if (i <= 0) return nullptr;
    std::swap(m_objects[i], m_objects[i - 1]);
    return obj;
}

// --- insertion and removal --------------------------------------------------------------------

CObjBase* CDMObjArray::InsertObjAt(int index, std::unique_ptr<CObjBase> obj) {
    if (!obj) return nullptr;
    CObjBase* raw = obj.get();
    // An index outside the list appends; GetSize() itself is the position behind the last object.
    if (index < 0 || index > GetSize()) index = GetSize();
    m_objects.insert(m_objects.begin() + index, std::move(obj));
    return raw;
}

// Puts obj beside anchor, which may sit inside a group. obj is passed by reference so that it
// stays with the caller when no place is found. With append set, an anchor not found puts it on
// top and a null anchor puts it at the bottom.
CObjBase* CDMObjArray::InsertObjectNear(CObjBase* anchor, std::unique_ptr<CObjBase>& obj,
                                        BOOL after, BOOL append) {
    if (!obj) return nullptr;
    CObjBase* raw = obj.get();
    // A group is not put into another group, so for one only anchors on this level count.
    const bool movingGroup = AsGroup(raw) != nullptr;
    if (anchor) {
        for (int i = 0; i < GetSize(); ++i) {
            CObjBase* e = m_objects[i].get();
            if (e == anchor) {
                m_objects.insert(m_objects.begin() + i + (after ? 1 : 0), std::move(obj));
                return raw;
            }
            CObjGroup* group = AsGroup(e);
            if (group && !movingGroup && group->InsertChildNear(anchor, obj, after)) return raw;
        }
    }
    if (!append) return nullptr;
    m_objects.push_back(std::move(obj));
    if (!anchor) MoveToBottom(raw);
    return raw;
}

void CDMObjArray::MoveObjectAfter(CObjBase* anchor, CObjBase* obj) {
    if (!obj) return;
    if (!anchor) {
        MoveToBottom(obj);
        return;
    }
    std::unique_ptr<CObjBase> owned = RemoveObject(obj);
    // Append is set so that obj, already taken out, is not lost when the anchor cannot be found,
    // as when anchor is obj itself; it then ends on top.
    if (owned) InsertObjectNear(anchor, owned, TRUE, TRUE);
}

// Hands ownership to the caller and searches groups as well. Null means that nothing was removed.
std::unique_ptr<CObjBase> CDMObjArray::RemoveObject(CObjBase* obj) {
    if (!obj) return nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CObjBase* e = m_objects[i].get();
        if (!e || !CObjBase::IsValidType(e->GetType())) continue;
        if (e == obj) {
            // Moved out before the erase, which would otherwise destroy the object with its slot.
            std::unique_ptr<CObjBase> owned = std::move(m_objects[i]);
            m_objects.erase(m_objects.begin() + i);
            return owned;
        }
        if (CObjGroup* group = AsGroup(e))
            if (std::unique_ptr<CObjBase> owned = group->RemoveChild(obj)) return owned;
    }
    return nullptr;
}

// Destroys obj if it is on this level; children of groups are not looked at. Pointers to it are
// dead afterwards.
void CDMObjArray::DeleteObject(CObjBase* obj) {
    if (!obj) return;
    std::erase_if(m_objects, [obj](const std::unique_ptr<CObjBase>& e) { return e.get() == obj; });
}

void CDMObjArray::DeleteAll() {
    // Last to first, as the objects were stacked.
    while (!m_objects.empty()) {
        // The object leaves the list before it is destroyed at the end of the loop body, so its
        // destructor meets a list without it.
        std::unique_ptr<CObjBase> last = std::move(m_objects.back());
        m_objects.pop_back();
    }
}

std::vector<std::unique_ptr<CObjBase>> CDMObjArray::RemoveAll() {
    std::vector<std::unique_ptr<CObjBase>> out;
    out.swap(m_objects);
    return out;
}

// --- geometry
// -------------------------------------------------------------------------------------

void CDMObjArray::OffsetObjects(POINT delta, CObjBase* only) {
    for (const auto& obj : m_objects)
        if (obj && (!only || obj.get() == only)) obj->OffsetBy(delta);
}

void CDMObjArray::ScaleAll(POINT num, POINT den) {
    for (const auto& obj : m_objects)
        if (obj) obj->ScaleBy(SIZE{num.x, num.y}, SIZE{den.x, den.y});
}

// UnionRect ignores an empty rectangle, so the zero start value adds no (0, 0) corner, and objects
// without width or height do not count. An empty list gives the zero rectangle.
RECT* CDMObjArray::GetBoundsUnion(RECT* out) const {
    *out = RECT{0, 0, 0, 0};
    for (const auto& obj : m_objects) {
        if (!obj) continue;
        RECT b;
        obj->GetBounds(&b);
        RECT united;
        ::UnionRect(&united, out, &b);
        *out = united;
    }
    return out;
}

void ScaleObjectsToRect(CDMObjArray& list, const RECT& oldRect, const RECT& newRect) {
    const int32_t ow = oldRect.right - oldRect.left, oh = oldRect.bottom - oldRect.top;
    const int32_t nw = newRect.right - newRect.left, nh = newRect.bottom - newRect.top;
    // A rectangle without area gives no scale.
    if (ow == 0 || oh == 0) return;
    const double fx = static_cast<double>(nw) / ow * 100.0;
    const double fy = static_cast<double>(nh) / oh * 100.0;
    // Whole percents decide whether the shape changes: 200 to 201 wide is 100.5 and counts as 100,
    // so with an unchanged height the aspect flag stays. The scaling below still gets the exact
    // sizes.
    const auto px = static_cast<int64_t>(fx), py = static_cast<int64_t>(fy);
    if (px != py)
        for (int i = 0; i < list.GetSize(); ++i)
            if (CObjBase* obj = list.GetObjAt(i)) obj->SetKeepAspect(FALSE);
    list.ScaleAll(POINT{nw, nh}, POINT{ow, oh});
}

// --- archive variants
// --------------------------------------------------------------------------------

DWORD CDMObjArray::ReadObjectCount(CArchive& ar, DWORD minBytesPerEntry) {
    // minBytesPerEntry must not be 0. Dividing the remaining bytes, rather than multiplying the
    // count, cannot overflow: 100 bytes left at 10 each allow a count of 10 and refuse 11.
    DWORD count = 0;
    ar >> count;
    // A count that the rest of the archive cannot hold is refused before
    // anything is created for it.
    if (count > ar.GetBytesRemaining() / minBytesPerEntry)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return count;
}

CObjBase* CDMObjArray::CreateForLoad(CArchive& ar, WORD type) {
    // QR codes and barcodes came with schema 128 and read nothing from older
    // archives: such a record in an older archive could not be stepped over.
    if ((type == OBJ_QRCODE || type == OBJ_BARCODE) && RecordSchema(ar) < kSchemaLinks)
        AfxThrowArchiveException(CArchiveException::badClass);
    // Records carry no length: an unknown kind cannot be stepped over, so the
    // load ends here instead of reading on at the wrong place.
    CObjBase* obj = CreateObject(type, nullptr);
    // The throw does not return, so callers get a valid pointer to an object already in the list.
    if (!obj) AfxThrowArchiveException(CArchiveException::badClass);
    return obj;
}

void CDMObjArray::Serialize(CArchive& ar, BOOL withId) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_objects.size());
        for (const auto& obj : m_objects)
            obj->SerializeRecord(ar, withId);
        return;
    }
    // Held for the whole load, so lists loaded inside it count as deeper. Nesting beyond the limit
    // throws before DeleteAll touches the objects.
    LoadDepthGuard depth;
    DeleteAll();
    const DWORD count = ReadObjectCount(ar, kMinObjectRecordBytes + (withId ? 4 : 0));
    for (DWORD i = 0; i < count; ++i) {
        WORD type = 0;
        ar >> type;
        // The type word is read here because it decides the class; SerializeRecord goes on behind
        // it.
        CObjBase* obj = CreateForLoad(ar, type);
        obj->SerializeRecord(ar, withId);
        CheckLoadedType(obj, type);
    }
}

// Each record has its id in front of the type word, so SerializeRecord is told to leave the id
// out.
void CDMObjArray::SerializeWithIds(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_objects.size());
        for (const auto& obj : m_objects) {
            ar << static_cast<DWORD>(obj->GetId());
            obj->SerializeRecord(ar, FALSE);
        }
        return;
    }
    LoadDepthGuard depth;
    DeleteAll();
    const DWORD count = ReadObjectCount(ar, kMinObjectRecordBytes + 4);
    for (DWORD i = 0; i < count; ++i) {
        DWORD id = 0;
        WORD type = 0;
        ar >> id >> type;
        CObjBase* obj = CreateForLoad(ar, type);
        obj->SetId(id);
        CObjBase::NoteLoadedId(id);
        obj->SerializeRecord(ar, FALSE);
        CheckLoadedType(obj, type);
    }
}

// Refreshes existing objects in place instead of rebuilding the list: there is no DeleteAll, and
// objects that the archive does not name are not read. FindById also reaches objects inside
// groups.
void CDMObjArray::SerializeUpdate(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_objects.size());
        for (const auto& obj : m_objects) {
            ar << static_cast<DWORD>(obj->GetId());
            obj->SerializeUpdate(ar);
        }
        return;
    }
    LoadDepthGuard depth;
    const DWORD count = ReadObjectCount(ar, kMinObjectRecordBytes + 4);
    for (DWORD i = 0; i < count; ++i) {
        DWORD id = 0;
        WORD type = 0;
        ar >> id >> type;
        // An entry names an object that must exist: its record cannot be
        // skipped, so a missing or different object ends the load.
        CObjBase* obj = FindById(id);
        if (!obj || obj->GetType() != type) AfxThrowArchiveException(CArchiveException::badIndex);
        obj->SerializeUpdate(ar);
        CheckLoadedType(obj, type);
    }
}

// Pictures take their own path, stored through SerializeBody and loaded through SerializeUpdate.
// Other kinds use plain records without ids.
void CDMObjArray::SerializeTemplate(CArchive& ar, STemplateContext* context) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_objects.size());
        for (const auto& obj : m_objects) {
            if (auto* picture = dynamic_cast<CObjGraphic*>(obj.get()))
                picture->SerializeBody(ar, TRUE, FALSE);
            else
                obj->SerializeRecord(ar, FALSE);
        }
        return;
    }
    LoadDepthGuard depth;
    DeleteAll();
    const DWORD count = ReadObjectCount(ar, kMinObjectRecordBytes);
    for (DWORD i = 0; i < count; ++i) {
        WORD type = 0;
        ar >> type;
        CObjBase* obj = CreateForLoad(ar, type);
        auto* picture = dynamic_cast<CObjGraphic*>(obj);
        if (!picture) {
            obj->SerializeRecord(ar, FALSE);
            CheckLoadedType(obj, type);
            continue;
        }
        picture->SerializeUpdate(ar);
        // Checked first, because obj is gone once a picture whose image cannot be resolved is
        // dropped. The loop counts records, not list positions, so dropping one does not disturb
        // it.
        CheckLoadedType(obj, type);
        if (!ResolveTemplateImage(picture, context)) DeleteObject(picture);
    }
}
