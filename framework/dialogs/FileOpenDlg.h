#pragma once
// The standard face of the program's file dialogs: Qt's own file dialog
// with the program's panel beside it (prompt, a thumbnail preview of the
// file under the cursor, and buttons that end the dialog asking for the
// other face). The picture variant also reports pictures it cannot read.
#include "framework/thumbs/FileItemStatic.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "resources/lumora/LumoraIds.h"

#include <memory>
#include <string>
#include <vector>

class CFileItem;

class CFileOpenDlg : public CFileDialog {
public:
    CFileOpenDlg(BOOL openFileDialog, const char* defaultExt = nullptr,
                 const char* fileName = nullptr,
                 DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                 CWnd* parent = nullptr);
    ~CFileOpenDlg() override;

    void SetTemplate(UINT templateId, int bandControl);
    void SetCaption(const std::string& text);
    void SetPrompt(const std::string& text);
    void SetOkText(const std::string& text);
    void SetCancelText(const std::string& text);
    void SetInitialDir(const char* folder);
    const std::string& GetFolder() const { return m_folder; }
    void SetFilterFlag(int filterIndex, int bit, BOOL on);
    BOOL GetFilterFlag(int bit) const;
    // The filter the user has chosen, counted from 1.
    int GetCurrentFilterIndex() const { return m_filterIndex; }

    // IDOK's end code (1 or the switch button that ended it), else the
    // dialog's own result.
    INT_PTR DoModal() override;

    virtual void SetPreviewFile(const std::string& path);
    virtual void UpdatePreview();
    virtual void UpdateControls();
    virtual void OnPreviewFailed() {}
    virtual void AdjustControls() {}

    // The panel of the child template and the Qt dialog, while it runs.
    CDialog* GetChild() { return m_child.get(); }
    QFileDialog* GetQtDialog() const { return m_qt; }
    const CFileItem* GetPreviewItem() const { return m_item.get(); }
    CFileItemStatic& GetPreviewStatic() { return m_preview; }
    int GetEndCode() const { return m_endCode; }
    // The strip of the panel around the band control, in the panel's
    // coordinates; empty without one.
    const RECT& GetBandRect() const { return m_bandRect; }

    // One switch for every file dialog of the run.
    static BOOL s_bPreview;

protected:
    void OnDialogReady(QFileDialog& dialog) override;
    void OnDialogEnded(QFileDialog& dialog) override;
    void OnFileNameChange(const std::string& path);
    void OnFolderChange(const std::string& folder);
    void OnTypeChange(int filterIndex);
    void OnPreviewToggle();
    void EndWith(int buttonId);
    // Repaints the band where it was and where the panel's layout puts it now.
    void AdjustBand();
    // Paints the preview now and reports a file whose thumbnail cannot be made.
    void RepaintAndCheck();
    void ApplyTexts();

    std::string m_caption, m_prompt, m_okText, m_cancelText;
    CFileItemStatic m_preview;
    std::unique_ptr<CFileItem> m_item;
    UINT m_templateId = IDD_FILEOPEN_SAVE;
    int m_bandControl = 0;
    RECT m_bandRect{0, 0, 0, 0};
    std::string m_folder;
    std::string m_lastPreviewed;
    std::vector<DWORD> m_filterFlags;
    BOOL m_bCatalogueButton = TRUE;
    int m_endCode = -1;
    std::unique_ptr<CDialog> m_child;
    QFileDialog* m_qt = nullptr;
};

class CGraphicFileOpenDlg : public CFileOpenDlg {
public:
    using CFileOpenDlg::CFileOpenDlg;
    void OnPreviewFailed() override;
};
