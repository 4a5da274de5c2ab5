/*
 * Walks a buffer of back-to-back fixed-size records and turns each form into a paper file.
 * ReadForm and ReadLabel decode bytes into plain structs, ApplyForm and then ApplyGrid or
 * AddFreeLabel move them into a fresh document, and ReadsBack tries the result in memory before it
 * is saved. One read position runs through the whole source, so a form must consume exactly its
 * own label records, or those after it are decoded from the wrong place.
 */
#include "document/papers/FormDefConvert.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "document/papers/FormEditDoc.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"
#include "util/PathUtil.h"

namespace {

constexpr size_t kFdfFormSize = 408;
constexpr size_t kFd8FormSize = 410;
constexpr size_t kLabelRecordSize = 39;

// Little-endian fields of a record that is known to be long enough.
class Record {
public:
    // Borrows the bytes without knowing their length, so the caller checks that a whole record is
    // there and keeps the buffer alive.
    explicit Record(const uint8_t* bytes) : m_bytes(bytes) {}
    uint8_t Byte(size_t at) const { return m_bytes[at]; }
    int16_t Int16(size_t at) const {
        return static_cast<int16_t>(static_cast<uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8)));
    }
    uint32_t UInt32(size_t at) const {
        return static_cast<uint32_t>(m_bytes[at]) | (static_cast<uint32_t>(m_bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(m_bytes[at + 2]) << 16) |
               (static_cast<uint32_t>(m_bytes[at + 3]) << 24);
    }
    int32_t Int32(size_t at) const { return static_cast<int32_t>(UInt32(at)); }
    // A text ends at its first zero or at the field's end, never beyond.
    std::string Text(size_t at, size_t width) const {
        const auto* begin = reinterpret_cast<const char*>(m_bytes + at);
        return Cp932ToUtf8(std::string_view(begin, strnlen(begin, width)));
    }

private:
    const uint8_t* m_bytes;
};

struct FormRecord {
    uint8_t paperKind;
    int32_t height;
    int32_t width;
    uint8_t orientation;
    uint8_t layoutKind;
    uint32_t purposes;
    std::string maker;
    std::string product;
    std::string summary;
    int32_t price;
    int16_t labelCount;
    uint8_t sides;
};

// The offsets leave no gaps: the maker at 15 is 65 bytes wide, so the product starts at 80, the
// summary at 145 and the price at 145 + 257 = 402.
FormRecord ReadForm(const uint8_t* bytes, size_t size) {
    const Record r(bytes);
    FormRecord f;
    f.paperKind = r.Byte(0);
    f.height = r.Int32(1);
    f.width = r.Int32(5);
    f.orientation = r.Byte(9);
    f.layoutKind = r.Byte(10);
    f.purposes = r.UInt32(11);
    f.maker = r.Text(15, 65);
    f.product = r.Text(80, 65);
    f.summary = r.Text(145, 257);
    f.price = r.Int32(402);
    f.labelCount = r.Int16(406);
    // In the shorter format offset 408 already belongs to the next record or lies past the data,
    // so it must not be read.
    f.sides = size >= kFd8FormSize ? r.Byte(408) : 0;
    return f;
}

struct LabelRecord {
    uint8_t kind;
    int32_t columns;
    int32_t rows;
    int32_t hGap;
    int32_t vGap;
    int16_t left, top, right, bottom;
    int16_t bleed;
    int16_t corner;
    int16_t hole;
};

LabelRecord ReadLabel(const uint8_t* bytes) {
    const Record r(bytes);
    // Only the low 16 bits of each edge count, as signed values.
    return LabelRecord{r.Byte(0),   r.Int32(1),  r.Int32(5),  r.Int32(9),
                       r.Int32(13), r.Int16(17), r.Int16(21), r.Int16(25),
                       r.Int16(29), r.Int16(33), r.Int16(35), r.Int16(37)};
}

// Subtracts modulo 65536, so edges far apart wrap instead of widening: 30000 less -30000 is 60000
// and comes back as -5536.
int16_t Difference16(int16_t a, int16_t b) {
    return static_cast<int16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b));
}

void ApplyForm(CLabelFormManager& form, const FormRecord& f) {
    CLblFormInfo& info = form.m_formInfo;
    info.m_makerName = f.maker;
    info.m_paperName = f.product;
    info.m_summary = f.summary;
    info.m_formValue = static_cast<DWORD>(f.price);
    info.m_purposes = f.purposes;
    form.m_paperInfo.SetKind(f.paperKind, -1);
    form.m_paperInfo.SetOrientation(f.orientation);
    // Kind 0 takes its size from the record, written after the kind and orientation so that
    // neither call can replace it. A size of zero or less is skipped and leaves the paper's
    // present value.
    if (f.paperKind == 0) {
        if (f.width > 0) form.m_paperInfo.m_width = f.width;
        if (f.height > 0) form.m_paperInfo.m_height = f.height;
    }
    // Any layout kind but 0 is a grid; the document knows a grid only as 1.
    info.m_layoutKind = f.layoutKind != 0 ? 1 : 0;
    info.m_formFlag = f.sides;
}

