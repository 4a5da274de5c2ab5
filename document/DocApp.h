#pragma once
// What the label document needs of the application object and its main
// frame: the program folders, the template clipboard format, the active
// document, and the few messages the document sends to the frame. The main
// frame implements this once it exists; until then a quiet default answers
// (folders from the shape folder setting, the format registered here, no
// frame).
#include <memory>
#include <string>

#include "objects/model/DocumentMessages.h"
#include "platform/core/WinTypes.h"

class CDocument;

// The template of the warning shown before link mode is switched on.
constexpr UINT kLinkEnableWarningDialog = 459;

class IDocumentApp {
public:
    virtual ~IDocumentApp() = default;
    // The folder of the program file, native, with a trailing '/'.
    virtual std::string GetAppDir() = 0;
    // The user's data folder (user-defined papers live there).
    virtual std::string GetUserDataDir() = 0;
    // The id of the registered "LUMORA TEMPLATE" clipboard format.
    virtual UINT GetTemplateClipboardFormat() = 0;
    // The main frame's active document, or null.
    virtual CDocument* GetActiveDocument() = 0;
    // Sends the message to the main frame itself and then to all its
    // descendants (frameToo), or to the descendants only.
    virtual void SendToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, bool frameToo) = 0;
    virtual void DrawMenuBar() = 0;
    virtual void ShowCurrentGuideStep() = 0;
    // Asks where to save the document (save as): fileName comes with the
    // proposed name and leaves with the chosen path; false when the user
    // cancelled. The program asks through its own document dialog; without
    // it the plain file dialog asks, in the user's data folder.
    virtual bool PromptSaveFileName(CDocument& doc, std::string& fileName, UINT titleId);
    // Asks, over the main frame, whether the designs of the other labels may
    // go before link mode is switched on: IDOK to go on, anything else not.
    // Without the application's window the question still reaches the modal
    // responder, under the warning's template id.
    virtual int RunLinkEnableWarning();
};

IDocumentApp& GetDocumentApp();
// Installs the application's implementation (null: the default). Returns
// the previous one.
std::unique_ptr<IDocumentApp> SetDocumentApp(std::unique_ptr<IDocumentApp> app);

// The name under which templates travel on the clipboard.
extern const char* const kTemplateClipboardFormatName; // "LUMORA TEMPLATE"
