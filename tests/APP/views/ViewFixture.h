#pragma once
// The real application with a new document on a 24-label sheet, its frame
// shown at a fixed size and the text step chosen, so that the right column
// holds the label view of label 1.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/settings/AppProfile.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "framework/VRNEvent.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/shapes/ObjShape.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

// Records the status-bar reports of the label view.
class StatusRecorder : public CVRNEventHandler {
public:
    StatusRecorder() { CVRNApp::AddEventHandler(this); }
    ~StatusRecorder() override { CVRNApp::RemoveEventHandler(this); }
    BOOL OnEvent() override {
        if (auto* e = EventPayloadAs<CVRNStatusBarEvent>(m_event)) events.push_back(*e);
        return TRUE;
    }
    std::vector<CVRNStatusBarEvent> events;
};

class LabelViewFixture : public testing::Test {
protected:
    void SetUp() override {
        // Every test starts without the grid, whatever an earlier one saved.
        AppWriteProfileInt("ENVObject", "GridEnable", 0);
        ASSERT_NE(StartWithShownDocument(app), nullptr);
        frame = app.GetMainFrame();
        frame->SendCommand(ID_STEP_TEXT);
        Pump();
        view = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
        ASSERT_NE(view, nullptr);
        doc = view->GetDoc();
        ASSERT_NE(doc, nullptr);
        widget = WidgetOfWindow(view->m_hWnd);
        ASSERT_NE(widget, nullptr);
        widget->setFocus();
        view->SetFocus();
        Pump();
    }
    void TearDown() override { app.ExitInstance(); }

    CDMObjSet& Set() { return *doc->GetLabelObjects(view->GetLabelNo()); }

    // A rectangle in view coordinates, filled or outlined with the width.
    CObjRect* AddRect(RECT r, bool filled, int lineWidth = 5, COLORREF colour = RGB(200, 30, 30)) {
        auto* obj =
            static_cast<CObjRect*>(doc->CreateObject(nullptr, OBJ_RECT, view->GetLabelNo()));
        auto para = obj->CreatePara();
        para->SetRect(r, TRUE);
        para->StoreToObject(obj);
        obj->Data().lineWidth = static_cast<WORD>(lineWidth);
        obj->Data().lineType = 0;
        obj->Data().fillKind = filled ? 1 : 0;
        obj->SetForeColor(RGB(0, 0, 0));
        obj->SetBackColor(colour);
        return obj;
    }
    CObjEllipse* AddEllipse(RECT r, bool filled, int lineWidth) {
        auto* obj =
            static_cast<CObjEllipse*>(doc->CreateObject(nullptr, OBJ_ELLIPSE, view->GetLabelNo()));
        auto para = obj->CreatePara();
        para->SetRect(r, TRUE);
        para->StoreToObject(obj);
        obj->Data().lineWidth = static_cast<WORD>(lineWidth);
        obj->Data().lineType = 0;
        obj->Data().fillKind = filled ? 1 : 0;
        obj->SetForeColor(RGB(0, 0, 0));
        obj->SetBackColor(RGB(30, 160, 30));
        return obj;
    }
    CObjLine* AddLine(POINT a, POINT b, int width) {
        auto* obj =
            static_cast<CObjLine*>(doc->CreateObject(nullptr, OBJ_LINE, view->GetLabelNo()));
        obj->Data().start = a;
        obj->Data().end = b;
        obj->Data().lineWidth = static_cast<WORD>(width);
        obj->Data().lineType = 0;
        obj->SetForeColor(RGB(0, 0, 255));
        CRect r(a, b);
        r.NormalizeRect();
        obj->SetRect(r);
        return obj;
    }

    // The view repainted whole, as its back buffer holds it.
    QImage Picture() {
        view->Invalidate(TRUE);
        view->UpdateWindow();
        return BackBufferOf(view->m_hWnd);
    }
    QPoint Device(POINT logical) {
        const CPoint d = view->LogicalToDevice(logical);
        return QPoint(d.x, d.y);
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNLabelView* view = nullptr;
    CVRNDoc* doc = nullptr;
    QWidget* widget = nullptr;
};
