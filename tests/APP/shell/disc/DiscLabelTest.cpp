// Disc labels asked for by the disc-title keeper: the record in the shared
// block, the track file, the layouts on each disc paper, and the message
// arriving through the runtime folder's socket.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QtCore/QTimer>
#include <QtNetwork/QLocalSocket>

#include "../AppTestSupport.h"
#include "APP/automation/ZantorAutomation.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/SiblingListener.h"
#include "APP/settings/AppProfile.h"
#include "document/VRNDoc.h"
#include "document/papers/LabelFormManager.h"
#include "objects/model/ObjSet.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/ModalResponder.h"

namespace {

// Checks run from the parts up to the whole: first the line splitter and zero stripper alone, then
// complete labels made by a running program. Record builds a 544-byte request in memory, the
// fixture writes the track file it points to, and Send hands the bytes to the main frame, which
// answers with a new document or null. The tests then look objects up by name and compare their
// texts and rectangles. The last test skips the direct call: it puts the record in shared memory
// and only pokes a socket, so the program has to fetch the request itself. Byte 540 of the record
// is shared state throughout, since it marks a request as taken.
TEST(DiscTrackFile, CsvLinesSplitAsTheSenderWritesThem) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // Empty fields count in the middle of a line but not after a trailing delimiter: "a,,c" gives
    // three fields, "a,b," only two. A doubled quote becomes one quote even in a field that did
    // not open with a quote.
    const Case cases[] = {
        {"\"Hello, world\",x\n", {"Hello, world", "x"}},
        {"a\"\"b\n", {"a\"b"}},
        {"a,,c\n", {"a", "", "c"}},
        {"a,b,\n", {"a", "b"}},
        {"a,b\r\n", {"a", "b"}},
        // A closing quote not followed by the delimiter stays in the text.
        {"\"end\"\n", {"end\""}},
        {"\"\"\"q\"\"\",z\n", {"\"q\"", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream in(c.line);
        EXPECT_EQ(ReadCsvLine(in, ','), c.fields);
    }
    // A double-byte character whose second byte is the delimiter's code.
    std::istringstream sjis(std::string("\x83\x2C,b\n", 5));
    // The bytes are 83 2C 2C 62 0A. A splitter that looks at single bytes would cut at the first
    // 2C and return three fields, so the lead byte 83 has to carry the next byte along with it.
    const auto f = ReadCsvLine(sjis, ',');
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], std::string("\x83\x2C", 2));

    // Stripping stops at the first character that is not a zero, so "00:45" keeps its colon and
    // "000" becomes empty.
    for (auto [in, out] : {std::pair{"0415", "415"}, {"00:45", ":45"}, {"000", ""}, {"12", "12"}})
        EXPECT_EQ(StripLeadingZeros(in), out);
}

// A record of kind/sub-kind with the track file.
std::vector<BYTE> Record(int kind, int sub, int orientation, int perTrack,
                         const std::string& tracks, BYTE numbers = 1, BYTE titles = 1,
                         BYTE durations = 1) {
    // Starting from zeros leaves byte 540 clear, so a fresh record counts as not yet taken, and
    // ends the path without an explicit terminator.
    std::vector<BYTE> r(544, 0);
    // Stores a signed 16-bit value, low byte first. Going through int16_t lets a negative kind be
    // written too: -1 becomes FF FF.
    auto put16 = [&r](size_t at, int v) {
        const auto x = static_cast<uint16_t>(static_cast<int16_t>(v));
        r[at] = static_cast<BYTE>(x & 0xFF);
        r[at + 1] = static_cast<BYTE>(x >> 8);
    };
    put16(0, kind);
    // The sub-kind has two places, offset 4 for kind 1 and offset 2 for other kinds. The place not
    // used stays zero.
    put16(kind == 1 ? 4 : 2, sub);
    put16(6, orientation);
    r[8] = durations;
    r[9] = numbers;
    r[10] = titles;
    put16(12, perTrack);
    // The path field covers bytes 14 to 273. Copying at most 259 bytes keeps byte 273 zero, so
    // even an overlong path stays terminated.
    std::memcpy(r.data() + 14, tracks.data(), std::min<size_t>(tracks.size(), 259));
    return r;
}

