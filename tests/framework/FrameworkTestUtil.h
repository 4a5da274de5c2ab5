#pragma once
// Shared pieces of the framework tests: the application object, a recording
// stand-in for the label document, and dialog tables of the tests.
#include "framework/LabelEditAccess.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "platform/ui/ResourceTypes.h"

#include <memory>
#include <string>
#include <vector>

class RecordingDocument : public CLabelEditAccess {
public:
    bool view = true;
    CObjBase* first = nullptr;
    int selected = 0;
    int label = 3;
    std::vector<std::string> calls;
    // The current label's objects in drawing order, and those selected.
    std::vector<CObjBase*> objects;
    std::vector<CObjBase*> selection;

    bool HasLabelView() override { return view; }
    CObjBase* GetFirstSelectedObj() override { return first; }
    int GetSelectedCount() override { return selected; }
    void ClearSelection() override {
        calls.push_back("ClearSelection");
        DropSelection();
    }
    void DropSelection() {
        first = nullptr;
        selected = 0;
        for (CObjBase* obj : selection)
            obj->SetTrackState(0, nullptr);
        selection.clear();
    }
    int GetLabelObjectCount() override { return static_cast<int>(objects.size()); }
    CObjBase* GetLabelObject(int i) override { return objects.at(static_cast<size_t>(i)); }
    void SelectObj(CObjBase* obj, BOOL add) override {
        calls.push_back("SelectObj " + obj->GetName() + " " + std::to_string(add));
        if (!add) DropSelection();
        obj->SetTrackState(1, nullptr);
        selection.push_back(obj);
        first = selection.front();
        selected = static_cast<int>(selection.size());
    }
    void RotateObj(CObjBase* obj, int difference, BOOL undo, BOOL check) override {
        calls.push_back("RotateObj " + std::to_string(difference) + " " + std::to_string(undo) +
                        std::to_string(check));
        obj->SetAngle((obj->GetAngle() + difference) % 360);
    }
    void InvalidateObj(CObjBase*, BOOL erase) override {
        calls.push_back("InvalidateObj " + std::to_string(erase));
    }
    void RenameObj(CObjBase* obj, const std::string& name) override {
        calls.push_back("RenameObj " + name);
        obj->SetName(name);
    }
    int GetCurrentLabelNo() override { return label; }
    void ModifyObject(const CObjParaBase& para, int labelNo, uint32_t id, BOOL undo) override {
        calls.push_back("ModifyObject " + std::to_string(para.GetType()) + " " +
                        std::to_string(labelNo) + " " + std::to_string(id) + " " +
                        std::to_string(undo));
    }
};

// Installs the document as the main window's active one for a scope.
class ScopedDocument {
public:
    explicit ScopedDocument(RecordingDocument& doc);
    ~ScopedDocument();
};

// The dialogs of the tests, registered while the scope lives.
class ScopedTestDialogs {
public:
    ScopedTestDialogs();
    ~ScopedTestDialogs();
};

enum : UINT {
    IDD_HELPTEST = 3100,
    IDD_TABTEST = 3200,
    IDD_PAGE_A = 3301,
    IDD_PAGE_B = 3302,
    IDD_PAGE_C = 3303,
    IDD_PAGE_LONG = 3304,
    IDD_OBJTAB = 3400,
    IDD_OBJPAGE = 3500,
    IDD_BITMAPS = 3600,
};

// A string of n characters (a mix of Japanese and ASCII).
std::string CaptionOf(int n);
