#pragma once
// The parameter copy of a picture: the geometry of every copy, the picture's
// two option bytes, and (for a full copy) the picture itself with its path
// and file bytes, so that a pane can exchange or trim it before storing.
#include <string>
#include <vector>

#include "objects/model/ObjParaBase.h"
#include "objects/pictures/VRNBitmap.h"

class CObjGraphic;

class CObjParaGraph : public CObjParaBase {
public:
    CObjParaGraph();
    CObjParaGraph(const CObjParaGraph& other);
    CObjParaGraph& operator=(const CObjParaGraph& other);
    ~CObjParaGraph() override;

    // The full copy: base part, options, a copy of the picture, path and bytes.
    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // TRUE at once for 100 % on a cornered or free-form copy.
    BOOL Zoom(int16_t percent) override;
    BOOL FlipHorizontal(const RECT* axis) override;
    BOOL FlipVertical(const RECT* axis) override;
    void Rotate(int16_t angle, BOOL recentre) override;
    // A mirrored or cornered picture only refreshes its bounds: it is not
    // turned again by its angle.
    void Recalc() override;
    int GetHandles(POINT* points, int* ids, CDC* dc) override;
    // The base part only, for copies loaded without the picture.
    virtual void StoreCommonToObject(CObjBase* obj);
    // Base part, options and path: the light copy of the editing panes.
    virtual void LoadFromObjectNoPicture(const CObjBase* obj);

    // Base part, options, path and file bytes without the picture; then the
    // bounds. LoadGeometry leaves the bytes out as well.
    void LoadWithBytes(const CObjGraphic* obj);
    void LoadGeometry(const CObjGraphic* obj);

    void SetKeepAspect(BOOL on);
    const BYTE* GetOptions() const { return m_options; }
    void SetOptions(BYTE transparent, BYTE faint) {
        m_options[0] = transparent;
        m_options[1] = faint;
    }
    CVRNBitmap& GetPicture() { return m_picture; }
    const CVRNBitmap& GetPicture() const { return m_picture; }
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& storedPath) { m_path = storedPath; }
    std::vector<BYTE>& GetFileBytes() { return m_fileBytes; }
    const std::vector<BYTE>& GetFileBytes() const { return m_fileBytes; }
    void CopyFileBytes(const std::vector<BYTE>& bytes) { m_fileBytes = bytes; }

private:
    // Steps 2-4 of both flips, after the base flip.
    void AfterFlip();

    BYTE m_options[2] = {0, 0};
    CVRNBitmap m_picture;
    std::string m_path;
    std::vector<BYTE> m_fileBytes;
};
