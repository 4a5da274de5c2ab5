/*
 * Follows a printer's page and printable rectangles from measurement to the shaded view, first
 * piece by piece and then as a whole. A worker measures them from two device blocks, an event
 * carries them over the static bus, and a registered shade stores them, calls its repaint callback
 * and hatches the strip between them. One lock is shared by the shades, and a paint that finds it
 * taken draws nothing. Handlers are added before the dispatch they are to see and detached before
 * they go out of scope, since the bus is given their address.
 */
#include "framework/PrintableArea.h"
#include "framework/VRNEventBus.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/print/Printers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Dark pixels of a 100 x 100 white picture after shading, inside and outside
// the band between the two rectangles.
struct ShadeCount {
    int margin = 0;
    int inside = 0;
};

// The bitmap is created without pixel data, so it is filled with white first; any other colour
// found afterwards counts as hatching.
ShadeCount PaintAndCount(const CPrintableAreaShade& shade) {
    CDC dc;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.CreateBitmap(100, 100, 1, 32, nullptr));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
    shade.PaintShading(&dc);
    ShadeCount count;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (dc.GetPixel(x, y) == RGB(255, 255, 255)) continue;
            // Matches the printable rectangle {10, 10, 90, 90} of the cases, whose right and
            // bottom edges are exclusive: 89 is inside, 90 is margin.
            const bool inner = x >= 10 && x < 90 && y >= 10 && y < 90;
            ++(inner ? count.inside : count.margin);
        }
    }
    return count;
}

TEST(PrintableAreaShade, HatchesOnlyPaperMinusPrintable) {
    struct Case {
        const char* name;
        RECT paper;
        RECT printable;
        bool holdLock;
        bool shaded;
    };
    const Case cases[] = {
        {"margins", {0, 0, 100, 100}, {10, 10, 90, 90}, false, true},
        {"printable equals paper", {0, 0, 100, 100}, {0, 0, 100, 100}, false, false},
        {"no paper", {0, 0, 0, 0}, {10, 10, 90, 90}, false, false},
        {"no printable", {0, 0, 100, 100}, {0, 0, 0, 0}, false, false},
        {"lock held: this paint skips", {0, 0, 100, 100}, {10, 10, 90, 90}, true, false},
    };
    for (const Case& c : cases) {
        CPrintableAreaShade shade;
        shade.m_paperRect = c.paper;
        shade.m_printableRect = c.printable;
        if (c.holdLock) {
            // 0 means the lock was taken. The same thread paints next and must still find it busy.
            ASSERT_EQ(PrintableAreaLock().TryLock(), 0);
        }
        const ShadeCount count = PaintAndCount(shade);
        RECT paper, printable;
        // Asked before the lock is released, so a held lock makes this fail as well.
        const bool got = shade.GetShadingRects(&paper, &printable);
        if (c.holdLock) PrintableAreaLock().Unlock();
        EXPECT_EQ(count.inside, 0) << c.name;
        EXPECT_EQ(count.margin > 0, c.shaded) << c.name;
        // With equal rectangles the call succeeds although nothing is hatched, because the strip
        // between them is empty. That case is picked by its name, so the text must match the
        // table.
        EXPECT_EQ(got, c.shaded || std::string(c.name) == "printable equals paper") << c.name;
    }
    // The lock given back: the next paint shades.
    CPrintableAreaShade shade;
    shade.m_paperRect = RECT{0, 0, 100, 100};
    shade.m_printableRect = RECT{10, 10, 90, 90};
    EXPECT_GT(PaintAndCount(shade).margin, 0);
}

TEST(PrintableAreaShade, TakesTheMeasuredRectanglesFromTheBus) {
    // Atomic because the callback may run on the worker thread that dispatches the event.
    std::atomic<int> repaints{0};
    CPrintableAreaShade shade([&] { ++repaints; });
    CVRNEventBus::AddEventHandler(&shade);
    // An event with another payload must neither repaint nor touch the rectangles.
    CVRNStatusBarEvent other;
    CVRNEvent otherEnvelope(&other);
    CVRNEventBus::DispatchEvent(otherEnvelope);
    EXPECT_EQ(repaints, 0);

    CVRNPrinterInprintingAreaEvent area;
    area.m_pageRect = RECT{0, 0, 2100, 2970};
    area.m_printableRect = RECT{42, 42, 2058, 2928};
    CVRNEvent envelope(&area);
    std::thread worker([&] { CVRNEventBus::DispatchEvent(envelope); });
    // After the join the worker's writes are visible here, so the rectangles can be read without
    // the lock.
    worker.join();
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(SameRect(shade.m_paperRect, area.m_pageRect));
    EXPECT_TRUE(SameRect(shade.m_printableRect, area.m_printableRect));
    shade.Detach();
}

