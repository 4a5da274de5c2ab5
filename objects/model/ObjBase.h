#pragma once
// The base of every drawable object (type codes 101-114): an object id, the
// 36-byte attribute header stored raw in every record, the rotated rectangle,
// a name, the merge-column binding and transient editing state, and the
// virtual operations through which lists, drawers, tools, panes and the
// document handle objects without knowing their kind.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "merge/LinkType.h"
#include "objects/model/UIConnect.h"
#include "objects/shapes/RectRotor.h"
#include "platform/archive/Object.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CArchive;
class CDC;
class CRgn;
class CObjParaBase;
class CMenuModel;
class CObjGroup;
struct SDrawContext;

// Type codes; the WORD at the start of the header and of every record.
enum : WORD {
    OBJ_GENERIC = 100,
    OBJ_LINE = 101,
    OBJ_RECT = 102,
    OBJ_ELLIPSE = 103,
    OBJ_BEZIER = 104,
    OBJ_TEXT = 105,
    OBJ_TEXTTRF = 106,
    OBJ_TEXTCIR = 107,
    OBJ_EDGE = 108,
    OBJ_GRAPHIC = 109,
    OBJ_GROUP = 110,
    OBJ_SHAPESMPL = 111,
    OBJ_TABLE = 112, // never created
    OBJ_QRCODE = 113,
    OBJ_BARCODE = 114,
};

// Lock flags (header offset 20).
enum : BYTE {
    LOCK_LOCKED = 0x01,
    LOCK_KEEPASPECT = 0x02,
};

// Shape flags (header offset 34).
enum : BYTE {
    SHAPE_CORNERMODE = 0x01, // the outline is the rotor's corners
    SHAPE_MIRRORH = 0x02,
    SHAPE_MIRRORV = 0x04,
    SHAPE_FREEFORM = 0x08, // corners moved independently
    SHAPE_ROTATED = 0x10,  // rotation applied
    SHAPE_CORNER_OR_FREE = SHAPE_CORNERMODE | SHAPE_FREEFORM,
    SHAPE_ANY = SHAPE_CORNERMODE | SHAPE_MIRRORH | SHAPE_MIRRORV | SHAPE_FREEFORM,
};

// Frame code: bit 15 clear names a frame picture, set names a mask.
constexpr WORD FRAME_MASK_BIT = 0x8000;

// The attribute header exactly as it is stored (little-endian).
struct ObjHeader {
    WORD type;
    WORD reserved1;
    RECT rect;
    BYTE lockFlags;
    BYTE reserved2;
    int16_t angle;
    COLORREF color1; // foreground: line or text colour
    COLORREF color2; // background or fill colour
    WORD frameCode;
    BYTE shapeFlags;
    BYTE reserved3;
};
static_assert(sizeof(ObjHeader) == 36, "the attribute header is 36 bytes");
static_assert(offsetof(ObjHeader, rect) == 4 && offsetof(ObjHeader, lockFlags) == 20 &&
                  offsetof(ObjHeader, angle) == 22 && offsetof(ObjHeader, color1) == 24 &&
                  offsetof(ObjHeader, frameCode) == 32 && offsetof(ObjHeader, shapeFlags) == 34,
              "attribute header layout");

// Handle ids shared by every kind.
enum : int {
    HANDLE_TOPLEFT = 0,
    HANDLE_TOPRIGHT = 1,
    HANDLE_BOTTOMLEFT = 2,
    HANDLE_BOTTOMRIGHT = 3,
    HANDLE_LEFT = 4,
    HANDLE_RIGHT = 5,
    HANDLE_TOP = 6,
    HANDLE_BOTTOM = 7,
    HANDLE_ROTATE_TOPLEFT = 8,
    HANDLE_ROTATE_TOPRIGHT = 9,
    HANDLE_ROTATE_BOTTOMLEFT = 10,
    HANDLE_ROTATE_BOTTOMRIGHT = 11,
    HANDLE_POINT = 12,
};
constexpr int kMaxHandles = 12;
// Distance of the rotation handles outside the frame, in device pixels.
constexpr int kRotateRingPixels = 14;

