#pragma once
// The vector kinds: line (101), rectangle (102), ellipse (103), curve (104)
// and sample shape (111). Each keeps its record payload in memory in the
// stored layout; drawing, hit tests and handles build on these classes.
#include <memory>
#include <string>
#include <vector>

#include "objects/model/ObjBase.h"

struct LineData {
    POINT start;
    POINT end;
    WORD lineWidth;
    WORD lineType;
    WORD arrowFlag; // 1 when the line has arrow heads; not used for drawing
    WORD arrowKind; // 0 none, 1 head at the end point, 2 both ends
};
static_assert(sizeof(LineData) == 24);

struct RectData {
    BYTE reserved[16];
    WORD lineWidth;
    WORD lineType;
    WORD fillKind;
    BYTE oldRounded; // the rounded-corner flag of older records
    BYTE reserved2;
    WORD rounding; // corner rounding in percent, 0 = square
    BYTE reserved3[2];
};
static_assert(sizeof(RectData) == 28);

struct EllipseData {
    BYTE reserved[16];
    WORD lineWidth;
    WORD lineType;
    WORD fillKind;
    WORD reserved2;
};
static_assert(sizeof(EllipseData) == 24);

struct BezierData {
    POINT p[4];
    WORD lineWidth;
    WORD lineType;
};
static_assert(sizeof(BezierData) == 36);

struct ShapeSmplData {
    POINT ref1;
    POINT ref2;
    BYTE shapeNumber; // built-in shape minus 1, used when the path is empty
    BYTE reserved;
    WORD fillKind;
};
static_assert(sizeof(ShapeSmplData) == 20);

class CObjLine : public CObjBase {
    DECLARE_DYNCREATE(CObjLine)
public:
    explicit CObjLine(uint32_t id = 0);
    CObjLine(const CObjLine& source);
    void SerializeRecord(CArchive& ar, BOOL withId) override;
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    // The copy's bounds grown by the line width on every side.
    RECT* GetBounds(RECT* out) override;
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // The handle marks only, no frame.
    void DrawHandles(CDC* dc) override;
    void OffsetBy(POINT delta) override;
    RECT ScaleBy(SIZE num, SIZE den) override;
    WORD GetLineWidth() const override { return m_data.lineWidth; }
    LineData& Data() { return m_data; }
    const LineData& Data() const { return m_data; }

protected:
    LineData m_data{};
};

class CObjRect : public CObjBase {
    DECLARE_DYNCREATE(CObjRect)
public:
    explicit CObjRect(uint32_t id = 0);
    CObjRect(const CObjRect& source);
    void SerializeRecord(CArchive& ar, BOOL withId) override;
    // Filled: inside the turned outline; unfilled: near one of its edges.
    BOOL HitTest(CDC* dc, POINT pt) override;
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    // The copy's bounds grown by the line width on every side.
    RECT* GetBounds(RECT* out) override;
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    WORD GetLineWidth() const override { return m_data.lineWidth; }
    RectData& Data() { return m_data; }
    const RectData& Data() const { return m_data; }

protected:
    RectData m_data{};
};

class CObjEllipse : public CObjBase {
    DECLARE_DYNCREATE(CObjEllipse)
public:
    explicit CObjEllipse(uint32_t id = 0);
    CObjEllipse(const CObjEllipse& source);
    void SerializeRecord(CArchive& ar, BOOL withId) override;
    // On the outline of the circle of half the width, filled or not.
    BOOL HitTest(CDC* dc, POINT pt) override;
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    // The copy's bounds grown by the line width on every side.
    RECT* GetBounds(RECT* out) override;
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    WORD GetLineWidth() const override { return m_data.lineWidth; }
    EllipseData& Data() { return m_data; }
    const EllipseData& Data() const { return m_data; }

protected:
    EllipseData m_data{};
};

class CObjBezier : public CObjBase {
    DECLARE_DYNCREATE(CObjBezier)
public:
    explicit CObjBezier(uint32_t id = 0);
    CObjBezier(const CObjBezier& source);
    void SerializeRecord(CArchive& ar, BOOL withId) override;
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    // The copy's bounds grown by the line width on every side.
    RECT* GetBounds(RECT* out) override;
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // The handle marks and an open polyline through the control points.
    void DrawHandles(CDC* dc) override;
    void OffsetBy(POINT delta) override;
    RECT ScaleBy(SIZE num, SIZE den) override;
    WORD GetLineWidth() const override { return m_data.lineWidth; }
    BezierData& Data() { return m_data; }
    const BezierData& Data() const { return m_data; }

protected:
    BezierData m_data{};
};

class CObjShapeSmpl : public CObjBase {
    DECLARE_DYNCREATE(CObjShapeSmpl)
public:
    explicit CObjShapeSmpl(uint32_t id = 0);
    CObjShapeSmpl(const CObjShapeSmpl& source);
    void SerializeRecord(CArchive& ar, BOOL withId) override;
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    RECT* GetBounds(RECT* out) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    void OffsetBy(POINT delta) override;
    void UpdateRenderFlag() override;
    // The sample-shape drawer (objects/ShapeSmplDrawer).
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    // ScaleBy keeps the reference points; this scales them too.
    RECT ScaleShape(SIZE num, SIZE den);

    ShapeSmplData& Data() { return m_data; }
    const ShapeSmplData& Data() const { return m_data; }

    // The metafile path in its stored form (CP932 text as UTF-8, '\\',
    // relative to the application folder when inside it).
    const std::string& GetPath() const { return m_path; }
    // A native path; stored relative to the application folder when inside it.
    void SetPath(const std::string& nativePath);
    void SetStoredPath(const std::string& storedPath) { m_path = storedPath; }
    // The native path (joined onto the application folder when relative).
    std::string GetNativePath() const;

    // The application folder (native) that shape paths are relative to and
    // whose OBJFRM/MASK folder holds the built-in shapes. Empty until the
    // application sets it.
    static void SetAppFolder(const std::string& nativeFolder);
    static const std::string& GetAppFolder();

protected:
    ShapeSmplData m_data{};
    std::string m_path;
};
