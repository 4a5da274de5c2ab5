// The web catalogues as the panes open them: without an address the user is
// told the catalogue is not set, an unreachable one shows nothing, a served
// one shows its items' thumbnails and places what the user picks, and an item
// whose file cannot be fetched places nothing.
#include "CatalogFixture.h"

#include <QtGui/QImage>

#include <algorithm>
#include <fstream>
#include <vector>

#include "../../online/OnlineTestSupport.h"
#include "APP/catalogs/WebSelectDlg.h"
#include "APP/panes/TemplatePane.h"
#include "APP/settings/ENVObject.h"
#include "document/VRNTemplateDoc.h"
#include "framework/catalog/FileItem.h"
#include "framework/thumbs/ItemLB.h"
#include "platform/net/HttpClient.h"

namespace {

// The template page and the picture page both carry their catalogue button under this id, so the
// tests hand the one constant to Click with either page.
constexpr int IDC_CATALOGUE = 1986;
constexpr UINT IDP_CATALOGUE_NOT_SET = 3960;

// Builds one feed entry as text. The thumbnail's address travels in the comments element and the
// file addresses in link elements, one per entry of links. An empty category leaves the item at
// the catalogue's root, while a named one puts it inside a folder of that name. The strings go in
// unescaped, so callers must pass text without XML special characters.
std::string Item(const std::string& category, const std::string& title, const std::string& thumb,
                 const std::vector<std::string>& links) {
    std::string s = "<item>\n  <title>" + title + "</title>\n  <category>" + category +
                    "</category>\n  <comments>" + thumb + "</comments>\n";
    for (const std::string& l : links)
        s += "  <link>" + l + "</link>\n";
    return s + "</item>\n";
}

// Wraps entries already made by Item into one complete feed; several are passed as one
// concatenated string.
std::string List(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>" + items +
           "</channel></rss>\n";
}

// Gives thumbnail i a colour of its own, because red grows by 6 with i. For i = 7 it is (42, 215,
// 3), blue being 259 % 256. Red stays within 255 up to i = 42, which covers the forty templates
// used here; a longer list needs another formula.
QColor ThumbColour(int i) {
    return QColor(6 * i, 250 - 5 * i, (37 * i) % 256);
}

class WebCatalogue : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses a half-built fixture.
        if (HasFatalFailure()) return;
        // The test server gets its certificates from the same folder, so this authority has to be
        // known before a catalogue is fetched from it.
        ASSERT_TRUE(AddTrustedCaCertificates(CertFolder() + "/ca.pem"));
        www = std::filesystem::path(LUMORA_TEST_TMPDIR) / "www";
        // The temporary folder's path is the same for the tests here, so files served by an
        // earlier one would still be found without this.
        std::filesystem::remove_all(www);
        std::filesystem::create_directories(www / "thumbs");
        std::filesystem::create_directories(www / "files");
        std::filesystem::create_directories(www / "label-list");
        env = app.GetEnv();
        ASSERT_NE(env, nullptr);
    }
    // Kept out of SetUp because one test needs no server. A test that builds a feed calls it
    // first: the entries contain addresses that only the running server can give. Files may be
    // written to www afterwards.
    void Serve() {
        server = std::make_unique<TestServer>(www.string(), CertFolder(), "good");
        ASSERT_TRUE(server->Ok());
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(www / name, std::ios::binary) << text;
    }
    void Png(const std::string& name, QColor colour) {
        QImage img(12, 12, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QString::fromStdString((www / name).string()), "PNG"));
    }
    // A template of one named box on the document's label shape.
    void Template(const std::string& name) {
        // The saved box carries the name that the test later looks for on the label, which shows
        // that the placed object came out of this file.
        CVRNTemplateDoc templ;
        templ.SetLabelShape(doc->GetLabelShape());
        auto* box = static_cast<CObjRect*>(templ.GetObjects().CreateObject(OBJ_RECT, nullptr));
        box->SetName("箱");
        box->SetRect(RECT{50, 50, 150, 120});
        ASSERT_TRUE(templ.OnSaveDocument((www / name).string()));
    }
    // Switches the frame to the template step and returns its page, or null when the pane or its
    // dialog is not there. The page belongs to the dialog, so callers ask again after they have
    // switched to another pane.
    CTemplatePropPage* ShowTemplatePane() {
        frame->SendCommand(kTemplateStep);
        Pump();
        auto* pane = dynamic_cast<CTemplatePropView*>(frame->GetLeftPane());
        if (!pane || !pane->GetTemplateDialog()) return nullptr;
        // The fixture's view is read again from the frame after the step change, so that later
        // checks look at the view now shown.
        view = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
        return &pane->GetTemplateDialog()->GetTemplatePage();
    }
    // Finds an entry by the last part of its path, which works for thumbnails ("t07.png") and for
    // category folders ("cards") alike. Gives -1 when nothing matches.
    static int IndexOf(CFileSelectDlg& dlg, const std::string& name) {
        for (int i = 0; i < dlg.GetList().GetCount(); ++i)
            if (std::filesystem::path(dlg.GetList().GetFileItem(i)->GetPath()).filename() == name)
                return i;
        return -1;
    }
    static void DoubleClick(CFileSelectDlg& dlg, const std::string& name) {
        const int index = IndexOf(dlg, name);
        // Stops before a rectangle is asked for index -1. The ASSERT leaves only this helper, so
        // the calling test runs on with the failure recorded.
        ASSERT_GE(index, 0) << name;
        RECT r;
        dlg.GetList().GetHitRect(index, &r);
        QWidget* list = WidgetOfWindow(dlg.GetList().m_hWnd);
        // The click goes to the middle of the entry's current rectangle and nothing is scrolled
        // here, so the caller must have brought the entry into view.
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        QTest::mouseDClick(list, Qt::LeftButton, {}, at);
        Pump(1);
    }

    std::filesystem::path www;
    std::unique_ptr<TestServer> server;
    CENVObject* env = nullptr;
};

