// CDC: wrapper management, state, mapping, objects, attributes, clipping and
// paths. Drawing is in DCDraw.cpp, transfers in DCBlt.cpp.
#include "platform/gdi/DC.h"

#include <QtGui/QPainter>

#include <cmath>
#include <iomanip>
#include <mutex>
#include <unordered_map>

#include "platform/core/MulDiv.h"
#include "platform/gdi/DCInternal.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ScreenDC.h"

// ---- wrappers and handle ownership -------------------------------------------
struct DCWrapperTable {
    // One lock covers all three maps, so that a handle's ownership and its wrapper entries change
    // together.
    std::recursive_mutex mutex;
    // Wrappers that belong to their users. The map just points at them, so the entry must go
    // before the object dies; the CDC destructor does this through DeleteDC and Detach.
    std::unordered_map<HDC, CDC*> permanent;
    // Wrappers that FromHandle made for handles without a permanent one. The table owns them and
    // hands the same one out again on later lookups.
    std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
    // Detach also moves a CDC's own HDC__ in here, and ::DeleteDC takes entries out.
    std::unordered_map<HDC, std::unique_ptr<HDC__>> handles; // made by ::CreateCompatibleDC
    static DCWrapperTable& Get() {
        // Allocated once and not freed, so wrappers destroyed while the process exits can still
        // reach the table.
        static auto* t = new DCWrapperTable();
        return *t;
    }
};

namespace {

// A memory DC draws into whatever bitmap is selected.
class MemoryDevice : public GdiDevice {
public:
    MemoryDevice(HDC__* owner, int dpiX, int dpiY, QSize size, int technology)
        : m_owner(owner), m_dpiX(dpiX), m_dpiY(dpiY), m_size(size), m_tech(technology) {}
    int Technology() const override { return m_tech; }
    int DpiX() const override { return m_dpiX; }
    int DpiY() const override { return m_dpiY; }
    QSize Size() const override { return m_size; }
    int BitsPixel() const override {
        // One bit per pixel needs a selected bitmap that is mono and no DIB section; with no
        // bitmap the answer is 32.
        return m_owner->s.bitmap && m_owner->s.bitmap->mono && !m_owner->s.bitmap->dibSection ? 1
                                                                                              : 32;
    }
    // Asks the owner for its current bitmap at each call, so selecting another bitmap changes the
    // drawing surface without a new device.
    BitmapData* Raster() override { return m_owner->s.bitmap.get(); }
    bool IsMemory() const override { return true; }

private:
    // Not owned. This is the HDC__ that holds the device, so it lives at least as long; moving the
    // unique_ptr around it does not change the address.
    HDC__* m_owner;
    int m_dpiX, m_dpiY;
    QSize m_size;
    int m_tech;
};

// Keeps the selectedInto mark in step with the selection. The outgoing bitmap loses its mark only
// if it names this DC. Stock bitmaps get no mark, so several DCs can hold the same one at once.
void SetSelectedBitmap(HDC__& d, std::shared_ptr<BitmapData> bm) {
    if (d.s.bitmap && d.s.bitmap->selectedInto == &d) d.s.bitmap->selectedInto = nullptr;
    d.s.bitmap = std::move(bm);
    if (d.s.bitmap && !d.s.bitmap->stock) d.s.bitmap->selectedInto = &d;
}

// Sets pen, brush and palette from the stock objects. Font and bitmap are not touched; NewMemoryDC
// selects the bitmap itself.
void InitDefaults(HDC__& d) {
    d.s.pen = GdiLookupAs<PenData>(GetStockObject(BLACK_PEN), GdiObjectData::Kind::Pen);
    d.s.brush = GdiLookupAs<BrushData>(GetStockObject(WHITE_BRUSH), GdiObjectData::Kind::Brush);
    d.s.palette =
        GdiLookupAs<PaletteData>(GetStockObject(DEFAULT_PALETTE), GdiObjectData::Kind::Palette);
}

// Resolution, size and technology come from the reference DC if it has a device. Otherwise the
// desktop DC gives resolution and size, and without one the values are 96 dpi and 1920 by 1440.
// The new DC starts with the stock bitmap selected, so its device has a raster from the stock
// object until the caller selects one.
std::unique_ptr<HDC__> NewMemoryDC(HDC ref) {
    auto d = std::make_unique<HDC__>();
    int dpiX = 96, dpiY = 96, tech = DT_RASDISPLAY;
    QSize size(1920, 1440);
    if (ref && ref->device) {
        dpiX = ref->device->DpiX();
        dpiY = ref->device->DpiY();
        size = ref->device->Size();
        tech = ref->device->Technology();
    } else if (HDC screen = GdiDesktopDC()) {
        dpiX = screen->device->DpiX();
        dpiY = screen->device->DpiY();
        size = screen->device->Size();
    }
    d->device = std::make_unique<MemoryDevice>(d.get(), dpiX, dpiY, size, tech);
    d->memory = true;
    InitDefaults(*d);
    SetSelectedBitmap(*d, GdiLookupAs<BitmapData>(GdiStockBitmap(), GdiObjectData::Kind::Bitmap));
    return d;
}

// Must run before the HDC__ is destroyed. A mark left on a bitmap, whether current or held in a
// saved state, would point at freed memory and make SelectObject refuse that bitmap for every
// other DC.
void ReleaseHdc(HDC__& d) {
    if (d.s.bitmap && d.s.bitmap->selectedInto == &d) d.s.bitmap->selectedInto = nullptr;
    for (auto& st : d.saved)
        if (st.bitmap && st.bitmap->selectedInto == &d) st.bitmap->selectedInto = nullptr;
}

} // namespace

void GdiInitDC(HDC__& d) {
    InitDefaults(d);
}

// The handle is the address of the HDC__, which the table owns until ::DeleteDC. A null ref gives
// a DC modelled on the desktop.
HDC CreateCompatibleDC(HDC ref) {
    auto d = NewMemoryDC(ref);
    HDC h = d.get();
    auto& t = DCWrapperTable::Get();
    std::lock_guard lock(t.mutex);
    t.handles[h] = std::move(d);
    return h;
}

// Deletes just the handles the table owns: those from ::CreateCompatibleDC and those a CDC gave up
// in Detach. Any other handle returns FALSE and is left alone. The map entries go under the lock,
// while the HDC__ itself dies after the lock is released, when owned leaves scope.
BOOL DeleteDC(HDC h) {
    if (!h) return FALSE;
    auto& t = DCWrapperTable::Get();
    std::unique_ptr<HDC__> owned;
    std::unique_ptr<CDC> temp;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.handles.find(h);
        if (it == t.handles.end()) return FALSE;
        owned = std::move(it->second);
        t.handles.erase(it);
        auto tt = t.temporary.find(h);
        if (tt != t.temporary.end()) {
            temp = std::move(tt->second);
            t.temporary.erase(tt);
        }
        auto p = t.permanent.find(h);
        if (p != t.permanent.end()) {
            // A permanent wrapper belongs to its user and lives on, so it is emptied; its methods
            // then see no handle instead of a dangling one.
            p->second->m_hDC = p->second->m_hAttribDC = nullptr;
            t.permanent.erase(p);
        }
    }
    if (temp) temp->m_hDC = temp->m_hAttribDC = nullptr;
    ReleaseHdc(*owned);
    return TRUE;
}