// Kind name of a type code 100-114, as lists and messages show it; "" for
// any other code.
const char* GetObjKindName(int type);

class CObjBase : public CObject {
    DECLARE_DYNCREATE(CObjBase)
public:
    explicit CObjBase(uint32_t id = 0, WORD type = OBJ_GENERIC);
    CObjBase(const CObjBase& source);
    CObjBase& operator=(const CObjBase&) = delete;
    ~CObjBase() override;

    // --- the id counter -----------------------------------------------------
    // Ids come from one program-wide counter that starts at 1 and only grows.
    // Ids read from files move it past them, so that no new object can take
    // an id that a loaded one already has.
    static uint32_t PeekNextId();
    static void NoteLoadedId(uint32_t id);

    // --- virtual operations, in the order of the original table -----------
    // The class library's entry is not used: objects go through SerializeRecord.
    void Serialize(CArchive& ar) override;
    virtual void ResetAttributes();
    // The common record: type (stored only), optional id, header, rotor, name,
    // and from schema 128 the link column.
    virtual void SerializeRecord(CArchive& ar, BOOL withId);
    // The record without id followed by a second link column.
    virtual void SerializeUpdate(CArchive& ar);
    virtual void DrawTrackerXor(CDC* dc);
    // Inside the header rectangle, right and bottom edges excluded.
    virtual BOOL HitTest(CDC* dc, POINT pt);
    virtual int GetShapeHandles(POINT* points, int* ids, CDC* dc);
    virtual RECT* GetBounds(RECT* out);
    virtual int GetFrameHandles(POINT* points, int* ids, CDC* dc);
    virtual int GetRotateHandles(POINT* points, int* ids, CDC* dc);
    virtual void AppendDebugInfo(std::string& text);
    virtual void Draw(CDC* dc, CRgn* clip, const POINT* offset);
    virtual void DrawHandles(CDC* dc);
    virtual std::unique_ptr<CObjParaBase> CreatePara();
    virtual std::unique_ptr<CObjParaBase> CreateParaForEdit();
    virtual void Lock();
    virtual void Unlock();
    virtual void SetKeepAspect(BOOL on);
    virtual void ClearKeepAspect();
    virtual void OffsetBy(POINT delta);
    // Both return the rotor's recomputed bounds. A zero denominator changes
    // nothing and returns the bounds as they are.
    virtual RECT ScaleBy(SIZE num, SIZE den);
    virtual RECT ScaleAboutCenter(SIZE num, SIZE den);
    virtual void SetTrackState(int state, CDC* dc);
    virtual int GetTrackState() const;
    virtual WORD GetLineWidth() const;
    virtual void SetRect(const RECT& r);
    virtual void UpdateRenderFlag();
    virtual int PrepareContextMenu(CMenuModel* menu);
    virtual BOOL CanRotateTo(int angle);
    // angle %= 360 keeping the dividend's sign; answers CanRotateTo for it.
    virtual BOOL NormalizeAngle(int& angle);
    virtual BYTE TestAndClearChanged();
    virtual BOOL IsLinkable() const;
    virtual BOOL IsResizable() const;
    // A group's children are searched on every lookup by id, so telling a
    // group apart must not cost a dynamic cast per object.
    virtual CObjGroup* GroupOrNull() { return nullptr; }

    // --- identity -------------------------------------------------------------
    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    WORD GetType() const { return m_header.type; }
    static BOOL IsValidType(int type) { return type >= OBJ_LINE && type <= OBJ_BARCODE; }
    // Used by the text kinds' Assign: everything but the id.
    void AssignBase(const CObjBase& source);

