#pragma once
// A metafile DC: what is drawn on it with the DC's own members is written
// as an enhanced metafile. It is a vector device of the DC code; every
// figure arrives as device-pixel geometry and is recorded at a sixteenth of
// a pixel.
#include "platform/gdi/DC.h"
#include "platform/gdi/EmfFile.h"

#include <memory>
#include <string>

class CMetaFileDC : public CDC {
public:
    CMetaFileDC();
    ~CMetaFileDC() override;

    // The reference DC gives the resolution (the screen's when null).
    // `bounds` is the picture frame in 0.01 mm (null: the reference device's
    // size). `fileName` (UTF-8) may be null for a metafile in memory.
    BOOL CreateEnhanced(CDC* refDC, const char* fileName, const RECT* bounds,
                        const char* description);
    // Ends recording: the metafile (written to the file when one was named)
    // as a handle, or null when it could not be written.
    HENHMETAFILE CloseEnhanced();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