// A wrapper made by FromHandle does not own its handle and must not delete it. Any other CDC does
// delete what it wraps, where the table or the object owns it, so call Detach first to keep an
// attached handle alive.
CDC::~CDC() {
    if (m_temporary) return;
    DeleteDC();
}

// From here on FromHandle returns this object for the handle, since permanent wrappers are looked
// up before temporary ones. A temporary wrapper is not entered in the permanent map.
BOOL CDC::Attach(HDC hdc) {
    if (!hdc) return FALSE;
    auto& t = DCWrapperTable::Get();
    std::lock_guard lock(t.mutex);
    m_hDC = m_hAttribDC = hdc;
    if (!m_temporary) t.permanent[hdc] = this;
    return TRUE;
}

HDC CDC::Detach() {
    auto& t = DCWrapperTable::Get();
    std::lock_guard lock(t.mutex);
    HDC h = m_hDC;
    // Another object may have attached the same handle later; its entry must stay, so the pointer
    // is compared too.
    auto it = t.permanent.find(h);
    if (it != t.permanent.end() && it->second == this) t.permanent.erase(it);
    // A handle the object made goes to the caller, who deletes it with ::DeleteDC.
    if (m_owned && m_owned.get() == h) t.handles[h] = std::move(m_owned);
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

// The object keeps ownership in m_owned, and the table merely maps the handle to it. Detach is
// where ownership moves on.
void CDC::AdoptHdc(std::unique_ptr<HDC__> hdc) {
    m_owned = std::move(hdc);
    Attach(m_owned.get());
}

// Returns the same wrapper for a handle each time: the permanent one if there is one, else a
// temporary one made on first use. The caller does not own the result, and a temporary wrapper is
// destroyed when ::DeleteDC deletes its handle, so do not keep the pointer past that. A null
// handle gives null.
CDC* CDC::FromHandle(HDC hdc) {
    if (!hdc) return nullptr;
    auto& t = DCWrapperTable::Get();
    std::lock_guard lock(t.mutex);
    auto p = t.permanent.find(hdc);
    if (p != t.permanent.end()) return p->second;
    auto tt = t.temporary.find(hdc);
    if (tt != t.temporary.end()) return tt->second.get();
    auto w = std::make_unique<CDC>();
    // The flag makes the destructor leave the handle alone; m_hDC is set directly because Attach
    // is for wrappers the user holds.
    w->m_temporary = true;
    w->m_hDC = w->m_hAttribDC = hdc;
    CDC* raw = w.get();
    t.temporary[hdc] = std::move(w);
    return raw;
}

// Refuses when the object already has a handle, so an existing DC is not lost. A null dc, or one
// without a handle, falls back to the desktop's values.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (m_hDC) return FALSE;
    AdoptHdc(NewMemoryDC(dc ? dc->m_hDC : nullptr));
    return TRUE;
}

// Goes through Detach, which hands an HDC__ of this object to the table, where ::DeleteDC finds
// and frees it. For a handle the table does not own the object is still emptied, but the result is
// FALSE.
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    HDC h = Detach();
    if (m_owned && m_owned.get() == h) {
        auto& t = DCWrapperTable::Get();
        {
            std::lock_guard lock(t.mutex);
            auto tt = t.temporary.find(h);
            if (tt != t.temporary.end()) {
                tt->second->m_hDC = tt->second->m_hAttribDC = nullptr;
                t.temporary.erase(tt);
            }
        }
        ReleaseHdc(*m_owned);
        m_owned.reset();
        return TRUE;
    }
    return ::DeleteDC(h);
}

// ---- recording ----------------------------------------------------------------
int GdiCallLog::Find(const std::string& prefix, size_t from) const {
    // A call shorter than the prefix does not match, while an empty prefix matches the first call
    // at or after from.
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].compare(0, prefix.size(), prefix) == 0) return int(i);
    return -1;
}

bool CDC::IsRecording() const {
    return m_hDC && m_hDC->log;
}
void CDC::Record(const std::string& line) const {
    if (m_hDC && m_hDC->log) m_hDC->log->calls.push_back(line);
}
void CDC::FormatArg(std::ostream& os, Hex h) {
    // Pads to six digits, so 0xFF prints as 0x0000FF. Base, case and fill are put back because
    // later arguments may use the same stream.
    os << "0x" << std::hex << std::uppercase << std::setw(6) << std::setfill('0') << h.v << std::dec
       << std::nouppercase << std::setfill(' ');
}
void CDC::FormatArg(std::ostream& os, Points pts) {
    os << '[';
    for (int i = 0; i < pts.n; ++i) {
        if (i) os << ',';
        FormatArg(os, pts.p[i]);
    }
    os << ']';
}

DCState& CDC::State() {
    // Needs an attached handle: unlike most methods here it has no null path to fall back on.
    return m_hDC->s;
}
const DCState& CDC::State() const {
    return m_hDC->s;
}
GdiDevice* CDC::Device() const {
    return m_hDC ? m_hDC->device.get() : nullptr;
}

// ---- state --------------------------------------------------------------------
int CDC::SaveDC() {
    if (!m_hDC) return 0;
    RecordCall("SaveDC");
    m_hDC->saved.push_back(m_hDC->s);
    // The level is the depth after the push, so the first save returns 1, and RestoreDC takes that
    // same number.
    return int(m_hDC->saved.size());
}

