#pragma once
// The paper selection dialog: the way to a new label document. The user
// narrows the catalogue by purpose and by a search word, picks a paper by its
// product number, sees it drawn, chooses the orientation and confirms; the
// caller then makes a document on the chosen paper file turned by the chosen
// angle. The dialog also opens a paper's page in the maker's online catalogue
// and the user-defined sheet editor on the paper shown.
#include <memory>
#include <string>

#include "document/papers/FormEditDoc.h"
#include "document/papers/QvfFileStore.h"
#include "framework/dialogs/VRNDialog2.h"
#include "framework/printing/ViewIsotropicPreview.h"
#include "resources/lumora/LumoraIds.h"

class CVRNDoc;

class CLSUISelDlg : public CVRNDialog2, public IPaperPreviewHost {
public:
    // The catalogue the dialog lists; null: the application's.
    explicit CLSUISelDlg(CWnd* parent = nullptr, CQvfFileStore* catalogue = nullptr);
    ~CLSUISelDlg() override;

    void SetPurposes(DWORD purposes) { m_purposes = purposes; }
    DWORD GetPurposes() const { return m_purposes; }
    void SetSearchText(const std::string& text) { m_searchText = text; }
    const std::string& GetSearchText() const { return m_searchText; }
    void SetFocusSearch(BOOL on) { m_focusSearch = on; }
    void SetAppFolder(const std::string& folder) { m_appFolder = folder; }
    // 0, 90, 180 or 270 for the orientation chosen.
    int GetRotation() const;
    int GetOrientationIndex() const { return m_orientation; }
    // The chosen paper file (after OK): the preview document's path.
    const std::string& GetPaperPath() const { return m_preview.GetPathName(); }
    CFormEditDoc& GetPreviewDocument() { return m_preview; }
    CViewIsotropicPreview* GetPreviewView() const { return m_view.get(); }
    const CQvfFileStore& GetFiltered() const { return m_filtered; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override;
    BOOL HasPaperSelection() override;

private:
    CQvfFileStore& Catalogue() const;
    DWORD SelectedPurposes() const;
    CQvfFileInfo* SelectedEntry() const;
    void RunSearch();
    void FillPaperList();
    void ShowSelectedPaper();
    void UpdatePaperSizeText();
    void UpdateLabelSizeText();
    void UpdateCatalogButton();
    void OnPurposeChanged();
    void OnPaperChanged();
    void OnOrientation(int index);
    void OnCatalog();
    void OnUserForm();
    void ShowUserFormButton();
    BOOL PlaceView();

    CQvfFileStore* m_catalogue;
    DWORD m_purposes = 0x80000000;
    std::string m_searchText;
    BOOL m_focusSearch = FALSE;
    int m_paperIndex = 0;
    int m_orientation = 0;
    std::string m_appFolder;
    CQvfFileStore m_filtered{false};
    CFormEditDoc m_preview;
    std::unique_ptr<CViewIsotropicPreview> m_view;
    bool m_filling = false;
    bool m_started = false; // past the initialisation's own search
};

// The program-wide folder that the template page shows next ("" when it has
// nothing pending); the paper dialog's OK points it at the templates of the
// purpose chosen.
std::string& TemplatePagePendingFolder();

// A new label document from a paper the user chooses: the paper dialog with
// the purposes preset (bit 31 = purpose 1) and the search word (null: the one
// the user left in the dialog last time; "" none), the search field focused
// when asked. On OK the document is made on the chosen paper turned by the
// chosen angle; on cancel the dialog's search word is kept for next time.
// The document, or null when the user cancelled or none could be made.
CVRNDoc* NewDocumentFromPaper(CWnd* parent, DWORD purposes = 0x80000000,
                              const std::string* searchText = nullptr, BOOL focusSearch = FALSE);
// The search word kept from the last cancelled paper dialog.
std::string& LastPaperSearchText();