TEST_F(WebCatalogue, WithoutAnAddressTheUserIsToldAndUnreachableShowsNothing) {
    CTemplatePropPage* templates = ShowTemplatePane();
    ASSERT_NE(templates, nullptr);
    // The answer is queued before the click, because the click is sent synchronously and the
    // message box opens and closes inside it.
    responses.responder->AnswerMessage(IDP_CATALOGUE_NOT_SET, IDOK);
    Click(templates, IDC_CATALOGUE);
    CPictureSelectPage* pictures = ShowPicturePane();
    ASSERT_NE(pictures, nullptr);
    responses.responder->AnswerMessage(IDP_CATALOGUE_NOT_SET, IDOK);
    Click(pictures, IDC_CATALOGUE);
    // No step left over means that both messages really appeared, one for each pane.
    EXPECT_EQ(responses.responder->PendingSteps(), 0u);

    // Nothing listens on port 1: no dialog, no message.
    env->m_strWebTemplateUrl = "https://127.0.0.1:1/label-list/template.rbx";
    env->m_strWebMaterialUrl = "https://127.0.0.1:1/label-list/image.rbx";
    // Forgets the two messages answered above, so that the check on Shown() below speaks only of
    // the unreachable addresses.
    responses.responder->Clear();
    Click(pictures, IDC_CATALOGUE);
    templates = ShowTemplatePane();
    ASSERT_NE(templates, nullptr);
    Click(templates, IDC_CATALOGUE);
    EXPECT_TRUE(responses.responder->Shown().empty());
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(WebCatalogue, FortyServedTemplatesShowAsTheirThumbnailsAndTheChosenOneIsPlaced) {
    Serve();
    std::string items;
    for (int i = 0; i < 40; ++i) {
        char title[32];
        // Two digits keep the names equally long, and the number can be read back from the name:
        // "t07" without its first letter is 7.
        std::snprintf(title, sizeof title, "t%02d", i);
        Png(std::string("thumbs/") + title + ".png", ThumbColour(i));
        items += Item("cards", title, server->Url(std::string("/thumbs/") + title + ".png"),
                      {server->Url(std::string("/files/") + title + ".qvt")});
    }
    // Only this template exists on the server. The other thirty-nine entries have thumbnails but
    // point to files that are not there, which does not matter as long as nobody picks them.
    Template("files/t07.qvt");
    Write("label-list/template.rbx", List(items));
    env->m_strWebTemplateUrl = server->Url("/label-list/template.rbx");
    CTemplatePropPage* templates = ShowTemplatePane();
    ASSERT_NE(templates, nullptr);

    // Starts at -1 so that a dialog that never opened fails the count below instead of passing for
    // an empty list.
    int listed = -1, sameBytes = 0, samePixels = 0;
    responses.responder->AnswerDialog(CTemplateSelectDlg::IDD, [&](const ModalRequest& r) {
        auto* dlg = DialogOf<CTemplateSelectDlg>(r);
        if (!dlg) return IDCANCEL;
        // The root shows the category; entering it fetches its thumbnails.
        DoubleClick(*dlg, "cards");
        // The small view, paged through.
        ::SendMessage(::GetDlgItem(dlg->m_hWnd, IDC_FSD_SMALL), BM_CLICK, 0, 0);
        Pump(1);
        CFileLBWeb& list = dlg->GetList();
        listed = list.GetCount();
        list.SetThumbnailWorkers(-1);
        for (int i = 0; i < listed; ++i) {
            char title[32];
            std::snprintf(title, sizeof title, "t%02d.png", i);
            const int index = IndexOf(*dlg, title);
            // The entry's path is a local copy named like the served thumbnail, so comparing the
            // bytes shows that the right file arrived under the right name.
            if (index >= 0 && ReadWholeFile(list.GetFileItem(index)->GetPath()) ==
                                  ReadWholeFile((www / "thumbs" / title).string()))
                ++sameBytes;
        }
        // Page by page, every thumbnail in view shows its picture. The paint
        // budget's clock stands still meanwhile, so that a loaded machine
        // leaves no cell for a later paint while the pixels are read.
        CItemLB::SetPaintClock([] { return DWORD{0}; });
        // Neighbouring pages can show the same entry twice; the flags keep it from being counted
        // again. A cell with the wrong colour stays unmarked and is looked at again if the next
        // page still shows it.
        std::vector<bool> seen(static_cast<size_t>(listed), false);
        // The bound ends the test with a failed count, rather than a hang, if paging never reaches
        // the last entry.
        for (int page = 0; page < 20; ++page) {
            list.Invalidate();
            list.UpdateWindow();
            const QImage shown = BackBufferOf(list.m_hWnd);
            // The end is exclusive and cut to the list's length, because the index goes straight
            // into seen and GetFileItem.
            const int last = std::min(list.GetLastVisible(), listed);
            for (int index = std::max(list.GetFirstVisible(), 0); index < last; ++index) {
                RECT thumb;
                list.GetThumbRect(index, &thumb);
                const QPoint centre((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
                const std::string name =
                    std::filesystem::path(list.GetFileItem(index)->GetPath()).stem().string();
                // A cell whose centre lies outside the painted buffer has no pixel to read; it is
                // left for a later page.
                if (!shown.rect().contains(centre) || seen[static_cast<size_t>(index)]) continue;
                // The expected colour comes from the entry's own name and not from its place in
                // the list, so the check holds in whatever order the list sorts and still notices
                // exchanged thumbnails.
                if (shown.pixelColor(centre) == ThumbColour(std::stoi(name.substr(1)))) {
                    seen[static_cast<size_t>(index)] = true;
                    ++samePixels;
                }
            }
            if (list.GetLastVisible() >= listed) break;
            list.Scroll(SB_PAGEDOWN, 0);
        }
        // The clock is set for the class and not for this list, so it has to be put back before
        // other lists paint.
        CItemLB::SetPaintClock(nullptr);
        // Paging has left the list near its end; t07 must be in view again before it can be
        // double-clicked.
        list.Scroll(SB_TOP, 0);
        Pump(1);
        DoubleClick(*dlg, "t07.png");
        return 0;
    });
    // The handler above runs inside this click, so its counters are final once the call returns.
    Click(templates, IDC_CATALOGUE);
    EXPECT_EQ(listed, 40);
    EXPECT_EQ(sameBytes, 40);
    EXPECT_EQ(samePixels, 40);

    // The chosen file is stored in a folder named after its category, below the test's own
    // template folder.
    const std::filesystem::path downloaded = program / "テンプレート" / "cards" / "t07.qvt";
    EXPECT_EQ(ReadWholeFile(downloaded.string()), ReadWholeFile((www / "files/t07.qvt").string()));
    EXPECT_EQ(templates->GetSelectedFile(), downloaded.string());
    ASSERT_EQ(Set().GetSize(), 1);
    EXPECT_EQ(Set().GetObjAt(0)->GetName(), "箱");
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(WebCatalogue, AMaterialWhoseFileCannotBeFetchedPlacesNothingAndAServedOneIsPasted) {
    Serve();
    Png("thumbs/flower.png", QColor(250, 200, 0));
    Png("thumbs/lost.png", QColor(0, 0, 250));
    QImage flower(30, 18, QImage::Format_RGB32);
    flower.fill(QColor(240, 20, 120));
    ASSERT_TRUE(flower.save(QString::fromStdString((www / "files/flower.png").string())));
    // With empty categories both entries stand at the root, so the dialog lists two at once and no
    // folder has to be entered first. The file behind "lost" is never written, so its thumbnail
    // loads but its download fails.
    Write("label-list/image.rbx", List(Item("", "flower", server->Url("/thumbs/flower.png"),
                                            {server->Url("/files/flower.png")}) +
                                       Item("", "lost", server->Url("/thumbs/lost.png"),
                                            {server->Url("/files/lost.png")})));
    env->m_strWebMaterialUrl = server->Url("/label-list/image.rbx");
    CPictureSelectPage* page = ShowPicturePane();
    ASSERT_NE(page, nullptr);

    // The failing pick comes first: the label is still untouched when it is checked, and the
    // single step counted at the end can only be the flower's.
    for (const char* pick : {"lost.png", "flower.png"}) {
        responses.responder->AnswerDialog(CMaterialSelectDlg::IDD, [&](const ModalRequest& r) {
            auto* dlg = DialogOf<CMaterialSelectDlg>(r);
            if (!dlg) return IDCANCEL;
            EXPECT_EQ(dlg->GetList().GetCount(), 2);
            DoubleClick(*dlg, pick);
            return 0;
        });
        Click(page, IDC_CATALOGUE);
        if (std::string(pick) == "lost.png") {
            EXPECT_EQ(Steps(), 0);
            EXPECT_EQ(view->GetFirstSelectedObj(), nullptr);
            // A failed download must not leave a file under the material's name, where it would
            // look like a finished one.
            EXPECT_FALSE(std::filesystem::exists(program / "サンプル画像" / "lost.png"));
        }
    }
    auto* placed = dynamic_cast<CObjGraphic*>(view->GetFirstSelectedObj());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(placed->GetNativePath(), (program / "サンプル画像" / "flower.png").string());
    // The thumbnail is 12 by 12 and of another colour, so this size and the pixel below show that
    // the file itself was placed.
    ASSERT_EQ(placed->GetBitmap().GetSize(), CSize(30, 18));
    BYTE rgb[4];
    placed->GetBitmap().GetPixel(rgb, 5, 5, FALSE);
    EXPECT_EQ(QColor(rgb[0], rgb[1], rgb[2]), QColor(240, 20, 120));
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
