/*
 * Gives the framework tests their shared fixtures: dialog tables, the resource module that carries
 * them, and a replaceable active document. The tables are built on first use in one function-local
 * static, wrapped in a module held by another, and live until the program ends. Scope objects
 * register the module or the document in their constructors and withdraw it in their destructors,
 * so a test declares them ahead of the code that looks a dialog or document up.
 */
#include "FrameworkTestUtil.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"

#include "QtTestApplication.h"

#include <gtest/gtest.h>

namespace {

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new QtTestApplication);

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
constexpr DWORD kPage = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT | WS_VISIBLE;

constexpr DialogItemTemplate kHelpItems[] = {
    {-1, "Static", "label", kChild, 0, 7, 7, 40, 8, {}},
    {1001, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 50, 7, 60, 14, {}},
    {500, "Button", "mid", kChild | WS_TABSTOP, 0, 7, 24, 40, 14, {}},
    {IDOK, "Button", "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 60, 40, 50, 14, {}},
    {IDCANCEL, "Button", "キャンセル", kChild | WS_TABSTOP, 0, 115, 40, 50, 14, {}},
};
constexpr DialogItemTemplate kTabItems[] = {
    {12320, "SysTabControl32", "", kChild | WS_TABSTOP, 0, 7, 7, 100, 60, {}},
    {IDOK, "Button", "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 150, 50, 14, {}},
    {IDCANCEL, "Button", "キャンセル", kChild | WS_TABSTOP, 0, 62, 150, 50, 14, {}},
    {12321, "Button", "適用", kChild | WS_TABSTOP | WS_DISABLED, 0, 117, 150, 50, 14, {}},
};
constexpr DialogItemTemplate kPageItems[] = {
    {1101, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 7, 7, 60, 14, {}},
};
constexpr DialogItemTemplate kObjTabItems[] = {
    {1919, "Static", "", WS_CHILD, 0, 0, 0, 180, 120, {}},
    {2206, "Static", "bg", kChild, 0, 0, 125, 180, 10, {}},
};
// UDS_AUTOBUDDY makes the up-down control take the window just before it as its buddy, so 1897
// must stay directly behind edit 1896.
constexpr DialogItemTemplate kObjPageItems[] = {
    {1665, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 7, 7, 80, 14, {}},
    {1896, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 7, 24, 40, 14, {}},
    {1897, "msctls_updown32", "", kChild | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 0, 0, 0, 10, 14, {}},
    {1700, "Button", "x", kChild | WS_TABSTOP, 0, 7, 40, 40, 14, {}},
};
constexpr DialogItemTemplate kBitmapItems[] = {
    {1006, "Button", "", kChild | WS_TABSTOP, 0, 7, 7, 40, 20, {}},
    {1007, "Button", "", kChild | WS_TABSTOP, 0, 50, 7, 40, 20, {}},
};

std::string g_longCaption;

std::vector<DialogTemplate>& Dialogs() {
    static std::vector<DialogTemplate> dialogs;
    if (dialogs.empty()) {
        // Filled before the table takes its c_str() and left alone afterwards, so that pointer
        // stays valid.
        g_longCaption = CaptionOf(70);
        const char* face = "ＭＳ Ｐゴシック";
        dialogs = {
            {IDD_HELPTEST, "ヘルプ試験", face, 9, kPopup, 0, 0, 0, 170, 60, kHelpItems},
            {IDD_TABTEST, "タブ試験", face, 9, kPopup, 0, 0, 0, 180, 170, kTabItems},
            {IDD_PAGE_A, "ページA", face, 9, kPage, 0, 0, 0, 120, 60, kPageItems},
            {IDD_PAGE_B, "ページB", face, 9, kPage, 0, 0, 0, 140, 70, kPageItems},
            {IDD_PAGE_C, "ページC", face, 9, kPage, 0, 0, 0, 100, 50, kPageItems},
            {IDD_PAGE_LONG, g_longCaption.c_str(), face, 9, kPage, 0, 0, 0, 100, 50, kPageItems},
            {IDD_OBJTAB, "", face, 9, WS_CHILD | DS_SETFONT | DS_CONTROL, 0, 0, 0, 180, 140,
             kObjTabItems},
            {IDD_OBJPAGE, "オブジェクト", face, 9, kPage, 0, 0, 0, 150, 60, kObjPageItems},
            {IDD_BITMAPS, "ビットマップ", face, 9, kPopup, 0, 0, 0, 100, 40, kBitmapItems},
        };
    }
    return dialogs;
}

ResourceModule& Module() {
    static ResourceModule module{"framework-tests", {}, Dialogs(), {}, {}, {}};
    return module;
}

} // namespace

// Even positions give あ and odd ones a, so 3 gives あaあ. n counts characters, not bytes; zero or
// less gives an empty string.
std::string CaptionOf(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i % 2) ? "a" : "あ";
    return s;
}

ScopedDocument::ScopedDocument(RecordingDocument& doc) {
    // The lambda refers to the caller's document, which must outlive this scope.
    SetMainActiveDocumentProvider([&doc] { return &doc; });
}

ScopedDocument::~ScopedDocument() {
    // Clears the provider instead of bringing back an earlier one, so scopes must not be nested.
    SetMainActiveDocumentProvider(nullptr);
}

ScopedTestDialogs::ScopedTestDialogs() {
    RegisterResourceModule(Module());
}

ScopedTestDialogs::~ScopedTestDialogs() {
    UnregisterResourceModule(Module());
}