BOOL CDC::RestoreDC(int saved) {
    if (!m_hDC) return FALSE;
    RecordCall("RestoreDC", saved);
    auto& st = m_hDC->saved;
    int n = int(st.size());
    // Positive numbers are levels and negative ones count back from the newest. With three states
    // saved, 1 gives index 0 and -1 gives index 2; 0 gives -1 and is refused below.
    int idx = saved < 0 ? n + saved : saved - 1;
    if (idx < 0 || idx >= n) return FALSE;
    // Taken before the move below empties the saved state.
    std::shared_ptr<BitmapData> bm = st[size_t(idx)].bitmap;
    DCState restored = std::move(st[size_t(idx)]);
    // Drops the restored state together with those saved after it, so their levels can no longer
    // be used.
    st.resize(size_t(idx));
    // The current bitmap is kept for a moment so that SetSelectedBitmap can clear its selectedInto
    // mark before the saved one goes in. A DC that is not a memory DC simply keeps its bitmap.
    restored.bitmap = m_hDC->s.bitmap;
    m_hDC->s = std::move(restored);
    if (m_hDC->memory) SetSelectedBitmap(*m_hDC, bm);
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const {
    if (!m_hDC || !m_hDC->device) return 0;
    const GdiDevice& dev = *m_hDC->device;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return dev.Technology();
    case HORZRES:
        return dev.Size().width();
    case VERTRES:
        return dev.Size().height();
    case HORZSIZE:
        // Millimetres are pixels times 25.4 over dpi, with both sides scaled by ten to stay in
        // integers: 1920 pixels at 96 dpi give 1920 * 254 / 960 = 508.
        return MulDiv(dev.Size().width(), 254, dev.DpiX() * 10);
    case VERTSIZE:
        return MulDiv(dev.Size().height(), 254, dev.DpiY() * 10);
    case LOGPIXELSX:
        return dev.DpiX();
    case LOGPIXELSY:
        return dev.DpiY();
    case BITSPIXEL:
        return dev.BitsPixel();
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case NUMBRUSHES:
        return -1;
    case NUMPENS:
        return -1;
    case SIZEPALETTE:
        return 0;
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT | RC_DIBTODEV | RC_STRETCHDIB;
    case ASPECTX:
        return 36;
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of the two aspects above: the square root of 36 * 36 + 36 * 36 is about
        // 50.9, rounded to 51.
        return 51;
    case PHYSICALWIDTH:
        // Paper size and offset exist just for a device that is printing; other devices report 0
        // for these four values.
        return dev.IsPrinting() ? dev.PhysicalSize().width() : 0;
    case PHYSICALHEIGHT:
        return dev.IsPrinting() ? dev.PhysicalSize().height() : 0;
    case PHYSICALOFFSETX:
        return dev.IsPrinting() ? dev.PhysicalOffset().x() : 0;
    case PHYSICALOFFSETY:
        return dev.IsPrinting() ? dev.PhysicalOffset().y() : 0;
    default:
        return 0;
    }
}

BOOL CDC::IsPrinting() const {
    return m_hDC && m_hDC->device && m_hDC->device->IsPrinting();
}

int CDC::StartDoc(const DOCINFO* di) {
    if (!m_hDC || !m_hDC->device) return SP_ERROR;
    RecordCall("StartDoc", di && di->lpszDocName ? di->lpszDocName : "");
    return m_hDC->device->StartDoc(di);
}
int CDC::StartDoc(const char* name) {
    DOCINFO di{int(sizeof(DOCINFO)), name, nullptr, nullptr, 0};
    return StartDoc(&di);
}
void CDC::KeepPageShadow(BOOL keep) {
    if (m_hDC && m_hDC->device) m_hDC->device->KeepPageShadow(keep != FALSE);
}
int CDC::StartPage() {
    if (!m_hDC || !m_hDC->device) return SP_ERROR;
    RecordCall("StartPage");
    return m_hDC->device->StartPage();
}
int CDC::EndPage() {
    if (!m_hDC || !m_hDC->device) return SP_ERROR;
    RecordCall("EndPage");
    // Drawing still held in the batch belongs to this page, so it has to go out before the device
    // ends the page.
    gdi::FlushVectorBatch(*m_hDC->device);
    return m_hDC->device->EndPage();
}
int CDC::EndDoc() {
    if (!m_hDC || !m_hDC->device) return SP_ERROR;
    RecordCall("EndDoc");
    // Whatever was batched since the last flush must reach the device before the job ends.
    gdi::FlushVectorBatch(*m_hDC->device);
    return m_hDC->device->EndDoc();
}
int CDC::AbortDoc() {
    if (!m_hDC || !m_hDC->device) return SP_ERROR;
    RecordCall("AbortDoc");
    m_hDC->device->vectorBatch.reset(); // nothing of the job goes out
    return m_hDC->device->AbortDoc();
}

// ---- mapping ------------------------------------------------------------------
namespace {

// The window extent is the units in an inch and the viewport extent the pixels in an inch. With
// 254 units at 96 dpi, a logical x of 254 lands 96 pixels to the right.
void MetricExtents(HDC__& d, int unitsPerInch) {
    // The metric and English modes map from the device's resolution exactly.
    d.s.winExt = SIZE{unitsPerInch, unitsPerInch};
    // The negative height makes logical y grow upwards, so code that maps rectangles must expect
    // top and bottom to swap.
    d.s.vpExt = SIZE{d.device ? d.device->DpiX() : 96, -(d.device ? d.device->DpiY() : 96)};
}

// MM_ISOTROPIC: the viewport extent of the axis with the larger scale shrinks so
// that a logical unit has the same physical size on both axes.
void FixIsotropic(HDC__& d) {
    DCState& s = d.s;
    // A zero extent would mean dividing by zero below, so such a state is left as it is.
    if (s.winExt.cx == 0 || s.winExt.cy == 0 || s.vpExt.cx == 0 || s.vpExt.cy == 0) return;
    double dpiX = d.device ? d.device->DpiX() : 96, dpiY = d.device ? d.device->DpiY() : 96;
    // Scales are compared per inch, not per pixel, so devices with different dpi on the two axes
    // come out right. Example at 96 dpi both ways: window 100 by 100 and viewport 200 by 100 make
    // xs twice ys, so the viewport width becomes 200 * ys / xs = 100.
    double xs = std::fabs(double(s.vpExt.cx) / s.winExt.cx) / dpiX;
    double ys = std::fabs(double(s.vpExt.cy) / s.winExt.cy) / dpiY;
    if (xs > ys) {
        double v = std::round(std::fabs(double(s.vpExt.cx)) * ys / xs);
        // At least 1, so that an extent never shrinks to 0, which DPtoLP would divide by. The sign
        // is put back afterwards and the axis keeps its direction.
        int iv = v < 1 ? 1 : int(v);
        s.vpExt.cx = s.vpExt.cx < 0 ? -iv : iv;
    } else if (ys > xs) {
        double v = std::round(std::fabs(double(s.vpExt.cy)) * xs / ys);
        int iv = v < 1 ? 1 : int(v);
        s.vpExt.cy = s.vpExt.cy < 0 ? -iv : iv;
    }
}

} // namespace

