#pragma once
// Records what the label document asks of the application and its main
// frame, with the program folder pointed at the document fixtures.
#include <memory>
#include <string>
#include <vector>

#include "document/DocApp.h"
#include "document/VRNDoc.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Wnd.h"
#include "tests/document/DocumentTestUtil.h"

namespace doctest {

inline std::string DocFixtureDir() {
    return FixtureDir() + "/docs";
}
inline std::string DocFile(const std::string& name) {
    return DocFixtureDir() + "/" + name;
}

struct FrameCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool frameToo;
    bool operator==(const FrameCall&) const = default;
};

class DocAppRecorder : public IDocumentApp {
public:
    explicit DocAppRecorder(std::vector<std::string>* log) : m_log(log) {}
    std::string GetAppDir() override { return DocFixtureDir() + "/"; }
    std::string GetUserDataDir() override { return DocFixtureDir() + "/user/"; }
    UINT GetTemplateClipboardFormat() override {
        return RegisterClipboardFormat(kTemplateClipboardFormatName);
    }
    CDocument* GetActiveDocument() override { return nullptr; }
    void SendToMainFrame(UINT message, WPARAM w, LPARAM l, bool frameToo) override {
        m_log->push_back("send " + std::to_string(message) + " " + std::to_string(w) + " " +
                         std::to_string(l) + (frameToo ? " frame" : ""));
    }
    void DrawMenuBar() override { m_log->push_back("menu"); }
    void ShowCurrentGuideStep() override { m_log->push_back("guide"); }

private:
    std::vector<std::string>* m_log;
};

// A rectangle object made through the document in the label's set.
inline CObjBase* MakeRect(CVRNDoc& doc, int label, const RECT& r) {
    CObjBase* obj = doc.CreateObject(nullptr, OBJ_RECT, label);
    auto para = obj->CreatePara();
    para->SetRect(r, TRUE);
    para->StoreToObject(obj);
    return obj;
}

// A view that records hints and answers as a label view of one label.
class RecordingView : public IVRNDocView {
public:
    explicit RecordingView(Kind kind = OtherView, int label = 0) : m_kind(kind), m_label(label) {}
    void OnDocumentUpdate(IDocumentView*, LPARAM hint, CObject* obj) override {
        hints.push_back(hint);
        hintObjects.push_back(obj);
    }
    Kind GetDocViewKind() const override { return m_kind; }
    int GetLabelNo() const override { return m_label; }
    void ClearSelection() override { ++cleared; }
    void ShowLabel() override { ++shown; }
    std::vector<LPARAM> hints;
    std::vector<CObject*> hintObjects;
    int cleared = 0;
    int shown = 0;

private:
    Kind m_kind;
    int m_label;
};

// Message boxes scripted, the application recorded; one document on the
// fixture paper (2 x 2 labels, 100 x 150 to 700 x 550, gaps 20 and 30).
class DocFixture : public ModalFixture {
protected:
    DocFixture() { m_previousApp = SetDocumentApp(std::make_unique<DocAppRecorder>(&appCalls)); }
    ~DocFixture() override {
        SetDocumentApp(std::move(m_previousApp));
        SetEditedSide(0);
    }
    void OpenGridPaper(CVRNDoc& doc) {
        ASSERT_TRUE(doc.LoadPaperInfo(DocFile("FormData/product/G2X2.qvg")));
        ASSERT_EQ(doc.GetLabelCount(), 4);
    }
    std::vector<std::string> appCalls;

private:
    std::unique_ptr<IDocumentApp> m_previousApp;
};

} // namespace doctest