    // --- attributes -------------------------------------------------------------
    const ObjHeader& GetHeader() const { return m_header; }
    void SetHeader(const ObjHeader& header) { m_header = header; }
    CRect GetRect() const { return CRect(m_header.rect); }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    COLORREF GetForeColor() const { return m_header.color1; }
    COLORREF GetBackColor() const { return m_header.color2; }
    void SetForeColor(COLORREF c) { m_header.color1 = c; }
    void SetBackColor(COLORREF c) { m_header.color2 = c; }
    int GetAngle() const { return m_header.angle; }
    // Folds once into 0..359 for angles -360..719 and stores the result; the
    // rotor is not touched.
    int SetAngle(int angle);
    BOOL IsLocked() const { return (m_header.lockFlags & LOCK_LOCKED) != 0; }
    BOOL IsKeepAspect() const { return (m_header.lockFlags & LOCK_KEEPASPECT) != 0; }
    double GetAspectRatio() const { return m_aspectRatio; }
    BYTE GetShapeFlags() const { return m_header.shapeFlags; }
    void SetCornerMode(BOOL on);
    void SetRotationApplied(BOOL on);
    void ClearTransformFlags() { m_header.shapeFlags = 0; }
    WORD GetFramePicture() const;
    WORD GetMaskNumber() const;
    void SetFrameCode(WORD code) { m_header.frameCode = code; }

    CRectRotor& GetRotor() { return m_rotor; }
    const CRectRotor& GetRotor() const { return m_rotor; }
    void SetRotateCenter(POINT p) { m_rotor.SetCenter(p); }
    void SetRotorCorner(int index, POINT p) { m_rotor.SetCorner(index, p); }

    CLinkType& GetLink() { return m_link; }
    const CLinkType& GetLink() const { return m_link; }

    int GetFaceAngle() const { return m_faceAngle; }
    void SetFaceAngle(int angle) { m_faceAngle = angle; }
    SDrawContext* GetDrawContext() const { return m_drawContext; }
    void SetDrawContext(SDrawContext* context) { m_drawContext = context; }
    void SetChanged(BYTE changed = 1) { m_changed = changed; }
    BYTE GetXorShown() const { return m_xorShown; }

    void SetUIWindow(CWnd* window) { m_ui.SetUIWindow(window); }
    CWnd* GetUIWindow() const { return m_ui.GetUIWindow(); }

    // --- drawing and feedback ---------------------------------------------------
    // The program-wide feedback switch (XOR outlines, handle marks); starts on.
    // Returns the previous value.
    static BOOL EnableTracking(BOOL on);
    static BOOL IsTrackingEnabled();
    void DrawWithFrame(CDC* dc, CRgn* clip, const POINT* offset);
    void DrawHandleMarks(CDC* dc);
    // Menu 277's object pop-up without the template command; FALSE when the
    // menu resource is missing.
    BOOL LoadContextMenu(CMenuModel* menu);

    // The rotate-handle ring distance in logical units of the DC (14 without one).
    static int RingDistance(CDC* dc);

    // A handle mark's square around a handle point: 4 device pixels to each
    // side, the rotate handles' too; in logical units.
    static RECT GetHandleRect(CDC* dc, POINT pt, int id);
    // One handle mark: a square, or a small circle for the rotate handles.
    static void DrawHandleMark(CDC* dc, POINT pt, int id);

protected:
    // The handles the marks show: the frame's when free-form, else the kind's.
    int CollectHandles(POINT* points, int* ids, CDC* dc);
    // Steps 1-3 of the scaling: the header rectangle scaled about the origin
    // with a minimum side of 2. False for a zero denominator.
    bool ScaledRect(SIZE num, SIZE den, RECT* out) const;

    uint32_t m_id = 0;
    ObjHeader m_header{};
    CRectRotor m_rotor;
    std::string m_name;
    int m_faceAngle = 0;
    double m_aspectRatio = 0.0;
    SDrawContext* m_drawContext = nullptr;
    BYTE m_xorShown = 0;
    int m_trackState = 0;
    BYTE m_changed = 0;
    CUIConnectT<CWnd> m_ui;
    CLinkType m_link;
};