TEST(PrintableArea, MeasuresThePdfPrinterAndRefusesMissingBlocks) {
    HGLOBAL names = CreateDevNamesBlock("PDF", "", true);
    HGLOBAL mode = CreateDevModeBlock("PDF");
    ASSERT_NE(names, nullptr);
    ASSERT_NE(mode, nullptr);
    CVRNPrinterInprintingAreaEvent event;
    // Either block missing is refused, and the event's rectangles stay zero.
    EXPECT_FALSE(MeasurePrintableArea(nullptr, mode, event));
    EXPECT_FALSE(MeasurePrintableArea(names, nullptr, event));
    EXPECT_TRUE(SameRect(event.m_pageRect, RECT{0, 0, 0, 0}));
    ASSERT_TRUE(MeasurePrintableArea(names, mode, event));
    const PrinterSettings s = DefaultPrinterSettings("PDF");
    EXPECT_NEAR(event.m_pageRect.right, s.paperWidth, 10);
    EXPECT_NEAR(event.m_pageRect.bottom, s.paperHeight, 10);
    EXPECT_GE(event.m_printableRect.left, 0);
    EXPECT_GE(event.m_printableRect.top, 0);
    EXPECT_LE(event.m_printableRect.right, event.m_pageRect.right + 10);
    EXPECT_LE(event.m_printableRect.bottom, event.m_pageRect.bottom + 10);
    GlobalFree(names);
    GlobalFree(mode);
}

struct ProgressLog : CVRNEventHandler {
    // Other payloads are passed over, so the log holds just progress entries, written as
    // kind/position/text.
    BOOL OnEvent() override {
        if (auto* p = EventPayloadAs<CVRNProgressEvent>(m_event))
            entries.push_back(std::to_string(p->m_kind) + "/" + std::to_string(p->m_position) +
                              "/" + p->m_text);
        return TRUE;
    }
    std::vector<std::string> entries;
};

struct SlowWorker : ThreadC<int> {
    // The join belongs in this destructor: once it ends, the object is no longer a SlowWorker and
    // a thread still inside Run would be using a dead part of it.
    ~SlowWorker() override { Join(); }
    int Run() override {
        std::this_thread::sleep_for(350ms);
        return 0;
    }
};

TEST(PrintableArea, WaitStepsAddOneMarkEachAndOnlyTheEndCarriesThem) {
    ProgressLog log;
    CVRNEventBus::AddEventHandler(&log);
    // Waits of 100 ms run out at 100, 200 and 300 ms and the worker ends at 350, so three marks
    // are expected. The half step leaves room for timing jitter on both sides.
    RunPrintableAreaMeasurement(std::make_unique<SlowWorker>(), 100); // 3.5 steps
    log.Detach();
    const std::vector<std::string> expected = {
        "1/0/プリンタアクセス中",      "2/0/プリンタアクセス中",      "3/50/プリンタアクセス中",
        "3/100/印字可能領域取得中!!!", "5/100/印字可能領域取得中!!!",
    };
    EXPECT_EQ(log.entries, expected);
}

TEST(PrintableArea, TheWholeMeasurementReachesTheView) {
    HGLOBAL names = CreateDevNamesBlock("PDF", "", true);
    HGLOBAL mode = CreateDevModeBlock("PDF");
    std::atomic<int> repaints{0};
    CPrintableAreaShade shade([&] { ++repaints; });
    CVRNEventBus::AddEventHandler(&shade);
    // Returns only when the result has been delivered, so the count can be checked at once. The
    // two blocks must outlive the run and are freed here at the end.
    RunPrintableAreaMeasurement(std::make_unique<CPrintableAreaThread>(names, mode), 20);
    EXPECT_EQ(repaints, 1);
    EXPECT_GT(shade.m_paperRect.right, 0);

    // No printer in the settings: no event, the rectangles stay.
    const RECT before = shade.m_paperRect;
    RunPrintableAreaMeasurement(std::make_unique<CPrintableAreaThread>(nullptr, nullptr), 20);
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(SameRect(shade.m_paperRect, before));
    shade.Detach();
    GlobalFree(names);
    GlobalFree(mode);
}

} // namespace
