#pragma once
// One object list per label face (CDMObjSet, with the label number as its
// set id) and the manager that owns all sets of a document with the per-set
// face-angle and label-size tables.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/model/ObjArray.h"
#include "objects/model/SelectedObjIDList.h"

class CFormField;

class CDMObjSet : public CDMObjArray {
public:
    CDMObjSet(WORD setId, CTextTable* mergeContext);
    ~CDMObjSet() override;

    WORD GetSetId() const { return m_setId; }
    // Storing writes the set id as a DWORD before the list; loading reads only
    // the list (the manager has read the id).
    void Serialize(CArchive& ar, BOOL withId) override;
    // As the list's, except that a second background is deleted, not added.
    void AddObjects(CDMObjArray& other, CObjBase* parent) override;

private:
    WORD m_setId;
};

// Set ids index these tables directly.
constexpr int kMaxSetIds = 256;

class CSurfaceInfo {
public:
    CSurfaceInfo();
    virtual ~CSurfaceInfo();
    DWORD faceAngle[kMaxSetIds];
    struct LabelSize {
        int32_t width;
        int32_t height;
    } labelSize[kMaxSetIds];
};

class CDMObjSetMgr : public IObjectLookup {
public:
    CDMObjSetMgr();
    virtual ~CDMObjSetMgr();
    CDMObjSetMgr(const CDMObjSetMgr&) = delete;
    CDMObjSetMgr& operator=(const CDMObjSetMgr&) = delete;

    void SetFormFieldContext(CFormField* context) { m_formFields = context; }
    CFormField* GetFormFieldContext() const { return m_formFields; }
    void SetMergeContext(CTextTable* context) { m_merge = context; }
    CTextTable* GetMergeContext() const { return m_merge; }

    // Null when a set with the id exists or the id is outside 0..255.
    CDMObjSet* AddSet(int id);
    CDMObjSet* FindSet(int id) const;
    void DeleteSet(CDMObjSet* set);
    void DeleteSetById(int id);
    void DeleteAllSets();
    void RemoveAll() { DeleteAllSets(); }
    int GetSetCount() const { return static_cast<int>(m_sets.size()); }
    CDMObjSet* GetSetAt(int index) const;

    BOOL HasObjects(int id) const;
    CObjBase* FindObjectById(uint32_t id) const;
    CObjBase* FindObjectByName(const std::string& name) const;
    int CountOfType(WORD type) const;
    BOOL HasMaskedObject() const;

    // Ids outside 0..255 read as 0 and are not written.
    int GetSetAngle(int id) const;
    void SetSetAngle(int id, int angle);
    SIZE GetSetPair(int id) const;
    void SetSetPair(int id, int width, int height);

    // Schemas 97-111 are refused after message 910 with a user exception; a
    // set id outside 0..255 or one that occurs twice ends the load with an
    // archive error.
    void Serialize(CArchive& ar, BOOL withId);

    // IObjectLookup
    CObjBase* LookupObject(uint32_t id) override { return FindObjectById(id); }

private:
    static bool ValidId(int id) { return id >= 0 && id < kMaxSetIds; }

    std::vector<std::unique_ptr<CDMObjSet>> m_sets;
    CFormField* m_formFields = nullptr;
    CTextTable* m_merge = nullptr;
    CSurfaceInfo m_surface;
};