int CDC::SetMapMode(int mode) {
    // 0 reports failure, as it is not a valid mode. Origins are not part of a mode change and stay
    // as they were.
    if (!m_hDC || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    RecordCall("SetMapMode", mode);
    int old = m_hDC->s.mapMode;
    m_hDC->s.mapMode = mode;
    switch (mode) {
    case MM_TEXT:
        m_hDC->s.winExt = SIZE{1, 1};
        m_hDC->s.vpExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC:
        MetricExtents(*m_hDC, 254);
        break;
    case MM_HIMETRIC:
        MetricExtents(*m_hDC, 2540);
        break;
    case MM_LOENGLISH:
        MetricExtents(*m_hDC, 100);
        break;
    case MM_HIENGLISH:
        MetricExtents(*m_hDC, 1000);
        break;
    case MM_TWIPS:
        MetricExtents(*m_hDC, 1440);
        break;
    // Coming from either of the two free modes, the extents in force are kept as they are, and
    // FixIsotropic first runs at the next extent call.
    case MM_ISOTROPIC:
        // Starts from the MM_LOMETRIC extents; the caller sets its own next.
        if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) MetricExtents(*m_hDC, 254);
        break;
    case MM_ANISOTROPIC:
        break; // keeps the previous mode's extents
    }
    return old;
}

int CDC::GetMapMode() const {
    return m_hDC ? m_hDC->s.mapMode : 0;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    if (!m_hDC) return CPoint();
    RecordCall("SetWindowOrg", x, y);
    CPoint old(m_hDC->s.winOrg);
    m_hDC->s.winOrg = POINT{x, y};
    return old;
}
CPoint CDC::GetWindowOrg() const {
    return m_hDC ? CPoint(m_hDC->s.winOrg) : CPoint();
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    CPoint o = GetWindowOrg();
    // Goes through SetWindowOrg, so the log shows that call with the resulting origin, and the
    // caller gets the previous origin back.
    return SetWindowOrg(o.x + dx, o.y + dy);
}
CPoint CDC::SetViewportOrg(int x, int y) {
    if (!m_hDC) return CPoint();
    RecordCall("SetViewportOrg", x, y);
    CPoint old(m_hDC->s.vpOrg);
    m_hDC->s.vpOrg = POINT{x, y};
    return old;
}
CPoint CDC::GetViewportOrg() const {
    return m_hDC ? CPoint(m_hDC->s.vpOrg) : CPoint();
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    CPoint o = GetViewportOrg();
    return SetViewportOrg(o.x + dx, o.y + dy);
}

CSize CDC::SetWindowExt(int cx, int cy) {
    if (!m_hDC) return CSize();
    RecordCall("SetWindowExt", cx, cy);
    CSize old(m_hDC->s.winExt);
    int mode = m_hDC->s.mapMode;
    // In the other modes the extents are fixed by the mode. The call is still recorded and reports
    // the current extent, but changes nothing.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return old;
    // Extents are divisors in the mapping, so zero is refused, with an empty size as the sign of
    // failure.
    if (cx == 0 || cy == 0) return CSize();
    m_hDC->s.winExt = SIZE{cx, cy};
    // Shrinks the viewport as it stands, which an earlier call may already have shrunk. Set the
    // window extent first and the viewport extent after it, or the viewport ends up smaller than
    // asked for.
    if (mode == MM_ISOTROPIC) FixIsotropic(*m_hDC);
    return old;
}
CSize CDC::GetWindowExt() const {
    return m_hDC ? CSize(m_hDC->s.winExt) : CSize();
}

CSize CDC::SetViewportExt(int cx, int cy) {
    if (!m_hDC) return CSize();
    RecordCall("SetViewportExt", cx, cy);
    CSize old(m_hDC->s.vpExt);
    int mode = m_hDC->s.mapMode;
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return old;
    if (cx == 0 || cy == 0) return CSize();
    m_hDC->s.vpExt = SIZE{cx, cy};
    // The stored extent may be smaller than the one passed in; read it back with GetViewportExt
    // when it matters.
    if (mode == MM_ISOTROPIC) FixIsotropic(*m_hDC);
    return old;
}
CSize CDC::GetViewportExt() const {
    return m_hDC ? CSize(m_hDC->s.vpExt) : CSize();
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    CSize e = GetViewportExt();
    // A zero denominator changes nothing and returns the current extent. Otherwise the rules of
    // SetViewportExt apply, so the call has effect just in the two free modes. Scaling 100 by 3
    // over 2 asks for 150.
    if (xDenom == 0 || yDenom == 0) return e;
    return SetViewportExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
}
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    CSize e = GetWindowExt();
    if (xDenom == 0 || yDenom == 0) return e;
    return SetWindowExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
}

void CDC::LPtoDP(POINT* pts, int count) const {
    if (!m_hDC || !pts) return;
    // Built once for the whole run of points, so the mapping must not change while they are
    // converted.
    const gdi::DeviceMapping toDevice(*m_hDC);
    for (int i = 0; i < count; ++i) {
        QPoint p = toDevice(pts[i].x, pts[i].y);
        pts[i] = POINT{p.x(), p.y()};
    }
}

void CDC::LPtoDP(SIZE* s) const {
    if (!m_hDC || !s) return;
    const DCState& st = m_hDC->s;
    // A size has no position, so origins play no part, and the extents count without sign, so a
    // length keeps its own sign in modes where y points up. With a window extent of 254 and a
    // viewport extent of -96, 254 becomes 96.
    s->cx = MulDiv(s->cx, std::abs(st.vpExt.cx), std::abs(st.winExt.cx));
    s->cy = MulDiv(s->cy, std::abs(st.vpExt.cy), std::abs(st.winExt.cy));
}

void CDC::DPtoLP(POINT* pts, int count) const {
    if (!m_hDC || !pts) return;
    const DCState& s = m_hDC->s;
    // 32-bit coordinates wrap, as they do when mapping the other way.
    auto wrap = [](int64_t v) { return static_cast<LONG>(static_cast<uint32_t>(v)); };
    for (int i = 0; i < count; ++i) {
        // The inverse of gdi::ToDevice: take off the viewport origin, scale by window over
        // viewport, add the window origin. With extents 254 and 96 and both origins 0, device x 48
        // becomes 48 * 254 / 96 = 127. Widening to 64 bits before each sum keeps it from
        // overflowing ahead of the wrap.
        pts[i].x =
            wrap(int64_t{MulDiv(wrap(int64_t{pts[i].x} - s.vpOrg.x), s.winExt.cx, s.vpExt.cx)} +
                 s.winOrg.x);
        pts[i].y =
            wrap(int64_t{MulDiv(wrap(int64_t{pts[i].y} - s.vpOrg.y), s.winExt.cy, s.vpExt.cy)} +
                 s.winOrg.y);
    }
}

void CDC::DPtoLP(SIZE* sz) const {
    if (!m_hDC || !sz) return;
    const DCState& st = m_hDC->s;
    sz->cx = MulDiv(sz->cx, std::abs(st.winExt.cx), std::abs(st.vpExt.cx));
    sz->cy = MulDiv(sz->cy, std::abs(st.winExt.cy), std::abs(st.vpExt.cy));
}

