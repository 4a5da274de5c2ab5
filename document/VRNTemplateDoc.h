#pragma once
// One label's design apart from any sheet: its outline and its objects. The
// template file (".qvt": header, outline, objects with pictures by file
// reference) and the template image (no header, pictures embedded, an
// optional trailer) that the clipboard and the sheet view carry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/LabelObj.h"
#include "document/VRNDoc.h"
#include "objects/model/ObjArray.h"
#include "platform/ui/docview/Document.h"

class CBitmap;
class CDC;
class CFormField;
class CTextTable;

// The header every template file is written with.
const VRNFileHeader& GetTemplateHeaderTemplate();

class CVRNTemplateDoc : public CDocument {
    DECLARE_DYNCREATE(CVRNTemplateDoc)
public:
    CVRNTemplateDoc() : CVRNTemplateDoc(1, nullptr, nullptr) {}
    CVRNTemplateDoc(int fileForm, CTextTable* mergeTable, CFormField* formFields);
    ~CVRNTemplateDoc() override;

    // File form: a wrong header shows 910 and ends the load with a user
    // exception. Image form: outline, objects with their bytes, trailer.
    void Serialize(CArchive& ar) override;
    BOOL OnOpenDocument(const std::string& path) override;
    // Through the atomic save; the saved message follows a save that
    // reached the disk.
    BOOL OnSaveDocument(const std::string& path) override;
    void DeleteContents() override;

    // A copy of the outline moved to the origin.
    void SetLabelShape(const CLabelObj* outline);
    CLabelObj* GetLabelShape() const { return m_outline.get(); }
    CRect GetShapeRect() const;
    void SerializeOutline(CArchive& ar);
    BOOL RenderThumbnail(CBitmap* bitmap, int cx, int cy, CDC* referenceDC);

    CDMObjArray& GetObjects() { return m_objects; }
    // The template borrows objects without owning them (the clipboard copy),
    // and lets them go again.
    void BorrowObjects(CDMObjArray& objects);
    void ReleaseBorrowed();
    // Hands the objects over (placement): the template ends empty.
    void ReleaseObjectsTo(CDMObjArray& target);
    // The header this template's last read of a file left behind.
    const VRNFileHeader& GetReadHeader() const { return m_readHeader; }

    int m_faceAngle = 0;
    WORD m_trailerMode = 0;
    int m_quiet = 1;
    int m_fileForm = 1;

private:
    void SerializeTrailer(CArchive& ar);

    CDMObjArray m_objects;
    std::unique_ptr<CLabelObj> m_outline;
    CDMObjArray* m_borrowedFrom = nullptr;
    // The lender's order: the template puts a background first, the lender
    // gets its objects back as they were.
    std::vector<CObjBase*> m_borrowedOrder;
    // The trailer of an opened file that nobody asked to read: written back
    // unchanged when the template is saved again, so that its mode and face
    // angle survive a round trip through the program.
    std::vector<BYTE> m_keptTrailer;
    bool m_keepTrailer = false;
    VRNFileHeader m_readHeader{};
};