class DiscLabelTest : public testing::Test {
protected:
    // If the frame does not start, the fatal assertion keeps the test body from running, but
    // TearDown still follows.
    void SetUp() override {
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        dir = std::filesystem::path(LUMORA_TEST_TMPDIR) / "disc";
        std::filesystem::create_directories(dir);
    }
    // The unlink runs after each test, though only the socket test creates the block. Its result
    // is ignored because the name is usually absent, and a block left behind would be there for a
    // later run to find.
    void TearDown() override {
        ::shm_unlink((std::string("/") + kZantorFrameBlock).c_str());
        app.ExitInstance();
    }

    std::string WriteTracks(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path goes into a record. Binary mode keeps Shift-JIS bytes and line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Numbered(int count) {
        // The first line is the title line with three fields; tracks follow as "1,Song1,03:01".
        // The last digit of the time is i % 10, so track 10 gets 03:00.
        std::string text = "Best of,Artist,0040\n";
        for (int i = 1; i <= count; ++i)
            text += std::to_string(i) + ",Song" + std::to_string(i) + ",03:0" +
                    std::to_string(i % 10) + "\n";
        return text;
    }
    // The program keeps one document: the last one is saved away unasked.
    CVRNDoc* Send(std::vector<BYTE> record) {
        // The record comes in by value, so the taken mark lands in a copy and the caller's bytes
        // can be sent again. A test that wants to see the mark must call OnZantorRecord itself.
        if (CDocument* current = frame->GetActiveDocument()) current->SetModifiedFlag(FALSE);
        return frame->OnZantorRecord(record.data(), record.size());
    }
    CObjBase* Find(CVRNDoc* doc, const std::string& name) { return doc->FindObjectByName(name); }
    std::vector<std::string> Names(CVRNDoc* doc, WORD type) {
        std::vector<std::string> out;
        CDMObjSet* set = doc->GetObjSetMgr().FindSet(1);
        // Names come out in the set's own order, and a document without set 1 gives an empty list.
        for (int i = 0; set && i < set->GetSize(); ++i)
            if (set->GetObjAt(i)->GetType() == type) out.push_back(set->GetObjAt(i)->GetName());
        return out;
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    std::filesystem::path dir;
};

TEST_F(DiscLabelTest, RecordsOutsideTheTableOrAlreadyTakenMakeNoDocument) {
    const std::string tracks = WriteTracks("t.csv", Numbered(3));
    struct Case {
        const char* what;
        std::vector<BYTE> record;
    };
    std::vector<BYTE> consumed = Record(1, 1, 0, 1, tracks);
    consumed[540] = 1;
    std::vector<BYTE> shortRecord = Record(1, 1, 0, 1, tracks);
    // One byte short of the full 544, although the mark at byte 540 is still inside the buffer:
    // the length alone must refuse it.
    shortRecord.resize(543);
    const Case cases[] = {
        {"kind 2", Record(2, 0, 0, 1, tracks)},
        {"sub-kind 3", Record(0, 3, 0, 1, tracks)},
        {"negative kind", Record(-1, 0, 0, 1, tracks)},
        {"kind 1 sub-kind 2 names no paper", Record(1, 2, 0, 1, tracks)},
        {"orientation 2", Record(1, 1, 2, 1, tracks)},
        {"consumed", consumed},
        {"543 bytes", shortRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Send(c.record), nullptr);
    }
    // Taken once, the shared record is marked and a second message is ignored.
    std::vector<BYTE> r = Record(1, 1, 0, 1, tracks);
    // This goes past Send on purpose, because both calls must see the same buffer. The first sets
    // byte 540 in it, and the second is refused for that reason.
    if (CDocument* current = frame->GetActiveDocument()) current->SetModifiedFlag(FALSE);
    ASSERT_NE(frame->OnZantorRecord(r.data(), r.size()), nullptr);
    EXPECT_EQ(r[540], 1);
    EXPECT_EQ(frame->OnZantorRecord(r.data(), r.size()), nullptr);
}

TEST_F(DiscLabelTest, TrackTextsFollowTheFlagsAndTheFileEncoding) {
    struct Case {
        const char* what;
        BYTE numbers, titles, durations;
        std::string line;
        std::string text;
    };
    // A number from 1 to 9 is written as a full-width digit, while 12 stays in plain digits. The
    // dot appears only between a number and a title, and a number field without digits counts as
    // zero.
    const Case cases[] = {
        {"all three", 1, 1, 1, "3,Intro,00:45", "３.Intro(:45)"},
        {"title only", 0, 1, 0, "3,Intro,00:45", "Intro"},
        {"number and title", 1, 1, 0, "12,Song", "12.Song"},
        {"number without digits", 1, 0, 0, "x,Song", "０"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteTracks("flags.csv", "Album\n" + c.line + "\n");
        std::vector<BYTE> r = Record(1, 1, 0, 1, path, c.numbers, c.titles, c.durations);
        CVRNDoc* doc = Send(r);
        ASSERT_NE(doc, nullptr);
        auto* track = dynamic_cast<CObjText*>(Find(doc, "トラック 1"));
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetText(), c.text);
        EXPECT_EQ(static_cast<CObjText*>(Find(doc, "タイトル"))->GetText(), "Album");
    }
    // A Shift-JIS file and a title line of three fields.
    const std::string sjis =
        WriteTracks("sjis.csv", Utf8ToCp932("ベスト,歌手,0040\n1,夜明け,04:15\n"));
    std::vector<BYTE> r = Record(1, 1, 0, 1, sjis, 0, 1, 1);
    CVRNDoc* doc = Send(r);
    ASSERT_NE(doc, nullptr);
    // The title line gives its first field and, in brackets, its third without leading zeros: 0040
    // becomes 40. The second field does not appear.
    EXPECT_EQ(static_cast<CObjText*>(Find(doc, "タイトル"))->GetText(), "ベスト(40)");
    EXPECT_EQ(static_cast<CObjText*>(Find(doc, "トラック 1"))->GetText(), "夜明け(4:15)");
    // A missing file: the title alone, empty, and no track texts.
    r = Record(1, 1, 0, 1, (dir / "missing.csv").string());
    doc = Send(r);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(Find(doc, "タイトル"), nullptr);
    EXPECT_EQ(static_cast<CObjText*>(Find(doc, "タイトル"))->GetText(), "");
    EXPECT_EQ(Find(doc, "トラック 1"), nullptr);
    // An unterminated path is cut at its field's end and reads nothing.
    r = Record(1, 1, 0, 1, std::string(300, 'p'));
    // Record stops at 259 bytes, so the terminator at byte 273 has to be overwritten here to get a
    // path that fills its whole field.
    std::memset(r.data() + 14, 'p', 260);
    EXPECT_NE(Send(r), nullptr);
}

TEST_F(DiscLabelTest, RoundDiscPutsTheTitleAboveTheHoleAndTwentyTracksBesideIt) {
    const std::string path = WriteTracks("25.csv", Numbered(25));
    CVRNDoc* doc = Send(Record(1, 0, 0, 1, path, 1, 1, 0));
    ASSERT_NE(doc, nullptr);
    const std::unique_ptr<CLabelObj> outline = doc->GetFormManager()->CloneLabelShape(0);
    ASSERT_TRUE(outline && outline->IsCdKind());
    const int b = outline->GetBleed();
    const int w = outline->GetRect().Width(), h = outline->GetRect().Height();
    const int half = outline->GetHole() / 2;
    // The outline's size leaves out the bleed, while objects are placed on a sheet with bleed on
    // both sides. Hence the centre is taken from w + 2b and h + 2b, and the label area starts at
    // b.
    const CRect hole((w + 2 * b) / 2 - half, (h + 2 * b) / 2 - half, (w + 2 * b) / 2 + half,
                     (h + 2 * b) / 2 + half);
    const CRect area(b, b, w + b, h + b);
    CObjBase* title = Find(doc, "タイトル");
    ASSERT_NE(title, nullptr);
    // The division comes before the multiplication, and the rounding depends on it: a height of
    // 1160 gives 2320 / 100 = 23, times 8 = 184, where multiplying first would give 185.
    const int top = area.top + ((2 * area.Height()) / 100) * 8;
    EXPECT_EQ(title->GetRect(),
              CRect(hole.left / 2, top,
                    hole.left / 2 + (area.right - hole.right) / 2 + hole.right - hole.left / 2,
                    hole.top));
    EXPECT_TRUE(static_cast<CObjText*>(title)->Data().autoFit);
    EXPECT_EQ(static_cast<CObjText*>(title)->Data().align & 0x0F, 1);
    const std::vector<std::string> texts = Names(doc, OBJ_TEXT);
    ASSERT_EQ(texts.size(), 21u) << "the title and the first 20 tracks";
    // The track column is as wide as the average of the spaces left and right of the hole, and
    // ends at the right edge of the area.
    const int left = area.right - ((area.right - hole.right) + (hole.left - area.left)) / 2;
    const int tracksTop = ((hole.top - area.top) * 80) / 100;
    const int bottom = hole.bottom + ((area.bottom - hole.bottom) * 20) / 100;
    // Whole units per row, so up to 19 units stay unused below the last one. Each row starts
    // exactly where the one before it ends.
    const int row = (bottom - tracksTop) / 20;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        CObjBase* t = Find(doc, "トラック " + std::to_string(i));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetRect(),
                  CRect(left, tracksTop + (i - 1) * row, area.right, tracksTop + i * row));
        EXPECT_EQ(static_cast<CObjText*>(t)->GetText(),
                  (i <= 9 ? std::string(Utf8Encode(U'０' + static_cast<char32_t>(i)))
                          : std::to_string(i)) +
                      ".Song" + std::to_string(i));
    }
    EXPECT_EQ(Find(doc, "トラック 21"), nullptr);
    // A label made from a record counts as unsaved from the start, which is why Send clears the
    // flag before the next one.
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DiscLabelTest, HorizontalLayoutSplitsTracksIntoTwoColumnsWithADivider) {
    struct Case {
        int tracks;
        int leftCount, rightCount;
    };
    // Of 21 tracks only 20 are placed, ten to a column. A single track goes left and leaves the
    // right column empty.
    for (const Case c : {Case{21, 10, 10}, Case{1, 1, 0}, Case{4, 2, 2}}) {
        SCOPED_TRACE(c.tracks);
        const std::string path = WriteTracks("h.csv", Numbered(c.tracks));
        CVRNDoc* doc = Send(Record(0, 1, 0, 1, path));
        ASSERT_NE(doc, nullptr);
        const CLabelObj* outline = doc->GetLabelShape();
        ASSERT_LT(outline->GetRect().Height(), outline->GetRect().Width()) << "a wide paper";
        CObjBase* title = Find(doc, "タイトル");
        ASSERT_NE(title, nullptr);
        // The title's frame and the divider line.
        ASSERT_EQ(Names(doc, OBJ_RECT).size(), 1u);
        ASSERT_EQ(Names(doc, OBJ_LINE).size(), 1u);
        CDMObjSet* set = doc->GetObjSetMgr().FindSet(1);
        int index = 0;
        auto* line = static_cast<CObjLine*>(set->FindNextOfType(OBJ_LINE, index));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Data().start.y, title->GetRect().bottom);
        EXPECT_EQ(line->Data().start.x, line->Data().end.x);
        EXPECT_EQ(line->GetForeColor(), 0xFF0000u);
        int left = 0, right = 0;
        for (int i = 1; i <= c.tracks; ++i) {
            CObjBase* t = Find(doc, "トラック " + std::to_string(i));
            // Track 21 has no object, so a missing one is passed over here; the two counts below
            // would still show any other loss. A text that starts exactly on the divider counts as
            // right.
            if (!t) continue;
            (t->GetRect().left < line->Data().start.x ? left : right)++;
        }
        EXPECT_EQ(left, c.leftCount);
        EXPECT_EQ(right, c.rightCount);
        EXPECT_EQ(Find(doc, "トラック 21"), nullptr);
    }
}

