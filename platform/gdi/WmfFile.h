#pragma once
// Windows metafiles (the 16-bit format), with or without the placeable
// header (key 0x9AC6CDD7): records located and checked, and a player of the
// common records into a rectangle of a DC.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDC;

constexpr DWORD WMF_PLACEABLE_KEY = 0x9AC6CDD7;

class WinMetaFile {
public:
    struct Record {
        WORD function;
        const uint8_t* data; // the whole record, size and function included
        size_t size;
    };

    // Nothing when the bytes hold no valid header.
    static std::unique_ptr<WinMetaFile> FromBytes(std::vector<uint8_t> bytes);
    static std::unique_ptr<WinMetaFile> FromFile(const std::string& path);

    bool IsPlaceable() const { return m_placeable; }
    // The picture's box in its logical units (placeable files), and the
    // logical units per inch.
    RECT Bounds() const { return m_bounds; }
    int UnitsPerInch() const { return m_inch; }
    int ObjectCount() const { return m_objects; }
    const std::vector<Record>& Records() const { return m_records; }

private:
    std::vector<uint8_t> m_bytes;
    bool m_placeable = false;
    RECT m_bounds{0, 0, 0, 0};
    int m_inch = 0;
    int m_objects = 0;
    std::vector<Record> m_records;
};

// Plays the picture into a rectangle of the DC (logical units): the
// placeable box, or else the window the file sets, fills the rectangle; a
// reversed rectangle mirrors. False when there is nothing to map.
bool PlayWinMetaFileOn(CDC& dc, const WinMetaFile& wmf, const RECT& rect);

// Plays the picture in the DC's own logical coordinates, its mapping records
// applied on top of the DC's mapping for the time of the playing (the
// platform's PlayMetaFile).
bool PlayWinMetaFileInPlace(CDC& dc, const WinMetaFile& wmf);
