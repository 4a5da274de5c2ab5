/*
 * Lays out a title and track list on a label document from a record that another program leaves in
 * a shared memory block. The constructor copies the record and marks the block consumed, so later
 * steps work on the private copy alone. Fill runs the rest in order: it reads the track file named
 * in the record into the title and track members, takes the drawing area from the label's outline,
 * and picks one layout by paper kind, sub-kind and shape. The layouts depend on those two members
 * being filled first, and they create their objects through AddText and AddLine.
 */
#include "APP/automation/ZantorAutomation.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/LabelObj.h"
#include "document/VRNDoc.h"
#include "document/papers/LabelFormManager.h"
#include "merge/TextTable.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"

namespace {

// Paper index = kind x 3 + sub-kind. Kind 0: our case-insert sheets (front,
// back, spine); kind 1: the single disc label and the index card; the last
// entry names no paper.
const char* const kPaperNames[6] = {
    "J01A4", "J02A4", "J03A4", "CD／DVDラベル(1面切離し)", "CD／DVDインデックスカード(1面切り離し)",
    "",
};

// A COLORREF holds its bytes as 0x00BBGGRR, so this value is pure blue, not red.
constexpr COLORREF kFrameColour = 0xFF0000;

// Kinds other than 0 and 1 also give 0, so a caller must test paperKind itself before trusting the
// result.
int SubKind(const ZantorRecord& r) {
    return r.paperKind == 0 ? r.subKind0 : r.paperKind == 1 ? r.subKind1 : 0;
}

const char* const kFullWidthDigits[10] = {"０", "１", "２", "３", "４",
                                          "５", "６", "７", "８", "９"};

// Reads digits up to the first other character: "12abc" gives 12, and text without a leading digit
// gives 0. The running value is held at 1,000,000,000 in each step, so a long digit string can
// neither overflow the long long nor the final int.
int LeadingNumber(const std::string& s) {
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        n = std::min<long long>(n * 10 + (c - '0'), 1'000'000'000);
    }
    return static_cast<int>(n);
}

} // namespace

// Returns an open descriptor that the caller must close, or -1. The size is written in each case:
// it stays 0 on failure and also when the block is no larger than its header, so a valid
// descriptor may come with a size of 0.
int OpenSiblingBlock(const char* name, int flags, size_t* dataSize) {
    *dataSize = 0;
    const int fd = ::shm_open((std::string("/") + name).c_str(), flags, 0);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    if (st.st_size > static_cast<off_t>(kZantorBlockHeader))
        *dataSize = static_cast<size_t>(st.st_size) - kZantorBlockHeader;
    return fd;
}

// The checks keep the index inside the six names: kind 1 with sub-kind 1 gives 1 * 3 + 1 = 4, the
// index card. An unknown kind or sub-kind gives an empty name, as does the last entry.
std::string ZantorPaperName(const ZantorRecord& record) {
    if (record.paperKind != 0 && record.paperKind != 1) return {};
    const int sub = SubKind(record);
    if (sub < 0 || sub > 2) return {};
    return kPaperNames[record.paperKind * 3 + sub];
}

// Takes at most 260 bytes, so a field without a terminator still ends there. Text that is valid
// UTF-8 is kept as it is; anything else is converted from code page 932.
std::string ZantorPath(const char* field) {
    const std::string raw(field, strnlen(field, 260));
    return IsValidUtf8(raw) ? raw : Cp932ToUtf8(raw);
}

