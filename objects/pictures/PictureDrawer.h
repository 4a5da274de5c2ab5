#pragma once
// The picture drawer (type 109) with its painting routines: plain, with pure
// white transparent, faint (every other pixel white), or both; and, in link
// mode, the picture whose file a merge cell names in place of the object's own.
#include <functional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CDib;
class CObjGraphic;
class CObjParaGraph;
class CVRNBitmap;
class CTextTable;
struct SDrawContext;

class CDMDGraphicObjDrawer {
public:
    CDMDGraphicObjDrawer(CDC* dc, CObjGraphic* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDGraphicObjDrawer() = default;

    // The picture kind passes skipOutlineClip FALSE; the background tiles
    // pass the clip they have already cut.
    void Draw(CRgn* clip, const POINT* offset, BOOL skipOutlineClip);

    // The folder (native) of the active document's file, or "" when the
    // document has none; the document installs it. Linked picture names that
    // are not found in the application folder are looked for there, else in
    // the user data folder.
    using DocumentFolderSource = std::function<std::string(const SDrawContext* context)>;
    static void SetDocumentFolderSource(DocumentFolderSource source);
    static void SetUserDataFolder(const std::string& nativeFolder);

    // The picture a merge cell names, from the table's cache or loaded and
    // handed to it; null when the name gives no picture. The process's
    // current directory is never changed.
    static CObjGraphic* FindLinkedPicture(CTextTable* table, const std::string& cellText,
                                          const SDrawContext* context);
    // The file a cell text names, or "" (Outside input: see the .cpp).
    static std::string ResolveLinkedName(const std::string& cellText, const SDrawContext* context);

private:
    // The linked picture, or null; named tells whether a cell named one.
    CObjGraphic* LinkedPicture(bool* named) const;
    // Steps the linked picture through the object's frame, turn and mirrors;
    // its transformed bitmap, and g holds its geometry. Null when nothing is
    // to be drawn.
    CVRNBitmap* PlaceLinkedPicture(CObjGraphic* linked, CObjParaGraph& g);

    CDC* m_dc;
    CObjGraphic* m_obj;
};

// Transparent colour 0xFFFFFF: DrawTransparentDib; otherwise DrawFaintDib.
// FALSE when the picture was skipped for want of memory (message 918 shown).
BOOL DrawDibWithOptions(CDC* dc, CDib* dib, int x, int y, int width, int height,
                        COLORREF transparent, BOOL faint);
// Pure white pixels of the picture let what is under it show; with faint,
// every other pixel of the picture is white as well. Composed in place on the
// target (mask with SRCAND, then the picture with SRCPAINT), so that nothing
// is read back from a printer.
BOOL DrawTransparentDib(CDC* dc, const RECT& rect, BOOL faint, CDib* dib);
// The picture ORed over a 50 % checkerboard, made off screen and copied.
BOOL DrawFaintDib(CDC* dc, const RECT& rect, CDib* dib);
// Gives mem the source's mapping mode with window extent = the rectangle's
// logical size and viewport extent = its device size, both at (0, 0); the
// extents are returned. Returns mem's previous mapping mode.
int CopyMapping(CDC* source, CDC* mem, const RECT& logical, SIZE* deviceSize);
// 4: this platform is what the program's compositing calls the NT family.
int GetWindowsKind();

// Message 918, the program's out-of-memory text.
void ShowOutOfMemoryMessage();