QTransform CDC::LogicalToDevice() const {
    if (!m_hDC) return QTransform();
    const DCState& s = m_hDC->s;
    double sx = double(s.vpExt.cx) / s.winExt.cx, sy = double(s.vpExt.cy) / s.winExt.cy;
    // The same mapping as a matrix, without rounding or wrapping. The origins fold into the
    // translation: with scale 2, window origin 10 and viewport origin 5 it is 5 - 20 = -15, so
    // logical 10 gives 20 - 15 = 5.
    return QTransform(sx, 0, 0, sy, s.vpOrg.x - s.winOrg.x * sx, s.vpOrg.y - s.winOrg.y * sy);
}

namespace gdi {

// Device coordinates are 32 bits wide and wrap as they do on the platform,
// where a damaged document's far-off point next to a far-off origin would
// otherwise overflow.
static int Wrap32(int64_t v) {
    return static_cast<int>(static_cast<uint32_t>(v));
}

// Takes off the window origin, scales by viewport over window, then adds the viewport origin. With
// window origin 10, extents 100 and 96 and viewport origin 5, x = 60 gives 50 * 96 / 100 + 5 = 53.
QPoint ToDevice(const HDC__& d, int x, int y) {
    const DCState& s = d.s;
    return QPoint(Wrap32(int64_t{MulDiv(Wrap32(int64_t{x} - s.winOrg.x), s.vpExt.cx, s.winExt.cx)} +
                         s.vpOrg.x),
                  Wrap32(int64_t{MulDiv(Wrap32(int64_t{y} - s.winOrg.y), s.vpExt.cy, s.winExt.cy)} +
                         s.vpOrg.y));
}

// The formula of ToDevice in doubles, with no rounding and no wrap at 32 bits; the caller rounds,
// as AddToPath does.
QPointF ToDeviceF(const HDC__& d, double x, double y) {
    const DCState& s = d.s;
    return QPointF((x - s.winOrg.x) * s.vpExt.cx / s.winExt.cx + s.vpOrg.x,
                   (y - s.winOrg.y) * s.vpExt.cy / s.winExt.cy + s.vpOrg.y);
}

// Scales by the x axis alone, even when y has another scale. A result below 1, as for a width of
// 0, becomes one device pixel, so a thin pen still draws.
int DevicePenWidth(const HDC__& d, int width) {
    const DCState& s = d.s;
    int w = MulDiv(width, std::abs(s.vpExt.cx), std::abs(s.winExt.cx));
    return w < 1 ? 1 : w;
}

QRect DeviceBounds(const HDC__& d) {
    if (!d.device) return QRect();
    // A device with a raster is bounded by that bitmap and not by its nominal size: a memory DC
    // reports the screen's size but can draw just inside the bitmap selected into it.
    if (BitmapData* bm = const_cast<GdiDevice*>(d.device.get())->Raster()) return bm->Bounds();
    return QRect(QPoint(0, 0), d.device->Size());
}

QRegion VisibleRegion(const HDC__& d) {
    const QRect bounds = DeviceBounds(d);
    if (!d.s.clip) return QRegion(bounds);
    // A clip inside the device (every clip of a paint) is shared, not cut.
    if (bounds.contains(d.s.clip->boundingRect())) return *d.s.clip;
    return *d.s.clip & QRegion(bounds);
}

} // namespace gdi

// ---- objects --------------------------------------------------------------------
HGDIOBJ CDC::SelectObject(HGDIOBJ obj) {
    if (!m_hDC) return nullptr;
    // Each slot of the state shares ownership of the object's data, and handles are the addresses
    // of that data, which is why the old selection is returned as the slot's raw pointer.
    auto p = GdiLookup(obj);
    if (!p) return nullptr;
    DCState& s = m_hDC->s;
    switch (p->kind) {
    case GdiObjectData::Kind::Pen: {
        HGDIOBJ old = s.pen.get();
        s.pen = std::static_pointer_cast<PenData>(p);
        RecordCall("SelectObject", "pen", Hex{s.pen->style}, s.pen->width, Hex{s.pen->color});
        return old;
    }
    case GdiObjectData::Kind::Brush: {
        HGDIOBJ old = s.brush.get();
        s.brush = std::static_pointer_cast<BrushData>(p);
        RecordCall("SelectObject", "brush", s.brush->style, Hex{s.brush->color}, s.brush->hatch);
        return old;
    }
    case GdiObjectData::Kind::Font: {
        HGDIOBJ old = s.font.get();
        s.font = p;
        // Height and escapement: what a text drawer's tests look for.
        const LOGFONT& lf = std::static_pointer_cast<FontData>(p)->lf;
        RecordCall("SelectObject", "font", static_cast<int>(lf.lfHeight),
                   static_cast<int>(lf.lfEscapement));
        return old;
    }
    case GdiObjectData::Kind::Bitmap: {
        // Other DCs draw to a surface of their own, so a bitmap can be selected into a memory DC
        // only.
        if (!m_hDC->memory) return nullptr;
        auto bm = std::static_pointer_cast<BitmapData>(p);
        // A bitmap is held by one DC at a time. Selecting it again into the same DC is fine, and
        // stock bitmaps pass because they never carry the mark.
        if (bm->selectedInto && bm->selectedInto != m_hDC) return nullptr;
        HGDIOBJ old = s.bitmap.get();
        SetSelectedBitmap(*m_hDC, bm);
        RecordCall("SelectObject", "bitmap", bm->width, bm->height, bm->BitCount());
        return old;
    }
    case GdiObjectData::Kind::Region: {
        SelectClipRgn(CRgn::FromHandle(obj));
        // For a region the result is no old handle but the type of the resulting clip, cast to a
        // handle; callers must not select it back.
        return reinterpret_cast<HGDIOBJ>(intptr_t(GdiRegionType(DeviceClip())));
    }
    case GdiObjectData::Kind::Palette:
        return nullptr; // SelectPalette only
    }
    return nullptr;
}