// Reads one record and leaves the stream after its newline. A blank line gives no fields, and an
// empty last field is not returned: "a,,c" gives three fields but "a,b," gives two. Callers must
// therefore test the size before indexing.
std::vector<std::string> ReadCsvLine(std::istream& in, char delimiter) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // An int, because EOF must stay distinct from the byte 0xFF.
    int c;
    while ((c = in.get()) != EOF) {
        if (c == '\n') break;
        if (c == '\r') continue;
        if (IsCp932LeadByte(static_cast<unsigned char>(c))) {
            // A double-byte character: its second byte may look like anything.
            field += static_cast<char>(c);
            const int trail = in.get();
            if (trail == EOF) break;
            field += static_cast<char>(trail);
            continue;
        }
        if (c == '"') {
            // A quote opens a quoted field only as its first character; inside such a field the
            // delimiter is plain text until a quote stands right before one. So "Lo, ve",x gives
            // the fields Lo, ve and x.
            if (!quoted && field.empty()) {
                quoted = true;
                continue;
            }
            if (quoted && in.peek() == static_cast<unsigned char>(delimiter)) {
                quoted = false;
                continue;
            }
            // Any other quote is text, and a doubled one counts once.
            field += '"';
            if (in.peek() == '"') in.get();
            continue;
        }
        if (c == static_cast<unsigned char>(delimiter) && !quoted) {
            fields.push_back(field);
            field.clear();
            continue;
        }
        field += static_cast<char>(c);
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

// Trims durations for display: "03:25" becomes "3:25". Text made of zeros only becomes empty.
std::string StripLeadingZeros(const std::string& s) {
    const size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// The document and view are kept as plain pointers. Fill tolerates a null document, and AddText a
// null view.
CZantorAutomation::CZantorAutomation(BYTE* shared, CVRNDoc* doc, IVRNDocView* sheetView)
    : m_pDoc(doc), m_pSheetView(sheetView) {
    std::memcpy(&m_record, shared, sizeof m_record);
    // Set only after the copy: once the block is marked consumed, its contents no longer matter to
    // this object.
    shared[kZantorConsumedOffset] = 1;
    // Both paths end within their fields whatever the sender wrote.
    m_record.trackFile[sizeof m_record.trackFile - 1] = '\0';
    m_record.pictureFile[sizeof m_record.pictureFile - 1] = '\0';
}

// Starts by clearing the earlier result, so each early return leaves an empty title and no tracks.
// Fill does not check for that and lays out what there is.
void CZantorAutomation::ReadTrackFile() {
    m_strTitle.clear();
    m_tracks.clear();
    const std::string path = ZantorPath(m_record.trackFile);
    if (path.empty()) return;
    // Only a regular file, and only so much of it: the path is the other
    // program's word, not ours.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::ifstream file(path, std::ios::binary);
    if (!file.good()) return;
    std::string bytes(kMaxTrackFileBytes, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Cuts the buffer to what was really read; otherwise the zero bytes after a shorter file would
    // be parsed as text.
    bytes.resize(static_cast<size_t>(file.gcount()));
    // The line reader knows the sender's code page: a UTF-8 file is brought
    // to it first, and every field comes back to UTF-8.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes = Utf8ToCp932(bytes.substr(3));
    else if (IsUtf8Text(bytes))
        bytes = Utf8ToCp932(bytes);
    std::istringstream in(bytes);
    auto readLine = [&in] {
        std::vector<std::string> fields = ReadCsvLine(in, ',');
        for (std::string& f : fields)
            f = Cp932ToUtf8(f);
        return fields;
    };

    const std::vector<std::string> head = readLine();
    // The first line describes the whole disc: field 0 is the title and field 2, when present, its
    // duration. "Best,x,045:10" becomes "Best(45:10)".
    if (!head.empty()) m_strTitle = head[0];
    if (head.size() >= 3)
        m_strTitle.append(1, '(').append(StripLeadingZeros(head[2])).append(1, ')');
    while (in.good()) {
        const std::vector<std::string> f = readLine();
        // Blank lines add no track, and neither does the empty read after a final newline.
        if (f.empty()) continue;
        std::string text;
        // Each part appears only if the record asks for it. With all three on, "3,Song,04:05"
        // becomes "３.Song(4:05)"; numbers from 10 up use ordinary digits.
        if (m_record.withNumbers) {
            const int n = LeadingNumber(f[0]);
            text = n >= 0 && n <= 9 ? kFullWidthDigits[n] : std::to_string(n);
        }
        if (m_record.withTitles && f.size() >= 2) {
            if (!text.empty()) text += ".";
            text += f[1];
        }
        if (m_record.withDurations && f.size() >= 3)
            text.append(1, '(').append(StripLeadingZeros(f[2])).append(1, ')');
        // Added even when the text is empty, so that a track's index keeps matching its line in
        // the file.
        m_tracks.push_back(text);
    }
}

// Has two modes. With both sizes non-zero the text gets that box, autoFit is turned on, and a
// frame can be added as a separate rectangle. If either size is zero, the box comes from measuring
// the text, autoFit is off and the frame flag is ignored. Returns null when the document makes no
// text object, so callers test the result before using it.
CObjText* CZantorAutomation::AddText(const std::string& text, const char* name, int x, int y,
                                     int width, int height, bool frame) {
    const std::string objectName = name ? name : m_pDoc->MakeObjectName(OBJ_TEXT);
    auto* obj = dynamic_cast<CObjText*>(m_pDoc->CreateObject(nullptr, OBJ_TEXT, 1));
    if (!obj) return nullptr;
    obj->SetName(objectName);
    obj->SetText(text);
    CDC* dc = m_pSheetView ? m_pSheetView->GetMeasureDC() : nullptr;
    if (width != 0 && height != 0) {
        obj->SetRect(RECT{x, y, x + width, y + height});
        if (frame) {
            if (auto* box = dynamic_cast<CObjRect*>(m_pDoc->CreateObject(nullptr, OBJ_RECT, 1))) {
                box->SetRect(RECT{x, y, x + width, y + height});
                box->Data().fillKind = 0;
                box->Data().lineWidth = 2;
                box->SetForeColor(kFrameColour);
            }
        }
        obj->Data().autoFit = 1;
    } else {
        // Without a view to measure with, the size stays 0 by 0 and the object keeps only its
        // position.
        POINT size{0, 0};
        if (dc) size = CDMDTextObjDrawer2(dc, obj).MeasureText();
        obj->SetRect(RECT{x, y, x + size.x, y + size.y});
        obj->Data().autoFit = 0;
    }
    return obj;
}

CObjBase* CZantorAutomation::AddLine(int x1, int y1, int x2, int y2) {
    auto* line = dynamic_cast<CObjLine*>(m_pDoc->CreateObject(nullptr, OBJ_LINE, 1));
    if (!line) return nullptr;
    line->Data().start = POINT{x1, y1};
    line->Data().end = POINT{x2, y2};
    line->Data().lineType = 0;
    line->Data().lineWidth = 2;
    line->SetForeColor(kFrameColour);
    // The end points stay as given, but the rectangle is put in order, so a line drawn right to
    // left or upwards still has left <= right and top <= bottom.
    line->SetRect(RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    return line;
}

CObjBase* CZantorAutomation::PlacePicture(const std::string&, const char*, int, int, int, int) {
    // The picture's place is kept free; no picture object is made here.
    return nullptr;
}

// Both ends are clamped to the list, so an empty list or a range past its end gives an empty
// string rather than a failure. Line breaks go between tracks only, with none after the last.
std::string CZantorAutomation::JoinTracks(int first, int last) const {
    std::string out;
    const int start = std::max(first, 0);
    for (int i = start; i <= last && i < static_cast<int>(m_tracks.size()); ++i) {
        if (i > start) out += "\r\n";
        out += m_tracks[static_cast<size_t>(i)];
    }
    return out;
}

// Gives each track of the range an equal row. A range longer than m_nMaxTracks is cut at its end,
// and the rows are sized for the shortened count.
int CZantorAutomation::LayoutTracks(int x1, int y1, int x2, int y2, int first, int last) {
    int count = last - first + 1;
    if (count > m_nMaxTracks) {
        count = m_nMaxTracks;
        last = first + m_nMaxTracks - 1;
    }
    bool any = false;
    for (int i = first; i <= last; ++i)
        if (i >= 0 && i < static_cast<int>(m_tracks.size())) any = true;
    // Must stay before the division below: an empty list arrives as 0 to -1, which makes the count
    // 0.
    if (!any || count <= 0) return count;
    // Whole units only: a height of 500 for 12 tracks gives rows of 41 and leaves 8 units free at
    // the bottom.
    const int row = (y2 - y1) / count;
    int y = y1;
    for (int i = first; i <= last; ++i) {
        if (i >= 0 && i < static_cast<int>(m_tracks.size())) {
            char name[32];
            std::snprintf(name, sizeof name, "トラック %d", i + 1);
            AddText(m_tracks[static_cast<size_t>(i)], name, x1, y, x2 - x1, row, false);
        }
        // Moves on even for an index without a track, so the later rows keep their places.
        y += row;
    }
    return count;
}

void CZantorAutomation::LayoutTitleOnly(const RECT& area, bool wide) {
    // The larger inset goes on the short sides' direction: 5 units above and below on a wide
    // label, 5 units left and right on a narrow one.
    const int dx = wide ? 1 : 5, dy = wide ? 5 : 1;
    const RECT r{area.left + dx, area.top + dy, area.right - dx, area.bottom - dy};
    if (CObjText* title = AddText(m_strTitle, "タイトル", r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, false)) {
        // Replaces only the low four bits of align; the high four hold something else and must
        // survive.
        title->Data().align = static_cast<BYTE>((title->Data().align & 0xF0) | 1);
        if (!wide) title->Data().vertical = 1;
    }
}

void CZantorAutomation::LayoutDisc(const RECT& area, const RECT& hole) {
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    const int H = B - T;
    // The division comes before the multiplication, so the offset moves in steps of 8: a height of
    // 1160 gives 23 * 8 = 184.
    const int top = T + ((2 * H) / 100) * 8;
    if (CObjText* title =
            AddText(m_strTitle, "タイトル", hole.left / 2, top,
                    (R - hole.right) / 2 + hole.right - hole.left / 2, hole.top - top, false)) {
        title->Data().align = static_cast<BYTE>((title->Data().align & 0xF0) | 1);
        title->Data().autoFit = 1;
    }
    PlacePicture(ZantorPath(m_record.pictureFile), "イメージ", L, T, hole.left - L, H);
    // The column is as wide as the average of the margins on both sides of the hole. With a
    // centred hole it starts exactly at the hole's right edge.
    const int left = R - ((R - hole.right) + (hole.left - L)) / 2;
    const int tracksTop = ((hole.top - T) * 80) / 100;
    const int bottom = hole.bottom + ((B - hole.bottom) * 20) / 100;
    if (m_record.perTrack == 1) {
        LayoutTracks(left, tracksTop, R, bottom, 0, static_cast<int>(m_tracks.size()) - 1);
    } else {
        AddText(JoinTracks(0, static_cast<int>(m_tracks.size()) - 1), "トラック", left, tracksTop,
                R - left, bottom - tracksTop, false);
    }
}

void CZantorAutomation::LayoutHorizontal(const RECT& area) {
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    const int m = (2 * (B - T)) / 100;
    const RECT titleRect{L + 2 * m, T + m, R - 2 * m, T + m + ((B - (T + m)) * 15) / 100};
    CObjText* title =
        AddText(m_strTitle, "タイトル", titleRect.left, titleRect.top,
                titleRect.right - titleRect.left, titleRect.bottom - titleRect.top, true);
    if (title) title->Data().align = static_cast<BYTE>((title->Data().align & 0xF0) | 1);
    // Read back from the object, so the divider starts where the title really ends; the planned
    // edge serves when no title was made.
    const int titleBottom = title ? title->GetRect().bottom : titleRect.bottom;
    const RECT body{L + 2 * m, titleRect.bottom + m, R - 2 * m, B - m};
    const int W = body.right - body.left;
    const int half = W / 2;
    const RECT leftCol{body.left, body.top, body.left + half - m, body.bottom};
    const RECT rightCol{body.right - half + m, body.top, body.right, body.bottom};
    // Index of the last track, so -1 for an empty list; LayoutTracks and JoinTracks both accept
    // that.
    int n = static_cast<int>(m_tracks.size()) - 1;
    const bool picture = HasPicture();
    const std::string picturePath = ZantorPath(m_record.pictureFile);
    if (m_record.perTrack == 1) {
        if (static_cast<int>(m_tracks.size()) > m_nMaxTracks) n = m_nMaxTracks - 1;
        // With an odd count the left column gets the extra track: 11 tracks make n = 10 and k = 5,
        // so 0 to 5 go left and 6 to 10 right. Each column divides the height by its own count, so
        // the right rows are then taller.
        const int k = n / 2;
        if (picture && R - L == 700) {
            LayoutTracks(rightCol.left, rightCol.top, rightCol.right, rightCol.bottom, 0, n);
            PlacePicture(picturePath, "イメージ", leftCol.left, leftCol.top,
                         leftCol.right - leftCol.left, leftCol.bottom - leftCol.top);
        } else if (picture) {
            // Picture, first half and second half each take a third. The division drops up to two
            // units, which stay free at the right edge.
            const int third = W / 3;
            const int height = body.bottom - body.top;
            PlacePicture(picturePath, "イメージ", body.left, body.top, third, height);
            LayoutTracks(body.left + third, body.top, body.left + 2 * third, body.bottom, 0, k);
            LayoutTracks(body.left + 2 * third, body.top, body.left + 3 * third, body.bottom, k + 1,
                         n);
        } else {
            LayoutTracks(leftCol.left, leftCol.top, leftCol.right, leftCol.bottom, 0, k);
            LayoutTracks(rightCol.left, rightCol.top, rightCol.right, rightCol.bottom, k + 1, n);
            AddLine(leftCol.right - 2, titleBottom, leftCol.right - 2, leftCol.bottom);
        }
        return;
    }
    // Joined text is not limited by m_nMaxTracks; all tracks go in.
    const int k = n / 2;
    if (picture) {
        PlacePicture(picturePath, "イメージ", leftCol.left, leftCol.top,
                     leftCol.right - leftCol.left, leftCol.bottom - leftCol.top);
        AddText(JoinTracks(0, n), "トラック", rightCol.left, rightCol.top,
                rightCol.right - rightCol.left, rightCol.bottom - rightCol.top, false);
        AddLine(leftCol.right - 2, titleBottom, leftCol.right - 2, leftCol.bottom);
    } else {
        AddText(JoinTracks(0, k), "トラックA", leftCol.left, leftCol.top,
                leftCol.right - leftCol.left, leftCol.bottom - leftCol.top, false);
        AddText(JoinTracks(k + 1, n), "トラックB", rightCol.left, rightCol.top,
                rightCol.right - rightCol.left, rightCol.bottom - rightCol.top, false);
        AddLine(leftCol.right, titleBottom, leftCol.right, leftCol.bottom);
    }
}

void CZantorAutomation::LayoutVertical(const RECT& area) {
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    const int m = (2 * (B - T)) / 100;
    const int bottom = B - m;
    const int left = L + 2 * m;
    const int W = R - L - 4 * m;
    const int Hh = bottom - T;
    const int g = (2 * Hh) / 100;
    const bool picture = HasPicture();
    // Percent of the height left for tracks once the rest is taken. Without a picture, gap 2,
    // title 5, gap 2 and tracks 89 make 98; with one, 2 + 5 + 2 + 20 + 2 + 69 make 100. Changing
    // one part means changing this too.
    const int share = picture ? 69 : 89;
    const int titleHeight = (5 * Hh) / 100;
    if (CObjText* title = AddText(m_strTitle, "タイトル", left, T + g, W, titleHeight, !picture))
        title->Data().align = static_cast<BYTE>((title->Data().align & 0xF0) | 1);
    int y = T + g + titleHeight + g;
    if (picture) {
        const int pictureHeight = (Hh * 20) / 100;
        if (CObjBase* placed = PlacePicture(ZantorPath(m_record.pictureFile), "イメージ", left, y,
                                            W, pictureHeight)) {
            const CRect r = placed->GetRect();
            placed->OffsetBy(POINT{(W - r.Width()) / 2, 0});
        }
        // Advances whether or not a picture object was made, which keeps its space free.
        y += pictureHeight + g;
    }
    if (m_record.perTrack != 0) {
        int n = static_cast<int>(m_tracks.size()) - 1;
        if (static_cast<int>(m_tracks.size()) > m_nMaxTracks) n = m_nMaxTracks - 1;
        // Guards the division below, where n + 1 would be 0 for an empty list.
        if (n < 0) return;
        const int row = ((Hh * share) / 100) / (n + 1);
        for (int i = 0; i <= n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "トラック %d", i + 1);
            AddText(m_tracks[static_cast<size_t>(i)], name, left, y, W, row, false);
            y += row;
        }
        return;
    }
    AddText(JoinTracks(0, static_cast<int>(m_tracks.size()) - 1), "トラック", left, y, W,
            (Hh * share) / 100, false);
}

void CZantorAutomation::Fill() {
    // Runs before the document test, so the title and tracks are read even without a document.
    ReadTrackFile();
    if (!m_pDoc) return;
    const CRect fallbackHole = m_pDoc->GetLabelRect(1, TRUE);
    // A free layout has no shared outline: the first label's own stands in.
    std::unique_ptr<CLabelObj> firstLabel;
    const CLabelObj* outline = m_pDoc->GetLabelShape();
    if (!outline && m_pDoc->GetFormManager()) {
        // firstLabel owns the clone and outline only points into it, so it has to live until the
        // layout is done.
        firstLabel = m_pDoc->GetFormManager()->CloneLabelShape(0);
        outline = firstLabel.get();
    }
    if (!outline) return;
    const int b = outline->GetBleed();
    const CRect r = outline->GetRect();
    const int d = outline->GetHole();
    const int w = r.Width(), h = r.Height();
    // The area is the outline's size moved in by the bleed on both axes, whatever position the
    // outline itself reports.
    const RECT area{b, b, w + b, h + b};
    // A square label counts as not wide and so takes the vertical layout for kind 0.
    const bool wide = h < w;
    const int kind = m_record.paperKind;
    const int sub = SubKind(m_record);
    if (!wide && kind == 0 && (sub == 0 || sub == 1)) {
        LayoutVertical(area);
    } else if (kind == 1 && sub == 1) {
        LayoutVertical(area);
    } else if (kind == 1 && sub == 0) {
        RECT hole = fallbackHole;
        if (outline->IsCdKind()) {
            // Centres the hole on the label including its bleed. With w = 1160, b = 20 and d =
            // 240, cx is 600 and the hole runs from 480 to 720.
            const int cx = (w + 2 * b) / 2, cy = (h + 2 * b) / 2, half = d / 2;
            hole = RECT{cx - half, cy - half, cx + half, cy + half};
        }
        LayoutDisc(area, hole);
    } else if (wide && kind == 0 && (sub == 0 || sub == 1)) {
        // Combinations that match no branch leave the document as it was.
        LayoutHorizontal(area);
    } else if (kind == 0 && sub == 2) {
        LayoutTitleOnly(area, wide);
    }
}
