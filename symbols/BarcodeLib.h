#pragma once
// The binding of the barcode encoder library Pondel32. The program does not
// link the library: it loads it at the first barcode encode, from the
// program's own folder only (never through a library search path, so that no
// other file of that name can be slipped in), and calls two of its exports.
// When the library is missing the user is told once per process and every
// encode answers -1, so barcodes are simply not drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

// The library's file name in the program folder.
inline constexpr const char* kPondel32FileName = "Pondel32.so";

// The folder the library is loaded from: the folder of the running
// executable unless set. Setting it takes effect only before the first
// encode of the process (tests point it elsewhere).
std::string GetEncoderLibraryFolder();
void SetEncoderLibraryFolder(std::string folder);

// Library types of the program's symbology indexes 0-8.
extern const int32_t kSymbologyLibraryType[9];

template <typename T> class Module {
public:
    virtual ~Module() = default;
};

// A loaded shared library; the handle is null when loading failed.
template <typename T> class Dll : public Module<T> {
public:
    Dll() = default;
    Dll(const Dll&) = delete;
    Dll& operator=(const Dll&) = delete;
    ~Dll() override { Free(); }

    // path must be absolute: the system's library search is never used.
    bool Load(const std::string& path);
    void* GetProcAddress(const char* name) const;
    void* GetHandle() const { return m_handle; }
    void Free();

protected:
    void* m_handle = nullptr;
};

class CPondel32 : public Dll<char> {
public:
    using CheckBarcodeFn = int32_t (*)(int32_t type, int32_t withCheck, const char* text, char* out,
                                       int32_t* elementCount);
    using BarEncodeFn = int32_t (*)(int32_t type, const char* text, int32_t wide, int32_t gap,
                                    int32_t* widths, int32_t* parities);

    // Loads the library from the encoder-library folder; shows message 1003
    // when it cannot be loaded.
    CPondel32();
    ~CPondel32() override = default;

    BOOL IsLoaded() const { return m_handle && BarEncode && CheckBarcode ? TRUE : FALSE; }

    BarEncodeFn BarEncode = nullptr;
    CheckBarcodeFn CheckBarcode = nullptr;
};

// The process-wide library, loaded on first use.
CPondel32& GetPondel32();

class CBarcodeEncodeDLL {
public:
    virtual ~CBarcodeEncodeDLL() = default;

    // Checks and encodes text for a symbology index (0-8). Fills widths
    // (element count + 1 entries, ending with the library's -255) and the
    // completed text (start/stop and check characters included). Returns the
    // symbol's width in modules, BarEncode's own negative code, or -1 when the
    // library is missing or refused the text in CheckBarcode; then widths and
    // completedText are left as they were.
    int Encode(std::vector<int32_t>& widths, std::string& completedText, const std::string& text,
               int symbology, int32_t wide, int32_t gap, BOOL withCheck) const;
};

// The process-wide front, built on first use.
CBarcodeEncodeDLL& GetBarcodeEncodeDLL();