CPen* CDC::SelectObject(CPen* pen) {
    // The previous pen comes back as a wrapper, ready to be selected again when the drawing is
    // done; null means the selection failed.
    return pen ? CPen::FromHandle(SelectObject(pen->m_hObject)) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return brush ? CBrush::FromHandle(SelectObject(brush->m_hObject)) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return bitmap ? CBitmap::FromHandle(SelectObject(bitmap->m_hObject)) : nullptr;
}
int CDC::SelectObject(CRgn* rgn) {
    return SelectClipRgn(rgn);
}
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
    if (!obj) return nullptr;
    // Regions are caught here because the handle overload would return a region type for them,
    // which must not be looked up as an object.
    if (obj->GetObjectType() == OBJ_REGION) {
        SelectClipRgn(static_cast<CRgn*>(obj));
        return nullptr;
    }
    return CGdiObject::FromHandle(SelectObject(obj->m_hObject));
}
CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(SelectObject(GetStockObject(index)));
}
CPen* CDC::GetCurrentPen() const {
    return m_hDC ? CPen::FromHandle(m_hDC->s.pen.get()) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
    return m_hDC ? CBrush::FromHandle(m_hDC->s.brush.get()) : nullptr;
}
CBitmap* CDC::GetCurrentBitmap() const {
    return m_hDC ? CBitmap::FromHandle(m_hDC->s.bitmap.get()) : nullptr;
}
HGDIOBJ CDC::GetCurrentObject(UINT type) const {
    if (!m_hDC) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return m_hDC->s.pen.get();
    case OBJ_BRUSH:
        return m_hDC->s.brush.get();
    case OBJ_FONT:
        return m_hDC->s.font.get();
    case OBJ_BITMAP:
        return m_hDC->s.bitmap.get();
    case OBJ_PAL:
        return m_hDC->s.palette.get();
    default:
        return nullptr;
    }
}
std::shared_ptr<GdiObjectData> CDC::CurrentFontData() const {
    return m_hDC ? m_hDC->s.font : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* pal, BOOL) {
    if (!m_hDC || !pal) return nullptr;
    // The kind is checked with the lookup, so a handle to some other object leaves the palette as
    // it was and nothing is recorded. The second argument has no effect.
    auto p = GdiLookupAs<PaletteData>(pal->m_hObject, GdiObjectData::Kind::Palette);
    if (!p) return nullptr;
    RecordCall("SelectPalette");
    HGDIOBJ old = m_hDC->s.palette.get();
    m_hDC->s.palette = p;
    return CPalette::FromHandle(old);
}
// True-colour devices: realising a palette maps nothing.
UINT CDC::RealizePalette() {
    RecordCall("RealizePalette");
    return 0;
}

// ---- attributes -------------------------------------------------------------------
#define LUMORA_DC_SETTER(Name, field, Type, fmt)                                                   \
    Type CDC::Set##Name(Type v) {                                                                  \
        if (!m_hDC) return Type();                                                                 \
        RecordCall("Set" #Name, fmt(v));                                                           \
        Type old = m_hDC->s.field;                                                                 \
        m_hDC->s.field = v;                                                                        \
        return old;                                                                                \
    }                                                                                              \
    Type CDC::Get##Name() const {                                                                  \
        return m_hDC ? m_hDC->s.field : Type();                                                    \
    }

// Wraps a colour so that FormatArg writes it to the log as six hex digits instead of a decimal
// number.
#define LUMORA_AS_HEX(v)                                                                           \
    CDC::Hex {                                                                                     \
        DWORD(v)                                                                                   \
    }
#define LUMORA_AS_INT(v) int(v)
// Each use defines a setter that returns the previous value and the matching getter. Without a
// handle both give the type's zero value. The new value is stored unchecked, which is why
// SetBkMode, which refuses unknown modes, is written out by hand.
LUMORA_DC_SETTER(TextColor, textColor, COLORREF, LUMORA_AS_HEX)
LUMORA_DC_SETTER(BkColor, bkColor, COLORREF, LUMORA_AS_HEX)
LUMORA_DC_SETTER(ROP2, rop2, int, LUMORA_AS_INT)
LUMORA_DC_SETTER(PolyFillMode, polyFillMode, int, LUMORA_AS_INT)
LUMORA_DC_SETTER(StretchBltMode, stretchMode, int, LUMORA_AS_INT)
LUMORA_DC_SETTER(ArcDirection, arcDirection, int, LUMORA_AS_INT)

int CDC::SetBkMode(int mode) {
    if (!m_hDC || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    RecordCall("SetBkMode", mode);
    int old = m_hDC->s.bkMode;
    m_hDC->s.bkMode = mode;
    return old;
}
int CDC::GetBkMode() const {
    return m_hDC ? m_hDC->s.bkMode : 0;
}

CPoint CDC::SetBrushOrg(int x, int y) {
    if (!m_hDC) return CPoint();
    RecordCall("SetBrushOrg", x, y);
    CPoint old(m_hDC->s.brushOrg);
    m_hDC->s.brushOrg = POINT{x, y};
    return old;
}
CPoint CDC::GetBrushOrg() const {
    return m_hDC ? CPoint(m_hDC->s.brushOrg) : CPoint();
}

// ---- clipping -----------------------------------------------------------------------
bool CDC::HasClip() const {
    return m_hDC && m_hDC->s.clip.has_value();
}
QRect CDC::DeviceRect() const {
    return m_hDC ? gdi::DeviceBounds(*m_hDC) : QRect();
}
QRegion CDC::DeviceClip() const {
    if (!m_hDC) return QRegion();
    // Without an explicit clip the whole device counts as the clip, which gives the combining
    // calls below something to start from. The result is not cut to the device; gdi::VisibleRegion
    // does that.
    return m_hDC->s.clip ? *m_hDC->s.clip : QRegion(gdi::DeviceBounds(*m_hDC));
}
QRect CDC::DeviceClipBox() const {
    if (!m_hDC) return QRect();
    return m_hDC->s.clip ? m_hDC->s.clip->boundingRect() : gdi::DeviceBounds(*m_hDC);
}

namespace {
// Every clip of a paint stays inside the painted part.
int LimitToSystem(HDC__& d) {
    // Once a system region is set, the DC has an explicit clip from here on, even after the caller
    // removes its own. With neither, the full device is reported as a simple region.
    if (d.system) d.s.clip = d.s.clip ? *d.s.clip & *d.system : *d.system;
    return d.s.clip ? GdiRegionType(*d.s.clip) : SIMPLEREGION;
}
} // namespace

void CDC::SetSystemClip(const RECT& device) {
    if (!m_hDC) return;
    // RECT leaves out its right and bottom edge, while a QRect built from corners includes them,
    // hence the -1: 0 to 10 becomes pixels 0 to 9.
    m_hDC->system = QRegion(
        QRect(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1)));
    // Cuts the clip already in force at once, not just the ones selected later.
    LimitToSystem(*m_hDC);
}

