/*
 * Turns object records into text that can be compared field by field, and moves object lists
 * between bytes and memory. A record and the fields it should yield are read from one fixture
 * folder, the list's own serializer loads or stores the record over a memory file, and the
 * resulting object is flattened into a map keyed like the expectation text. Nothing is shared
 * between calls, so a test can load, store and load again in one go. Because values are compared
 * as strings, the way the helpers format numbers has to match the fixtures.
 */
#include "RecordTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "objects/model/ObjGroup.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "tests/GeneratedFixtures.h"

LUMORA_GENERATED_FIXTURES(RECORD_FIXTURE_DIR);

namespace {

// Two lowercase digits per byte, high half first: the bytes 10 and 255 give "0aff".
std::string Hex(const BYTE* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// One space goes between values and none at the ends: Join(1, 2, 3) gives "1 2 3". A byte-sized
// value would be streamed as a character, so it needs a cast to int first.
template <class... T> std::string Join(T... v) {
    std::ostringstream os;
    bool first = true;
    ((os << (first ? "" : " ") << v, first = false), ...);
    return os.str();
}

// Default stream formatting keeps six significant digits and drops trailing zeros, so 1.5 gives
// "1.5" where std::to_string would give "1.500000". Values that differ only further down dump
// alike.
std::string Num(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// The kind's parameters as its record holds them: a sign or mode, up to four
// numbers and a slope, decoded from the bytes the transform writes.
void DumpTransformParams(CTextTransBase& t, std::map<std::string, std::string>& m) {
    CMemFile file;
    {
        // The archive is closed before the file's length is taken, so no output can still be
        // waiting in the archive's buffer.
        CArchive ar(&file, CArchive::store);
        t.SerializeParams(ar);
        ar.Close();
    }
    std::vector<BYTE> b(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(b.data(), static_cast<UINT>(b.size()));
    // Little-endian: 2c 01 00 00 gives 300. The top byte is widened to unsigned before the shift,
    // since a byte of 128 or more shifted by 24 does not fit a signed int. The caller keeps at + 3
    // inside the buffer.
    auto i32 = [&b](size_t at) {
        return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                    static_cast<uint32_t>(b[at + 3]) << 24);
    };
    const DWORD kind = t.GetEffectKind();
    size_t lead = 0; // bytes of the sign or mode
    bool slope = false;
    // The kind decides how many bytes stand before the numbers. Kind 15 has two, so its numbers
    // start at offset 2; kinds outside these ranges start at 0.
    if (kind >= 11 && kind <= 14)
        lead = 4;
    else if (kind == 15 || kind == 16)
        lead = 2;
    else if (kind >= 17 && kind <= 20)
        lead = 1;
    else if (kind >= 21 && kind <= 26)
        lead = 4;
    if (kind == 7 || kind == 8) slope = true;
    int32_t leadValue = 0;
    if (lead == 4) leadValue = i32(0);
    // The cast keeps the sign, so ff ff gives -1 and not 65535. The one-byte lead below stays
    // unsigned.
    if (lead == 2) leadValue = static_cast<int16_t>(b[0] | b[1] << 8);
    if (lead == 1) leadValue = b[0];
    m["lead"] = std::to_string(leadValue);
    int32_t numbers[4] = {0, 0, 0, 0};
    // A slope fills the last four bytes and must not be taken for a number. With a slope and 12
    // bytes, end is 8 and the loop fills two numbers; slots it does not reach stay 0.
    const size_t end = b.size() - (slope ? 4 : 0);
    for (size_t at = lead, i = 0; at + 4 <= end && i < 4; at += 4, ++i)
        numbers[i] = i32(at);
    m["numbers"] = Join(numbers[0], numbers[1], numbers[2], numbers[3]);
    float f = 0.0f;
    // Copying the bytes avoids reading a float through a BYTE pointer, which would break the
    // alignment and aliasing rules.
    if (slope) std::memcpy(&f, b.data() + end, 4);
    m["slope"] = Num(f);
}

// Expectations hold one field per line, so a line break inside a text has to become a backslash
// and an n. Other characters, backslashes included, pass unchanged.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Holds the fields common to all three text classes; DumpObject adds those of circular and
// transformed text afterwards.
void DumpText(CObjText& t, std::map<std::string, std::string>& m) {
    const TextData& d = t.Data();
    m["anchor"] = Join(d.anchor.x, d.anchor.y);
    m["fontsize"] = std::to_string(d.fontSize);
    m["charspacing"] = std::to_string(d.charSpacing);
    m["linespacing"] = std::to_string(d.lineSpacing);
    m["style"] = std::to_string(d.style);
    m["vertical"] = std::to_string(d.vertical);
    m["align"] = std::to_string(d.align);
    m["shadowcolor"] = std::to_string(d.shadowColor);
    m["edgecolor"] = std::to_string(d.edgeColor);
    m["underlinecolor"] = std::to_string(d.underlineColor);
    m["autofit"] = std::to_string(d.autoFit);
    m["even"] = std::to_string(d.evenSpread);
    m["text"] = Escaped(t.GetText());
    m["face"] = t.GetFace();
}

// The prefix keeps a picture's keys apart from those of the object around it: an edge passes
// "pic." and gets "pic.path", a graphic passes nothing and gets "path".
void DumpPicture(const CObjGraphic& g, std::map<std::string, std::string>& m,
                 const std::string& prefix) {
    m[prefix + "options"] = Join(int(g.GetOptions()[0]), int(g.GetOptions()[1]));
    m[prefix + "path"] = g.GetPath();
    // Only the byte count and the bitmap's size are dumped, so pictures that differ just in
    // content look the same here.
    m[prefix + "filebytes"] = std::to_string(g.GetFileData().size());
    const CSize size = g.GetBitmap().GetSize();
    m[prefix + "bitmap"] = Join(size.cx, size.cy);
}

} // namespace

// Binary mode leaves line-end bytes as they are. A file that does not open marks the test as
// failed, but the call still returns, with an empty vector.
std::vector<BYTE> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(RECORD_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits at the first '=', so "text=a=b" gives the value "a=b". Lines without '=' are skipped, and
// a repeated key keeps its last value.
std::map<std::string, std::string> ReadExpectations(const std::string& name) {
    std::ifstream in(std::string(RECORD_FIXTURE_DIR) + "/" + name);
    EXPECT_TRUE(in.is_open()) << name;
    std::map<std::string, std::string> m;
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

// Header fields come first, then those of the one branch that fits. An object that fits none keeps
// the header fields alone.
std::map<std::string, std::string> DumpObject(CObjBase& obj) {
    std::map<std::string, std::string> m;
    const ObjHeader& h = obj.GetHeader();
    m["id"] = std::to_string(obj.GetId());
    m["type"] = std::to_string(h.type);
    m["reserved1"] = std::to_string(h.reserved1);
    m["rect"] = Join(h.rect.left, h.rect.top, h.rect.right, h.rect.bottom);
    m["lock"] = std::to_string(h.lockFlags);
    m["angle"] = std::to_string(h.angle);
    m["color1"] = std::to_string(h.color1);
    m["color2"] = std::to_string(h.color2);
    m["frame"] = std::to_string(h.frameCode);
    m["shape"] = std::to_string(h.shapeFlags);
    const RotorRecord* r = obj.GetRotor().GetRecord();
    m["rotor"] =
        Join(r->centre.x, r->centre.y, r->corner[0].x, r->corner[0].y, r->corner[1].x,
             r->corner[1].y, r->corner[2].x, r->corner[2].y, r->corner[3].x, r->corner[3].y);
    m["name"] = obj.GetName();
    m["link"] = std::to_string(obj.GetLink().GetColumn());

    // The first cast that succeeds wins, and a cast to a base class also accepts derived ones.
    // Circular and transformed text are CObjText as well, so their branches must stay ahead of the
    // plain text branch or their own fields would be lost.
    if (auto* line = dynamic_cast<CObjLine*>(&obj)) {
        const LineData& d = line->Data();
        m["points"] = Join(d.start.x, d.start.y, d.end.x, d.end.y);
        m["width"] = std::to_string(d.lineWidth);
        m["linetype"] = std::to_string(d.lineType);
        m["arrowflag"] = std::to_string(d.arrowFlag);
        m["arrowkind"] = std::to_string(d.arrowKind);
    } else if (auto* rect = dynamic_cast<CObjRect*>(&obj)) {
        const RectData& d = rect->Data();
        m["reserved"] = Hex(d.reserved, 16);
        m["width"] = std::to_string(d.lineWidth);
        m["linetype"] = std::to_string(d.lineType);
        m["fill"] = std::to_string(d.fillKind);
        m["oldround"] = std::to_string(d.oldRounded);
        m["rounding"] = std::to_string(d.rounding);
    } else if (auto* ell = dynamic_cast<CObjEllipse*>(&obj)) {
        const EllipseData& d = ell->Data();
        m["width"] = std::to_string(d.lineWidth);
        m["linetype"] = std::to_string(d.lineType);
        m["fill"] = std::to_string(d.fillKind);
    } else if (auto* bez = dynamic_cast<CObjBezier*>(&obj)) {
        const BezierData& d = bez->Data();
        m["points"] =
            Join(d.p[0].x, d.p[0].y, d.p[1].x, d.p[1].y, d.p[2].x, d.p[2].y, d.p[3].x, d.p[3].y);
        m["width"] = std::to_string(d.lineWidth);
        m["linetype"] = std::to_string(d.lineType);
    } else if (auto* smpl = dynamic_cast<CObjShapeSmpl*>(&obj)) {
        const ShapeSmplData& d = smpl->Data();
        m["refs"] = Join(d.ref1.x, d.ref1.y, d.ref2.x, d.ref2.y);
        m["shapeno"] = std::to_string(d.shapeNumber);
        m["fill"] = std::to_string(d.fillKind);
        m["path"] = smpl->GetPath();
    } else if (auto* cir = dynamic_cast<CObjTextCir*>(&obj)) {
        DumpText(*cir, m);
        const TextCirData& d = cir->CirData();
        m["centre"] = Join(d.centre.x, d.centre.y);
        m["radius"] = std::to_string(d.radius);
        m["start"] = std::to_string(d.startAngle);
    } else if (auto* trf = dynamic_cast<CObjTextTrf*>(&obj)) {
        DumpText(*trf, m);
        const TextTrfData& d = trf->TrfData();
        m["effectkind"] = std::to_string(d.effectKind);
        m["decoration"] = std::to_string(d.decoration);
        m["dx"] = std::to_string(d.dx);
        m["dy"] = std::to_string(d.dy);
        // Without a transform its keys are left out altogether, so an expectation that names one
        // finds nothing to match.
        if (CTextTransBase* t = trf->GetTransform()) {
            m["scaleheight"] = Num(t->mScaleHeight);
            m["letterheight"] = std::to_string(t->m_letterHeight);
            DumpTransformParams(*t, m);
        }
        if (C3DText* t3 = trf->Get3DRecord()) {
            m["eye"] = Join(t3->GetEyeR(), Num(t3->GetEyeP()), Num(t3->GetEyeQ()));
            m["facecolor"] = std::to_string(t3->GetFaceColor());
            m["sidecolor"] = std::to_string(t3->GetSideColor());
            m["lights"] =
                Join(t3->GetLight(0).x, t3->GetLight(0).y, t3->GetLight(1).x, t3->GetLight(1).y);
            m["thickness"] = std::to_string(t3->GetThickness());
            m["screen"] = Join(t3->GetScreen().cx, t3->GetScreen().cy);
            m["distance"] = Num(t3->GetDistance());
        } else {
            // Written only when the 3D record is absent; when there is one, the keys above show
            // it.
            m["has3d"] = "0";
        }
    } else if (auto* text = dynamic_cast<CObjText*>(&obj)) {
        DumpText(*text, m);
    } else if (auto* edge = dynamic_cast<CObjEdge*>(&obj)) {
        const EdgeData& d = edge->Data();
        m["outline"] = std::to_string(d.outline);
        m["bgwidth"] = std::to_string(d.lineWidth);
        m["bgkind"] = std::to_string(d.kind);
        m["bgoption"] = std::to_string(d.option);
        m["innerhole"] = std::to_string(d.innerHole);
        m["radius"] = std::to_string(d.radius);
        m["inner"] = Join(d.inner.left, d.inner.top, d.inner.right, d.inner.bottom);
        m["margin"] = std::to_string(d.margin);
        m["scale"] = std::to_string(d.scale);
        if (edge->HasPicture()) {
            DumpPicture(edge->GetPicture(), m, "pic.");
            m["pic.id"] = std::to_string(edge->GetPicture().GetId());
        }
    } else if (auto* pic = dynamic_cast<CObjGraphic*>(&obj)) {
        DumpPicture(*pic, m, "");
    } else if (auto* group = dynamic_cast<CObjGroup*>(&obj)) {
        std::string ids;
        // Ids in list order, such as "12 13"; an empty group gives an empty value. The children's
        // other fields are not dumped.
        for (int i = 0; i < group->GetChildren().GetSize(); ++i)
            ids += (i ? " " : "") + std::to_string(group->GetChildren().GetObjAt(i)->GetId());
        m["children"] = ids;
    }
    return m;
}

LoadingArchive::LoadingArchive(const std::vector<BYTE>& bytes, UINT schema) : data(bytes) {
    // The file works on the buffer of the member copy, so data must not be resized while the
    // archive is in use. The caller's vector may be a temporary.
    file.Attach(data.data(), static_cast<UINT>(data.size()));
    // Members are destroyed in reverse order of declaration: the archive, then the file, then the
    // bytes both depend on.
    ar = std::make_unique<CArchive>(&file, CArchive::load);
    // Must be set before the first read, because the tests state the schema themselves.
    ar->SetObjectSchema(schema);
}

// Exceptions from Serialize pass through to the caller, which the tests on corrupt records rely
// on.
void LoadList(CDMObjArray& list, const std::vector<BYTE>& bytes, UINT schema, Form form) {
    LoadingArchive in(bytes, schema);
    if (form == Form::WithIds)
        list.Serialize(*in.ar, TRUE);
    else
        list.Serialize(*in.ar, FALSE);
}

// The form must match the one used to load the bytes again. No schema is set here; the tests read
// the result back as 144.
std::vector<BYTE> StoreList(CDMObjArray& list, Form form) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar, form == Form::WithIds ? TRUE : FALSE);
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}