TEST_F(DiscLabelTest, OtherLayoutsOfEachPaper) {
    const std::string path = WriteTracks("v.csv", Numbered(5));
    // Front insert, not wide: vertical, framed title and a text per track.
    CVRNDoc* doc = Send(Record(0, 0, 0, 1, path));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Names(doc, OBJ_TEXT).size(), 6u);
    EXPECT_EQ(Names(doc, OBJ_RECT).size(), 1u);
    // All tracks in one text.
    doc = Send(Record(0, 0, 0, 0, path));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(Find(doc, "トラック"), nullptr);
    // With the per-track value 0 the lines share one object, joined by CR LF with none after the
    // last.
    EXPECT_EQ(
        static_cast<CObjText*>(Find(doc, "トラック"))->GetText(),
        "１.Song1(3:01)\r\n２.Song2(3:02)\r\n３.Song3(3:03)\r\n４.Song4(3:04)\r\n５.Song5(3:05)");
    // Horizontal, one text per column.
    doc = Send(Record(0, 1, 0, 0, path));
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(Find(doc, "トラックA"), nullptr);
    EXPECT_NE(Find(doc, "トラックB"), nullptr);
    // Spine strips: the title alone, centred.
    doc = Send(Record(0, 2, 0, 1, path));
    ASSERT_NE(doc, nullptr);
    // Comparing the whole list also proves that the five tracks in the file produced no texts,
    // although one text per track was asked for.
    EXPECT_EQ(Names(doc, OBJ_TEXT), std::vector<std::string>{"タイトル"});
    // Turned paper.
    doc = Send(Record(1, 1, 1, 1, path));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFormRotation(), 90);
}

