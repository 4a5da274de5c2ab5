#pragma once
// Disc labels asked for by the disc-title keeper, a program outside this
// system: it leaves a 544-byte record in a named shared block and sends a
// registered message; the frame opens a document on the disc paper the
// record names and the automation fills its first label with the title, the
// tracks of a comma-separated file, frames and a divider line.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CVRNDoc;
class IVRNDocView;
class CObjBase;
class CObjText;

// The record as the sender writes it (little-endian, 544 bytes).
struct ZantorRecord {
    int16_t paperKind;   // 0 or 1
    int16_t subKind0;    // sub-kind of kind 0: 0-2
    int16_t subKind1;    // sub-kind of kind 1: 0-2
    int16_t orientation; // 0: paper at 0 degrees, 1: at 90
    BYTE withDurations;
    BYTE withNumbers;
    BYTE withTitles;
    BYTE reserved1;
    int16_t perTrack; // 1: one text per track
    char trackFile[260];
    char pictureFile[260];
    BYTE reserved2[6];
    BYTE consumed; // set to 1 by the reader as soon as it takes the record
    BYTE reserved3[3];
};
static_assert(sizeof(ZantorRecord) == 544);
constexpr size_t kZantorConsumedOffset = 540;

// Names fixed by the sender.
inline constexpr const char* kZantorMessage = "ZantorToLumora8_MESSAGE";
inline constexpr const char* kZantorFrameBlock = "ZantorToLumora7_SHARE";
// The shared block's header before the record.
constexpr size_t kZantorBlockHeader = 20;

// Opens the sender's existing block "/" + name (never makes one) with the
// open flags; its data size is what the block really holds past its header,
// whatever the header claims. The descriptor, or -1.
int OpenSiblingBlock(const char* name, int flags, size_t* dataSize);

// The paper file's base name for a record, empty for a record outside the
// table (refused: the caller logs it and makes no document).
std::string ZantorPaperName(const ZantorRecord& record);

// One line of the track file; the delimiter outside quotes ends a field.
std::vector<std::string> ReadCsvLine(std::istream& in, char delimiter);
// "0415" -> "415", "00:45" -> ":45", "000" -> "".
std::string StripLeadingZeros(const std::string& s);

class CZantorAutomation {
public:
    // Copies the record and marks the shared one consumed before anything
    // else is done with it.
    CZantorAutomation(BYTE* shared, CVRNDoc* doc, IVRNDocView* sheetView);
    virtual ~CZantorAutomation() = default;

    void Fill();
    void ReadTrackFile();

    const std::string& GetTitle() const { return m_strTitle; }
    const std::vector<std::string>& GetTracks() const { return m_tracks; }

    // The track file is read up to this many bytes.
    static constexpr size_t kMaxTrackFileBytes = size_t{1} << 20;

protected:
    CObjText* AddText(const std::string& text, const char* name, int x, int y, int width,
                      int height, bool frame);
    CObjBase* AddLine(int x1, int y1, int x2, int y2);
    CObjBase* PlacePicture(const std::string& path, const char* name, int x, int y, int width,
                           int height);
    int LayoutTracks(int x1, int y1, int x2, int y2, int first, int last);
    void LayoutTitleOnly(const RECT& area, bool wide);
    void LayoutDisc(const RECT& area, const RECT& hole);
    void LayoutHorizontal(const RECT& area);
    void LayoutVertical(const RECT& area);
    std::string JoinTracks(int first, int last) const;
    bool HasPicture() const { return m_record.pictureFile[0] != '\0'; }

    ZantorRecord m_record{};
    CVRNDoc* m_pDoc;
    IVRNDocView* m_pSheetView;
    std::string m_strTitle;
    std::vector<std::string> m_tracks;
    int m_nMaxTracks = 20;
};

// The path the sender wrote: UTF-8 as it stands, else the sender's code page.
std::string ZantorPath(const char* field);