int CDC::SelectClipRgn(CRgn* rgn) {
    return SelectClipRgn(rgn, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* rgn, int mode) {
    if (!m_hDC) return RGN_ERROR;
    DCState& s = m_hDC->s;
    auto data =
        rgn ? GdiLookupAs<RegionData>(rgn->m_hObject, GdiObjectData::Kind::Region) : nullptr;
    // The bounding box is worked out for the log alone, so the work is skipped when nothing is
    // recorded.
    if (IsRecording()) {
        if (data) {
            QRect b = data->region.boundingRect();
            RecordCall("SelectClipRgn", RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1},
                       mode);
        } else {
            RecordCall("SelectClipRgn", "null", mode);
        }
    }
    if (!data) {
        // No region, or a handle that is not one, removes the clip under RGN_COPY; the other modes
        // have nothing to combine with and fail.
        if (mode != RGN_COPY) return RGN_ERROR;
        s.clip.reset();
        return LimitToSystem(*m_hDC);
    }
    switch (mode) {
    case RGN_COPY:
        // The region is copied, so changing or deleting the CRgn later does not affect the clip.
        // Its coordinates are taken as device pixels, unlike those of IntersectClipRect, which are
        // mapped first.
        s.clip = data->region;
        break;
    case RGN_AND:
        s.clip = DeviceClip() & data->region;
        break;
    case RGN_OR:
        s.clip = DeviceClip() | data->region;
        break;
    case RGN_XOR:
        s.clip = DeviceClip() ^ data->region;
        break;
    case RGN_DIFF:
        // With no clip set this leaves the whole device less the region, since DeviceClip then
        // returns the device bounds.
        s.clip = DeviceClip() - data->region;
        break;
    default:
        return RGN_ERROR;
    }
    // Copy, or and xor can reach outside the painted part, so the result is cut back to it.
    return LimitToSystem(*m_hDC);
}

namespace {
QRect LogicalRectToDevice(const HDC__& d, int l, int t, int r, int b) {
    QPoint a = gdi::ToDevice(d, l, t), c = gdi::ToDevice(d, r, b);
    // The corners are put in order after mapping, since a negative extent turns the axis round and
    // top would otherwise end up below bottom.
    int x0 = std::min(a.x(), c.x()), x1 = std::max(a.x(), c.x());
    int y0 = std::min(a.y(), c.y()), y1 = std::max(a.y(), c.y());
    // Right and bottom are left out, so a rectangle whose edges map to the same pixel comes out
    // empty.
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}
} // namespace

int CDC::IntersectClipRect(int l, int t, int r, int b) {
    if (!m_hDC) return RGN_ERROR;
    RecordCall("IntersectClipRect", l, t, r, b);
    QRect q = LogicalRectToDevice(*m_hDC, l, t, r, b);
    // An intersection cannot reach past the clip it starts from, so there is no call to
    // LimitToSystem here; the same holds for the subtraction in ExcludeClipRect.
    m_hDC->s.clip = DeviceClip() & QRegion(q);
    return GdiRegionType(*m_hDC->s.clip);
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
    if (!m_hDC) return RGN_ERROR;
    RecordCall("ExcludeClipRect", l, t, r, b);
    QRect q = LogicalRectToDevice(*m_hDC, l, t, r, b);
    // Always leaves an explicit clip behind, even if none was set before.
    m_hDC->s.clip = DeviceClip() - QRegion(q);
    return GdiRegionType(*m_hDC->s.clip);
}

int CDC::OffsetClipRgn(int dx, int dy) {
    if (!m_hDC) return RGN_ERROR;
    RecordCall("OffsetClipRgn", dx, dy);
    // With no clip to move, the whole device stays drawable.
    if (!m_hDC->s.clip) return SIMPLEREGION;
    SIZE s{dx, dy};
    LPtoDP(&s);
    m_hDC->s.clip->translate(s.cx, s.cy);
    // Moving the clip may carry it out of the painted part, so it is cut again.
    return LimitToSystem(*m_hDC);
}

int CDC::GetClipBox(RECT* r) const {
    if (!m_hDC || !r) return RGN_ERROR;
    // What can be drawn: the clip within the surface. A metafile keeps what
    // lies beyond its size, so only its clip bounds it.
    const bool metafile = m_hDC->device && m_hDC->device->Technology() == DT_METAFILE;
    const QRegion vis = metafile ? DeviceClip() : gdi::VisibleRegion(*m_hDC);
    if (vis.isEmpty()) {
        *r = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    QRect b = vis.boundingRect();
    // Right and bottom are made exclusive before the mapping to logical units. The mapped corners
    // may come back swapped where y points up, so the smaller and larger values are picked below.
    POINT p[2] = {{b.left(), b.top()}, {b.right() + 1, b.bottom() + 1}};
    DPtoLP(p, 2);
    *r = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
              std::max(p[0].y, p[1].y)};
    return GdiRegionType(vis);
}

BOOL CDC::RectVisible(const RECT* r) const {
    if (!m_hDC || !r) return FALSE;
    QRect q = LogicalRectToDevice(*m_hDC, r->left, r->top, r->right, r->bottom);
    if (q.isEmpty()) return FALSE;
    // Tests the region itself and not its bounding box, so a rectangle that lies wholly in a gap
    // of the clip is not visible.
    return DeviceClip().intersects(q);
}

BOOL CDC::PtVisible(int x, int y) const {
    if (!m_hDC) return FALSE;
    return DeviceClip().contains(gdi::ToDevice(*m_hDC, x, y));
}

int CDC::GetClipRgn(CRgn* rgn) const {
    if (!m_hDC || !rgn) return -1;
    // 0 means that no clip is set and leaves rgn as it was, 1 that the clip was copied in device
    // coordinates, and -1 an error.
    if (!m_hDC->s.clip) return 0;
    auto data = GdiLookupAs<RegionData>(rgn->m_hObject, GdiObjectData::Kind::Region);
    if (!data) return -1;
    data->region = *m_hDC->s.clip;
    return 1;
}

// ---- paths ---------------------------------------------------------------------------
BOOL CDC::BeginPath() {
    if (!m_hDC) return FALSE;
    RecordCall("BeginPath");
    m_hDC->s.path.Clear();
    // 0 is no path, 1 a path being recorded and 2 a finished one. A new start drops the points of
    // any earlier path.
    m_hDC->s.pathState = 1;
    return TRUE;
}

BOOL CDC::EndPath() {
    // Just an open path can be finished, and GetPath reads nothing until that has happened.
    if (!m_hDC || m_hDC->s.pathState != 1) return FALSE;
    RecordCall("EndPath");
    m_hDC->s.pathState = 2;
    return TRUE;
}

BOOL CDC::AbortPath() {
    if (!m_hDC) return FALSE;
    RecordCall("AbortPath");
    m_hDC->s.path.Clear();
    m_hDC->s.pathState = 0;
    return TRUE;
}

BOOL CDC::CloseFigure() {
    if (!m_hDC || m_hDC->s.pathState != 1) return FALSE;
    RecordCall("CloseFigure");
    auto& t = m_hDC->s.path.types;
    if (t.empty()) return FALSE;
    // Closing adds no point; the flag on the last point's type tells that a line runs back to the
    // start of the figure.
    t.back() |= PT_CLOSEFIGURE;
    return TRUE;
}

