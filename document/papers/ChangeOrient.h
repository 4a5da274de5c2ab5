#pragma once
// Re-lays a label face's objects from one face angle to another: each object
// moves to the place it takes when the label turns by the difference and is
// turned itself by it. Used to draw turned faces upright on the sheet, to
// store undo images unturned, and to turn templates to a face.
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDMObjArray;
class CDMObjSet;
class CDMObjSetMgr;
class CObjBase;
class CVRNDoc;

class CChangeOrient {
public:
    CChangeOrient() = default;
    virtual ~CChangeOrient();

    // Takes the label's set; the label size from the document when both are
    // 0; without a target manager the set's face angle becomes the to-angle
    // (also when the set is missing). Null without a set, else RelayArray.
    CDMObjArray* Apply(CVRNDoc* doc);
    // With a target manager: a new set of the label there holding turned
    // clones (returned); else the objects are turned in place (the array).
    CDMObjArray* RelayArray(CDMObjArray& array);
    // One object; the clone made in the target array, or the object itself;
    // null when the two angles are the same.
    CObjBase* RelayObject(CObjBase* obj, CDMObjArray* target, BOOL placeAtOrigin);

    // The turned rectangle of b within a length l, for a difference d.
    static RECT TurnRect(const RECT& b, int length, int16_t d);

    // Filled directly by the users.
    CDMObjSetMgr* m_targetManager = nullptr;
    int m_label = -1; // -1: none; objects are then not tested against a work area
    int m_fromAngle = 0;
    int m_toAngle = 0;
    int m_width = 0; // of the label unturned, 0.1 mm
    int m_height = 0;
    CVRNDoc* m_doc = nullptr;

private:
    int16_t Difference() const { return static_cast<int16_t>(m_toAngle - m_fromAngle); }
    BOOL CheckInLabel(class CObjParaBase* para) const;
    CObjBase* RelayCircleText(CObjBase* obj, CDMObjArray* target);
    CObjBase* RelayGroup(CObjBase* obj, CDMObjArray* target);
    CObjBase* RelayBackground(CObjBase* obj, CDMObjArray* target);
    CObjBase* RelayOther(CObjBase* obj, CDMObjArray* target, BOOL placeAtOrigin);
};