TEST_F(DiscLabelTest, TheMessageArrivesThroughAUserOnlySocketEvenDuringAModalDialog) {
    const std::string path = WriteTracks("s.csv", Numbered(2));
    // The block as the sender leaves it.
    const std::vector<BYTE> record = Record(1, 1, 0, 1, path);
    const std::string name = std::string("/") + kZantorFrameBlock;
    const int fd = ::shm_open(name.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    // The block is a 20-byte header followed by the record. A newly created block is filled with
    // zeros, and the test leaves the header that way.
    ASSERT_EQ(::ftruncate(fd, 20 + 544), 0);
    // The mapping must be shared, or the mark written by the program would not show up here. It
    // stays valid after the descriptor is closed.
    void* view = ::mmap(nullptr, 20 + 544, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    std::memcpy(static_cast<BYTE*>(view) + 20, record.data(), 544);

    const std::string socket =
        CSiblingMessageListener::RuntimeFolder() + "/" + std::string(kZantorMessage);
    struct stat st {};
    ASSERT_EQ(::stat(socket.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    if (CDocument* current = frame->GetActiveDocument()) current->SetModifiedFlag(FALSE);
    // The active document is fetched on each call because the message replaces it. Track 2 is the
    // last line of the file, so finding it means the tracks were placed too.
    auto taken = [this] {
        auto* doc = dynamic_cast<CVRNDoc*>(frame->GetActiveDocument());
        return doc && doc->FindObjectByName("トラック 2") != nullptr;
    };
    ASSERT_FALSE(taken());
    // A modal dialog is up when the message comes: the frame still takes it.
    InteractiveResponder interactive;
    // The fixture's responder would answer the dialog in its place; with this one the dialog opens
    // and stays up until EndDialog.
    ScopedModalResponder real(interactive);
    CDialog dialog(133);
    bool tookDuringDialog = false;
    // The timer is set before DoModal but can fire only once an event loop runs, which puts the
    // whole exchange inside the dialog's loop.
    QTimer::singleShot(0, [&] {
        QLocalSocket peer;
        peer.connectToServer(QString::fromStdString(socket));
        ASSERT_TRUE(peer.waitForConnected(60000));
        // The packet is sixteen zero bytes and carries no label data; the request is read from the
        // shared block.
        const char packet[16] = {};
        peer.write(packet, 16);
        peer.waitForBytesWritten(60000);
        PumpUntil(taken);
        // Noted before EndDialog, so a message handled only after the dialog had closed would not
        // pass.
        tookDuringDialog = taken();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(tookDuringDialog);
    EXPECT_EQ(static_cast<BYTE*>(view)[20 + 540], 1) << "the shared record is marked taken";
    ::munmap(view, 20 + 544);
}

} // namespace