bool CDC::IsPathOpen() const {
    return m_hDC && m_hDC->s.pathState == 1;
}

bool CDC::AddToPath(const QPainterPath& logical) {
    // False tells the caller that nothing was taken because no path is open.
    if (!IsPathOpen()) return false;
    GdiPath& gp = m_hDC->s.path;
    // Points are stored in device pixels, so a later change of mapping does not move a path
    // already recorded.
    auto dev = [&](const QPointF& p) {
        QPointF q = gdi::ToDeviceF(*m_hDC, p.x(), p.y());
        return POINT{int(std::lround(q.x())), int(std::lround(q.y()))};
    };
    QPointF start;
    size_t figureStart = gp.pts.size();
    for (int i = 0; i < logical.elementCount(); ++i) {
        QPainterPath::Element e = logical.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            gp.pts.push_back(dev(e));
            gp.types.push_back(PT_MOVETO);
            start = e;
            figureStart = gp.pts.size() - 1;
            break;
        case QPainterPath::LineToElement: {
            // Qt closes a figure with a line back to its start, where the stored form has a flag
            // instead. A square from (0,0) through (9,0), (9,9) and (0,9) back to (0,0) therefore
            // keeps four points, the last one flagged. A line that touches the start in mid-figure
            // is stored as usual, because more elements follow it.
            bool closes = QPointF(e) == start && gp.pts.size() > figureStart + 1;
            bool last = i + 1 == logical.elementCount() ||
                        logical.elementAt(i + 1).type == QPainterPath::MoveToElement;
            if (closes && last) {
                gp.types.back() |= PT_CLOSEFIGURE;
            } else {
                gp.pts.push_back(dev(e));
                gp.types.push_back(PT_LINETO);
            }
            break;
        }
        case QPainterPath::CurveToElement:
            // A curve is three elements in a row, two control points and the end point, and all
            // three are stored with the Bezier type.
            for (int k = 0; k < 3 && i + k < logical.elementCount(); ++k) {
                gp.pts.push_back(dev(logical.elementAt(i + k)));
                gp.types.push_back(PT_BEZIERTO);
            }
            // Steps over the two data elements just read; the loop's own increment passes the
            // first.
            i += 2;
            // The end point of a curve cannot be dropped as a closing line can, since each Bezier
            // needs its three points, so it stays and just gains the flag.
            if (QPointF(logical.elementAt(std::min(i, logical.elementCount() - 1))) == start &&
                (i + 1 == logical.elementCount() ||
                 logical.elementAt(i + 1).type == QPainterPath::MoveToElement))
                gp.types.back() |= PT_CLOSEFIGURE;
            break;
        default:
            break;
        }
    }
    if (!gp.pts.empty()) {
        const POINT& p = gp.pts.back();
        // Mapped on a copy, because the path must keep device pixels while the current position is
        // in logical units. After a closing line this is the last stored point, not the start of
        // the figure.
        POINT lp = p;
        DPtoLP(&lp);
        m_hDC->s.curPos = lp;
    }
    return true;
}

int CDC::GetPath(POINT* pts, BYTE* types, int count) const {
    if (!m_hDC || m_hDC->s.pathState != 2) return -1;
    const GdiPath& gp = m_hDC->s.path;
    int n = int(gp.pts.size());
    // A count of 0 asks how many points there are. Call once for the number and again with arrays
    // of at least that length; a smaller count returns -1 and writes nothing.
    if (count == 0) return n;
    if (count < n || !pts || !types) return -1;
    for (int i = 0; i < n; ++i) {
        pts[i] = gp.pts[size_t(i)];
        types[i] = gp.types[size_t(i)];
    }
    // Converts back with the mapping in force now, which may differ from the one the points were
    // added under.
    DPtoLP(pts, n);
    return n;
}

// ---- handle functions -----------------------------------------------------------------
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    // The handle functions work through whatever wrapper FromHandle finds or makes. The state
    // lives in the HDC__ itself, so calls by handle and calls on a CDC see the same selections. A
    // null handle returns the function's error value.
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SelectObject(obj) : nullptr;
}
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetCurrentObject(type) : nullptr;
}
int SelectClipRgn(HDC dc, HRGN rgn) {
    return ExtSelectClipRgn(dc, rgn, RGN_COPY);
}
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
    CDC* c = CDC::FromHandle(dc);
    if (!c) return RGN_ERROR;
    // A null region stays null, so that with RGN_COPY it removes the clip.
    return c->SelectClipRgn(rgn ? CRgn::FromHandle(rgn) : nullptr, mode);
}
int GetClipBox(HDC dc, RECT* r) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetClipBox(r) : RGN_ERROR;
}
int GetClipRgn(HDC dc, HRGN rgn) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetClipRgn(CRgn::FromHandle(rgn)) : -1;
}
HRGN PathToRegion(HDC dc) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->PathToRegion() : nullptr;
}
int SaveDC(HDC dc) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SaveDC() : 0;
}
BOOL RestoreDC(HDC dc, int saved) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->RestoreDC(saved) : FALSE;
}
int GetDeviceCaps(HDC dc, int index) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetDeviceCaps(index) : 0;
}
int SetMapMode(HDC dc, int mode) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetMapMode(mode) : 0;
}
BOOL LPtoDP(HDC dc, POINT* pts, int count) {
    CDC* c = CDC::FromHandle(dc);
    // FALSE stands for a null handle; once a wrapper is found the result is TRUE whatever the
    // array holds.
    if (!c) return FALSE;
    c->LPtoDP(pts, count);
    return TRUE;
}
BOOL DPtoLP(HDC dc, POINT* pts, int count) {
    CDC* c = CDC::FromHandle(dc);
    if (!c) return FALSE;
    c->DPtoLP(pts, count);
    return TRUE;
}
COLORREF SetTextColor(HDC dc, COLORREF v) {
    CDC* c = CDC::FromHandle(dc);
    // Failure is CLR_INVALID and not 0, because 0 is black and may well be the previous colour.
    return c ? c->SetTextColor(v) : CLR_INVALID;
}
COLORREF SetBkColor(HDC dc, COLORREF v) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetBkColor(v) : CLR_INVALID;
}
int SetBkMode(HDC dc, int mode) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetBkMode(mode) : 0;
}
int SetStretchBltMode(HDC dc, int mode) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetStretchBltMode(mode) : 0;
}
int GetStretchBltMode(HDC dc) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetStretchBltMode() : 0;
}
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL bg) {
    CDC* c = CDC::FromHandle(dc);
    if (!c) return nullptr;
    CPalette* old = c->SelectPalette(CPalette::FromHandle(pal), bg);
    return old ? old->m_hObject : nullptr;
}
UINT RealizePalette(HDC dc) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->RealizePalette() : 0;
}
