// Every guide step entered with every kind of selection a user can leave
// behind: each step's pane must start over whatever is selected, whether or
// not the pane edits objects of that kind.
#include "ViewFixture.h"

#include <QtWidgets/QApplication>

#include "APP/frame/ObjSizeUIWnd.h"
#include "framework/bars/VRNStatusBar.h"

#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjParaText.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjParaTextTrf.h"
#include "objects/model/ParaShape.h"
#include "objects/text/ObjText.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjParaBarcode.h"
#include "symbols/ObjParaQRCode.h"

#include <functional>

namespace {

const bool kLibraryFolderSet = (SetEncoderLibraryFolder(LUMORA_APPDIR), true);

class StepSelection : public LabelViewFixture {
protected:
    ResponderScope responses;
    uint32_t Create(CObjParaBase& para) { return view->CreateObjectFromPara(&para, nullptr, 0); }
    // A text of any of the three kinds, made from its pane's copy.
    template <class Para = CObjParaText> uint32_t Text(const char* text, int size = 120) {
        Para para;
        para.SetText(text);
        para.SetFontName("ＭＳ ゴシック");
        para.Data().fontSize = static_cast<decltype(para.Data().fontSize)>(size);
        return Create(para);
    }
    uint32_t Kind(WORD type) {
        CDMObjArray scratch;
        CObjBase* probe = scratch.CreateObject(type, nullptr);
        if (!probe) return 0;
        auto para = probe->CreatePara();
        return Create(*para);
    }
    uint32_t Picture() {
        CObjParaGraph para;
        para.GetPicture().Create(CSize(100, 50));
        para.SetRect(RECT{0, 0, 100, 50}, TRUE);
        return Create(para);
    }
    uint32_t Barcode() {
        CObjParaBarcode code;
        code.SetSymbology(0);
        code.ApplySymbologyDefaults();
        code.SetText("4901234567894");
        return Create(code);
    }
    uint32_t QRCode() {
        CObjParaQRCode code;
        return Create(code);
    }
    uint32_t Line() {
        CObjParaLine line;
        return Create(line);
    }
};

TEST_F(StepSelection, EveryStepsPaneStartsWhateverIsSelected) {
    struct Selection {
        const char* name;
        std::function<void()> make;
    };
    const Selection selections[] = {
        {"nothing", [] {}},
        {"plain text", [this] { Text("Tanaka Taro 123"); }},
        {"effect text", [this] { Text<CObjParaTextTrf>("AB", 100); }},
        {"circle text", [this] { Text<CObjParaTextCir>("CIRCLE", 100); }},
        {"rectangle", [this] { Kind(OBJ_RECT); }},
        {"line", [this] { Line(); }},
        {"picture", [this] { Picture(); }},
        {"barcode", [this] { Barcode(); }},
        {"QR code", [this] { QRCode(); }},
        {"text and rectangle",
         [this] {
             const uint32_t text = Text("AB");
             const uint32_t rect = Kind(OBJ_RECT);
             view->SelectObjById(text, FALSE);
             view->SelectObjById(rect, TRUE);
         }},
        {"locked text",
         [this] {
             const uint32_t id = Text("LOCKED");
             view->LockSelection(TRUE);
             view->SelectObjById(id, FALSE);
         }},
    };
    // The save step's dialog is answered by the scripted responder (cancel).
    const UINT steps[] = {ID_STEP_SHEET,   ID_STEP_BACKGROUND, ID_STEP_TEXT,
                          ID_STEP_PICTURE, ID_STEP_FIGURE,     ID_STEP_LAYOUT,
                          ID_GUIDE_SAVE,   ID_STEP_PRINT,      ID_STEP_LINKTEXT};
    auto* sizes = dynamic_cast<CObjSizeUIWnd*>(frame->GetStatusBar()->GetObjSizeBar());
    ASSERT_NE(sizes, nullptr);
    const HWND sizeField = ::GetDlgItem(sizes->m_hWnd, CObjSizeUIWnd::IDC_X);
    ASSERT_NE(sizeField, nullptr);
    QApplication::setActiveWindow(WidgetOfWindow(frame->m_hWnd)->window());
    // Where the focus is when the step is chosen: the label view, or the
    // status bar's position field, which commits what it shows as it loses
    // the focus to the new pane.
    for (const bool fieldFocused : {false, true})
        for (const Selection& s : selections) {
            for (const UINT step : steps) {
                SCOPED_TRACE(std::string(s.name) + " then step " + std::to_string(step) +
                             (fieldFocused ? ", focus in the position field" : ""));
                // Each pair starts from the text step with a fresh selection, as
                // a user who adds an object and then moves on.
                frame->SendCommand(ID_STEP_TEXT);
                Pump();
                auto* label = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
                ASSERT_NE(label, nullptr);
                view = label;
                view->ClearSelection();
                s.make();
                // The pane hears of the selection as after a click in the view.
                view->UpdatePropertyPane(view->GetFirstSelectedObj(), FALSE);
                Pump();
                if (fieldFocused) {
                    ::SetFocus(sizeField);
                    Pump(1);
                    ASSERT_EQ(::GetFocus(), sizeField);
                }
                if (std::string(s.name) != "nothing" && std::string(s.name) != "locked text") {
                    EXPECT_GT(view->GetSelectedCount(), 0);
                }
                frame->SendCommand(step);
                Pump();
                CWnd* pane = frame->GetLeftPane();
                ASSERT_NE(pane, nullptr);
                EXPECT_TRUE(::IsWindowVisible(pane->m_hWnd));
                if (const GuideStep* g = CMainFrame::FindStep(step)) {
                    EXPECT_EQ(pane->GetRuntimeClass(), g->left);
                    ASSERT_NE(frame->GetRightView(), nullptr);
                    EXPECT_EQ(frame->GetRightView()->GetRuntimeClass(), g->right);
                    // The pane's dialog was made and stands inside it.
                    EXPECT_NE(::GetWindow(pane->m_hWnd, GW_CHILD), nullptr);
                }
            }
        }
}

} // namespace
