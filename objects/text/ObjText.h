#pragma once
// The text kinds: plain text (105), effect text (106: bent by a transform,
// with shadow or 3-D decoration) and text on a circle (107). Their records
// and data live here; layout, drawing and the transforms build on them.
#include <memory>
#include <string>

#include "objects/effects/Text3D.h"
#include "objects/effects/TextOutline.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/model/ObjBase.h"

// The text payload as stored.
struct TextData {
    POINT anchor;        // top-left of the text frame
    WORD fontSize;       // 0.1 pt
    int16_t charSpacing; // points
    int16_t lineSpacing; // points
    BYTE style;          // bits: 0 bold, 1 italic, 2 underline, 3 shadow, 4 edged
    BYTE vertical;
    BYTE align; // bits 0..3 along the line, 4..7 across the lines
    BYTE reserved;
    WORD reserved2;
    COLORREF shadowColor;
    COLORREF edgeColor;
    COLORREF underlineColor;
    BYTE reserved3;
    BYTE autoFit; // fit the font size to the frame while merge data are printed
    WORD evenSpread;
};
static_assert(sizeof(TextData) == 36);

// The effect text's transform block as stored.
struct TextTrfData {
    DWORD effectKind; // 0..26
    BYTE fillKind;    // 0 solid, 1 pattern, 2 gradation
    BYTE pattern;
    BYTE gradDirection;
    BYTE gradBothWays;
    BYTE decoration; // 0 none, 1 shadow, 2 3-D
    BYTE shadowKind; // 1..4
    int8_t dx;       // shadow dx, or the 3-D turn about x in hundredths
    int8_t dy;
    WORD depth;      // 0..100
    WORD angle3d;    // 0..359
    DWORD thickness; // low byte 0..100
    COLORREF shadowColor;
    DWORD option3d; // low byte
    BYTE outlineFlag;
    BYTE outlineWidth;
    BYTE reserved[2];
    COLORREF outlineColor;
};
static_assert(sizeof(TextTrfData) == 36);

// The circle text's own 16 bytes.
struct TextCirData {
    POINT centre;
    WORD radius;        // 0.1 mm
    int16_t startAngle; // compass degrees: 0 up, 90 right
    BYTE inside;        // non-zero: the text runs inside the circle
    BYTE reserved[3];
};
static_assert(sizeof(TextCirData) == 16);

extern const char* const kDefaultTextFace; // "ＭＳ ゴシック"

class CObjText : public CObjBase {
    DECLARE_DYNCREATE(CObjText)
public:
    explicit CObjText(uint32_t id = 0, WORD type = OBJ_TEXT);
    CObjText(const CObjText& source);

    void SerializeRecord(CArchive& ar, BOOL withId) override;
    void OffsetBy(POINT delta) override;
    RECT ScaleBy(SIZE num, SIZE den) override;
    void SetRect(const RECT& r) override;
    BOOL IsLinkable() const override;
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    RECT* GetBounds(RECT* out) override;
    // Through the text drawer; while merge data are drawn an auto-sized text
    // first fits its size to its frame (RefitAutoSize; the size stays).
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    virtual void Assign(const CObjText& other);

    // The text to show: the linked cell of the drawing's merge row while the
    // current merge table and the drawing are in link mode, else the text.
    std::string GetDisplayText() const;
    // Whether the measured text is smaller than the rectangle both ways.
    BOOL FitsFrame(CDC* dc, const RECT& rect);
    // The largest font size (10..3000, tenths of a point) at which the text
    // fits the rectangle; the object's own size is left as it was. Each
    // distinct fit is measured once (CTextFitCache).
    int FitFontSize(CDC* dc, const RECT& rect);
    // The size this text shows in the frame on that device: the fitted size
    // for an auto-sized plain text, else its own size (also without a device
    // or for a frame without area). Screen, paper and the panes all ask here.
    int GetAutoSize(CDC* dc, const RECT& frame);
    // Takes GetAutoSize for its own frame; TRUE when the size changed.
    BOOL RefitAutoSize(CDC* dc);

    // Longer than 800 CP932 bytes: cut at the last whole character.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    const std::string& GetFace() const { return m_face; }
    void SetFace(const std::string& face) { m_face = face; }
    const TextData& GetTextData(std::string* face = nullptr, std::string* text = nullptr) const;
    void SetTextData(const TextData& data, const std::string* face = nullptr,
                     const std::string* text = nullptr);
    TextData& Data() { return m_textData; }

protected:
    // The text record: the 36 bytes and the three strings.
    void SerializeText(CArchive& ar);

    TextData m_textData{};
    std::string m_text;
    std::string m_face;
};

class CObjTextTrf : public CObjText {
    DECLARE_DYNCREATE(CObjTextTrf)
public:
    explicit CObjTextTrf(uint32_t id = 0);
    CObjTextTrf(const CObjTextTrf& source);
    ~CObjTextTrf() override;