void ApplyGrid(CTackObjManager& grid, const LabelRecord& l) {
    grid.SetOutlineKind(l.kind);
    grid.SetLabelHeight(Difference16(l.bottom, l.top));
    grid.SetLabelWidth(Difference16(l.right, l.left));
    grid.SetLabelLeft(l.left);
    grid.SetLabelTop(l.top);
    grid.SetBleed(l.bleed);
    grid.SetHGap(l.hGap);
    grid.SetVGap(l.vGap);
    grid.SetColumns(l.columns);
    grid.SetRows(l.rows);
    // Kind 5 has both a hole and a corner, 2 only a corner, and 0, 4, 6 and 7 only a hole; for
    // other kinds the record's values are dropped. AddFreeLabel passes the same values for the
    // same kinds, so change both together.
    switch (l.kind) {
    case 5:
        grid.SetHole(l.hole);
        grid.SetCorner(l.corner);
        break;
    case 2:
        grid.SetCorner(l.corner);
        break;
    case 0:
    case 4:
    case 6:
    case 7:
        grid.SetHole(l.hole);
        break;
    default:
        break;
    }
}

void AddFreeLabel(CLabelObjManager& free, const LabelRecord& l) {
    const int L = l.left, T = l.top, R = l.right, B = l.bottom;
    switch (l.kind) {
    case 0:
        free.AddCd(L, T, R, B, l.hole, l.bleed);
        break;
    case 1:
        free.AddRect(L, T, R, B, l.bleed);
        break;
    case 2:
        free.AddRoundRect(L, T, R, B, l.corner, l.bleed);
        break;
    case 3:
        free.AddEllipse(L, T, R, B, l.bleed);
        break;
    case 4:
        free.AddCdRect(L, T, R, B, l.hole, l.bleed);
        break;
    case 5:
        free.AddCdRoundRect(L, T, R, B, l.hole, l.corner, l.bleed);
        break;
    case 6:
        free.AddCdCask(L, T, R, B, l.hole, l.bleed);
        break;
    case 7:
        free.AddCdEight(L, T, R, B, l.hole, l.bleed);
        break;
    default:
        break; // an unknown outline adds nothing
    }
}

// The product number names the file: it must be one plain name of this folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Compared as unsigned, so the bytes of multi-byte UTF-8 characters, 0x80 and up, are not
    // mistaken for control characters.
    for (const unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    return true;
}

// Whether the paper's own reader would take the form back: a file it refuses
// is not written at all.
bool ReadsBack(CFormEditDoc& doc) {
    CMemFile file;
    try {
        {
            // The storing archive is closed before the rewind, so its buffered bytes are in the
            // file when the probe loads it. The probe is a separate document, so the load cannot
            // alter the one to be saved.
            CArchive out(&file, CArchive::store);
            doc.Serialize(out);
            out.Close();
        }
        file.SeekToBegin();
        CFormEditDoc probe;
        CArchive in(&file, CArchive::load);
        probe.Serialize(in);
        in.Close();
    } catch (CException&) {
        return false;
    }
    return true;
}

std::string FormatWithNumber(UINT id, int number, const std::string& text = {}) {
    const std::string format = LoadResourceString(id);
    std::vector<char> buffer(format.size() + text.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), number, text.c_str());
    return buffer.data();
}

} // namespace

int ConvertFormDefinitionFile(const std::string& path) {
    const std::string ext = AsciiToLower(GetExtension(path));
    const size_t formSize = ext == "fdf" ? kFdfFormSize : ext == "fd8" ? kFd8FormSize : 0;
    if (formSize == 0) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    const std::string folder = GetFolderPart(path);

    int written = 0;
    int number = 0;
    size_t pos = 0;
    // The position never passes the end, so the unsigned subtraction cannot wrap. A tail shorter
    // than a form ends the loop.
    while (data.size() - pos >= formSize) {
        const FormRecord form = ReadForm(data.data() + pos, formSize);
        pos += formSize;
        ++number;
        // Each form starts from an empty paper, so nothing of an earlier
        // form (free labels, a grid outline's hole) is carried into it.
        CFormEditDoc doc;
        CLabelFormManager& manager = doc.GetFormManager();
        ApplyForm(manager, form);
        if (form.layoutKind != 0) {
            // A grid has exactly one label record, whatever labelCount says, so a 408-byte form
            // takes 408 + 39 = 447 bytes in all.
            if (data.size() - pos < kLabelRecordSize) break; // the form is cut short
            ApplyGrid(manager.m_gridManager, ReadLabel(data.data() + pos));
            pos += kLabelRecordSize;
        } else {
            // A zero or negative count reads no labels. When the data runs out early the form
            // keeps the labels it got, and the outer loop then ends, since fewer than 39 bytes are
            // left.
            for (int i = 0; i < form.labelCount && data.size() - pos >= kLabelRecordSize; ++i) {
                AddFreeLabel(manager.m_freeManager, ReadLabel(data.data() + pos));
                pos += kLabelRecordSize;
            }
        }
        // Refusal comes after the form's label records are consumed, so the loop resumes at the
        // next form.
        if (!IsPlainFileName(form.product) || !ReadsBack(doc)) {
            AfxMessageBox(FormatWithNumber(IDP_FORM_NOT_CONVERTED, number, form.product),
                          MB_OK | MB_ICONWARNING);
            continue;
        }
        const std::string target =
            (folder.empty() ? std::string() : CombinePath(folder, "")) + form.product + ".qvg";
        // The path is set before saving because storing runs UpdateBackgroundPath, which looks for
        // the background in the folder of the document's path.
        doc.SetPathName(target, FALSE);
        if (doc.OnSaveDocument(target)) ++written;
    }
    AfxMessageBox(FormatWithNumber(IDS_FORMS_CONVERTED, written), MB_OK);
    return written;
}
