#pragma once
// Makes the glyph outline of a text: each character is drawn into a GDI path
// at the cell's top-left corner, and the path's straight segments are
// subdivided into one point per unit so that the transforms can bend them.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/TextOutline.h"

class CDC;

class CTextOutlineBuilder {
public:
    // On the desktop's DC (the screen).
    CTextOutlineBuilder();
    // On the given DC, or the desktop's when none is given.
    explicit CTextOutlineBuilder(CDC* dc);
    ~CTextOutlineBuilder();
    CTextOutlineBuilder(const CTextOutlineBuilder&) = delete;
    CTextOutlineBuilder& operator=(const CTextOutlineBuilder&) = delete;

    // The outline of a UTF-8 text in the face at the size (tenths of a point;
    // negative for a cell height instead of a letter height). False when no
    // outline could be made.
    bool Create(const std::string& text, const std::string& face, int size, bool vertical);
    // The outline of the last successful Create, handed over to the caller.
    std::unique_ptr<CTextOutline> Detach() { return std::move(m_outline); }
    CTextOutline* GetOutline() const { return m_outline.get(); }

    // Turns the points and GDI types of one character's path into closed
    // polygons of the character: moves start a polygon, straight segments
    // are subdivided every `step` units, Bezier points are kept, a close
    // adds the polygon. Unknown types are skipped; unclosed figures dropped.
    static void ConvertPath(CCharOutline& ch, const POINT* pts, const BYTE* types, int count,
                            int step = 1);
    // The points of a straight segment, both ends included: one per unit
    // along x (along y when the segment is vertical), every `step`-th kept
    // and the end point always.
    static void AddSegmentPoints(std::vector<POINT>& pts, std::vector<BYTE>& types, POINT from,
                                 POINT to, int step = 1);
    // How many points AddSegmentPoints gives with step 1.
    static size_t SegmentPointCount(POINT from, POINT to);

    // Outlines past this many points take a coarser step; texts up to 300
    // points and 100 characters keep every unit whatever their length. A
    // fuzzing build wants many inputs a second more than outlines true to the
    // unit: there every outline thins out past a small budget.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    static constexpr size_t kMaxPoints = 20000;
    static constexpr bool kAlwaysThin = true;
#else
    static constexpr size_t kMaxPoints = 4000000;
    static constexpr bool kAlwaysThin = false;
#endif

private:
    CDC* m_dc = nullptr;
    std::unique_ptr<CDC> m_ownDc;
    std::unique_ptr<CTextOutline> m_outline;
    int64_t m_totalWidth = 0;
    int m_cellHeight = 0;
    bool m_vertical = false;
    // Outlines this builder made on its own DC: measuring and drawing a
    // text ask for each line more than once.
    struct Built {
        std::string text, face;
        int size = 0;
        bool vertical = false;
        std::unique_ptr<CTextOutline> outline;
        int64_t totalWidth = 0;
        int cellHeight = 0;
    };
    std::vector<Built> m_built;
};
