#pragma once
// The background of a label face: fills or pictures the label's outline and
// embeds a complete picture object for picture backgrounds.
#include "objects/model/ObjBase.h"
#include "objects/pictures/ObjPicture.h"

// The background payload as stored.
struct EdgeData {
    WORD outline;   // a copy of the label outline's kind; 0xFFFF for none
    WORD lineWidth; // 0.1 mm
    BYTE kind;      // 0 colour, 1 picture tiled, 2 and 3 centred, 4+ nothing
    BYTE reserved;
    BYTE option; // option byte of the background drawer
    BYTE flags;
    BYTE innerHole; // the inner rectangle is cut out of the outline
    BYTE reserved2;
    WORD radius; // corner radius of the rounded outlines
    RECT inner;
    WORD margin; // added to the line width when the outline region is built
    BYTE scale;  // picture scale in percent
    BYTE reserved3;
};
static_assert(sizeof(EdgeData) == 32);

class CObjEdge : public CObjBase {
    DECLARE_DYNCREATE(CObjEdge)
public:
    explicit CObjEdge(uint32_t id = 0);
    CObjEdge(const CObjEdge& source);
    ~CObjEdge() override;

    void SerializeRecord(CArchive& ar, BOOL withId) override;
    WORD GetLineWidth() const override { return m_data.lineWidth; }
    BOOL CanRotateTo(int) override { return FALSE; }
    BOOL IsLinkable() const override { return FALSE; }
    // Inside the label outline (shape, rounded corners, hole); FALSE without a DC.
    BOOL HitTest(CDC* dc, POINT pt) override;
    // Four corner marks that cannot be dragged (id -1).
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    // Transposed when a turned face is drawn upright in an editing view.
    RECT* GetBounds(RECT* out) override;
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;

    EdgeData& Data() { return m_data; }
    const EdgeData& Data() const { return m_data; }
    CObjGraphic& GetPicture() { return m_picture; }
    const CObjGraphic& GetPicture() const { return m_picture; }
    BOOL HasPicture() const { return m_data.kind >= 1 && m_data.kind <= 3; }

protected:
    CObjGraphic m_picture;
    EdgeData m_data{};
};
