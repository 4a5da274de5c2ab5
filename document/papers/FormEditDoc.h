#pragma once
// The paper document: one opened paper file (".qvg", or ".qvf" read through
// its ".qvg" twin) with its form manager, and the background metafiles that
// lie beside it.
#include <cstdint>
#include <string>

#include "document/papers/LabelFormManager.h"
#include "document/papers/WMFDraw.h"
#include "platform/ui/docview/Document.h"
#include "resources/lumora/LumoraIds.h"

class CDC;

struct FormFileHeader {
    char name[32];
    int32_t version;
    char magic[4];
};
static_assert(sizeof(FormFileHeader) == 40);

class CFormEditDoc : public CDocument {
    DECLARE_DYNCREATE(CFormEditDoc)
public:
    static constexpr int32_t kWrittenVersion = 112;
    static constexpr uint32_t kNewestReadable = 128;

    CFormEditDoc();
    ~CFormEditDoc() override;

    BOOL OnOpenDocument(const std::string& path) override;
    // Whether a failed open shows its box (at first) or only keeps its
    // reason, for an owner that tells the user itself what the failure means.
    void SetReportsFailures(bool reports) { m_reportsFailures = reports; }
    // Why the last open failed: the system's or the program's words; empty
    // after one that succeeded.
    const std::string& GetLoadFailure() const { return m_loadFailure; }
    BOOL OnNewDocument() override;
    void OnChangedViewList() override;
    // Reading: a name other than "LumoraForm" or a version above 128 shows
    // message 910 and ends the load with a user exception.
    void Serialize(CArchive& ar) override;

    void Reload();
    void SetRotation(int angle);
    void UpdateBackgroundPath();
    void DrawBackground(CDC* dc, int side, const RECT& rect, int angle, int dx, int dy);
    static bool FileCanBeOpened(const std::string& path);
    // ".qvf" at the end of a path becomes ".qvg": the file that is read.
    static std::string MapFormPath(const std::string& path);
    // The background file DrawBackground would play for a side and angle
    // ("" when none is found).
    std::string FindBackgroundFile(int side, int angle) const;

    CLabelFormManager& GetFormManager() { return m_formManager; }
    const CLabelFormManager& GetFormManager() const { return m_formManager; }
    const FormFileHeader& GetHeader() const { return m_header; }
    const std::string& GetBackgroundPath() const { return m_backgroundPath; }
    const CWMFDraw& GetMetafile() const { return m_metafile; }

protected:
    CLabelFormManager m_formManager;
    FormFileHeader m_header{};
    std::string m_backgroundPath;
    CWMFDraw m_metafile;

private:
    // The file being opened, for the boxes of its read.
    std::string m_readPath;
    bool m_reportsFailures = true;
    std::string m_loadFailure;
};