    void SerializeRecord(CArchive& ar, BOOL withId) override;
    BOOL HitTest(CDC* dc, POINT pt) override;
    RECT* GetBounds(RECT* out) override;
    BOOL IsLinkable() const override { return FALSE; }
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // Normalised; a new frame resizes the 3-D model and rebuilds the outline.
    void SetRect(const RECT& r) override;
    // Not the plain text's drawer: effect texts have their own.
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    void Assign(const CObjTextTrf& other);
    using CObjText::Assign;
    // Transform and 3-D model of the other text, copied through their records.
    void CopyEffects(const CObjTextTrf& other);

    TextTrfData& TrfData() { return m_trf; }
    const TextTrfData& TrfData() const { return m_trf; }
    CTextTransBase* GetTransform() const { return m_transform.get(); }
    void SetTransform(std::unique_ptr<CTextTransBase> transform);
    C3DText* Get3DRecord() const { return m_3d.get(); }
    // Takes the model and pushes the frame and the block's 3-D values into it.
    void Set3DRecord(std::unique_ptr<C3DText> model);
    // Rebuilds the model from the converted outline; none without a model.
    // An outline too large to extrude leaves the model empty.
    C3DText* Build3D();
    // With a 3-D model: the model's text.
    void AppendDebugInfo(std::string& text) override;

    // Setters of the transform block.
    void SetEffectKindValue(DWORD kind);
    void SetEffectKind(BYTE decoration);
    void SetEffectStyle(BYTE shadowKind);
    void SetEffectFlag(BYTE flag);
    void SetEffectOption(BYTE outline);
    void SetEffectX(int value);
    void SetEffectY(int value);
    void SetEffectDepth(int value);
    void SetEffectAngle(int value);
    void SetEffectAmount(int value);
    void SetEffectColor(COLORREF c) { m_trf.shadowColor = c; }
    BYTE IsOutlineDirty() const { return m_outlineDirty; }

    // The glyph outline of the display text, rebuilt when forced or when the
    // text changed; none for an empty text or when no outline can be made.
    CTextOutline* GetOutline(bool force = false);
    // Takes an outline made elsewhere as the cached one (it stands for the
    // text it names).
    void SetOutline(std::unique_ptr<CTextOutline> outline);

protected:
    TextTrfData m_trf{};
    std::unique_ptr<CTextOutline> m_outline;
    BYTE m_outlineDirty = 1;
    std::unique_ptr<CTextTransBase> m_transform;
    std::unique_ptr<C3DText> m_3d;
};

class CObjTextCir : public CObjText {
    DECLARE_DYNCREATE(CObjTextCir)
public:
    explicit CObjTextCir(uint32_t id = 0);
    CObjTextCir(const CObjTextCir& source);

    void SerializeRecord(CArchive& ar, BOOL withId) override;
    BOOL CanRotateTo(int) override { return FALSE; }
    BOOL IsLinkable() const override { return FALSE; }
    BOOL IsResizable() const override { return FALSE; }
    // No handles: the text is placed on its circle by its own tools.
    int GetShapeHandles(POINT*, int*, CDC*) override { return 0; }
    // The square of the outer circle.
    RECT* GetBounds(RECT* out) override;
    // Not the plain text's drawer: circle texts have their own.
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    // The outer and inner arcs with the radial lines joining them, and a
    // mark on each of their four ends.
    void DrawHandles(CDC* dc) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // The frame moves; the centre stays: radius and start angle follow.
    void OffsetBy(POINT delta) override;
    // The centre becomes the middle of a label of the numerator's size.
    RECT ScaleBy(SIZE num, SIZE den) override;
    void Assign(const CObjTextCir& other);
    using CObjText::Assign;

    // Radius = distance from the centre to the frame's top-left (65535 at most).
    void CalcRadius();
    // Start angle (compass degrees) of the frame's top-left about the centre;
    // 0 for a radius of 0.
    void CalcArcAngle();
    // (frame width + 1) / 2 pi: the radius whose circumference is the width.
    int GetRadiusFromWidth() const;
    // Moves the frame, keeping its size, so that its top-left lies on the
    // circle at the start angle.
    RECT* PlaceFrameOnArc(RECT* out);

    // The ring a circle text occupies: outer circle through the frame's
    // top-left, inner circle a frame height further in, spanning the frame
    // width along the outer circle.
    struct SArcGeometry {
        int radius = 0;
        int innerRadius = 0;
        int startAngle = 0; // compass degrees
        int span = 0;       // degrees, at least 1 (0 when the radius is 0)
        RECT outer{};       // squares of the two circles
        RECT inner{};
        POINT outerStart{}, outerEnd{}, innerStart{}, innerEnd{}, outerMiddle{};
    };
    // The frame's top-left, the frame's size and the centre.
    static void CalcArcGeometry(const RECT& frame, SIZE size, POINT centre, SArcGeometry* out);

    TextCirData& CirData() { return m_cir; }
    const TextCirData& CirData() const { return m_cir; }

protected:
    TextCirData m_cir{};
};
