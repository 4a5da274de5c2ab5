// The help window. One window for the program: asking again shows the new
// page in it. It is a window of Qt's own, with no handle of the window layer
// and no parent: under a parent its keys would reach that window's
// procedure and its accelerators. The application closes it at exit.
#include "platform/ui/HelpWindow.h"

#include "platform/ui/WindowGrab.h"
#include "platform/ui/WindowInternal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Empty parts in the middle are kept, so columns hold their places: "a\t\tb" gives three parts. A
// trailing separator adds none, and empty text gives an empty list.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by))
        parts.push_back(part);
    return parts;
}

std::string Trim(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return s.substr(i);
}

// A page file name stays inside the help folder.
bool IsPlainPageName(const std::string& name) {
    // Refuses ".." anywhere in the name, so "a..b.html" fails as well as "../a.html".
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

// Each line is a page: file, title, ids and keywords between tabs, the last two optional.
// "a.html\tStart\t0x10,17\topen,save" gives ids 16 and 17 and two keywords. Lines without a usable
// file and title are skipped; a file that cannot be opened gives an empty list, which Load takes
// as failure.
std::vector<HelpPage> ReadHelpContents(const std::string& contentsPath) {
    std::vector<HelpPage> pages;
    // Binary mode leaves the "\r" of CRLF line ends in place; Trim takes it off the last field.
    std::ifstream in(contentsPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() < 2) continue;
        HelpPage page;
        page.file = Trim(fields[0]);
        page.title = Trim(fields[1]);
        if (!IsPlainPageName(page.file) || page.title.empty()) continue;
        if (fields.size() > 2) {
            for (const std::string& id : Split(fields[2], ',')) {
                const std::string t = Trim(id);
                if (t.empty()) continue;
                char* end = nullptr;
                // Base 0 reads the prefix: "0x10" is 16, "010" is 8, "10" is 10. The test below
                // wants the whole text used up, so "12a" is dropped.
                const unsigned long long v = std::strtoull(t.c_str(), &end, 0);
                if (end && *end == 0) page.ids.push_back(static_cast<DWORD_PTR>(v));
            }
        }
        if (fields.size() > 3)
            for (const std::string& k : Split(fields[3], ','))
                if (!Trim(k).empty()) page.keywords.push_back(Trim(k));
        pages.push_back(std::move(page));
    }
    return pages;
}

namespace {

// The lists on the left and the links in the page both end in a new m_page, which SyncContents
// then shows in the contents list and the caption. Load must have succeeded before a page is
// shown, because the methods take m_pages.front() without a check.
class HelpWindow : public QWidget {
public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        setObjectName("LumoraHelpWindow");
        // Closing only hides the window, so its page, tab and query are still there when help is
        // asked for again.
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(820, 600);
        auto* split = new QSplitter(this);
        // A child made with the splitter as its parent is inserted at once: the tabs become pane 0
        // and the browser, made later, pane 1, which gets the stretch.
        m_tabs = new QTabWidget(split);
        m_contents = new QListWidget;
        m_contents->setObjectName("contents");
        m_tabs->addTab(m_contents, QString::fromUtf8("目次"));

        auto* keywordPage = new QWidget;
        auto* keywordLayout = new QVBoxLayout(keywordPage);
        m_keywordFilter = new QLineEdit;
        m_keywordFilter->setObjectName("keywordFilter");
        m_keywordFilter->setPlaceholderText(QString::fromUtf8("キーワードを入力"));
        m_keywords = new QListWidget;
        m_keywords->setObjectName("keywords");
        keywordLayout->addWidget(m_keywordFilter);
        keywordLayout->addWidget(m_keywords);
        m_tabs->addTab(keywordPage, QString::fromUtf8("キーワード"));

        auto* searchPage = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchPage);
        auto* searchRow = new QHBoxLayout;
        m_query = new QLineEdit;
        m_query->setObjectName("query");
        auto* go = new QPushButton(QString::fromUtf8("検索"));
        go->setObjectName("searchButton");
        searchRow->addWidget(m_query);
        searchRow->addWidget(go);
        m_results = new QListWidget;
        m_results->setObjectName("results");
        searchLayout->addLayout(searchRow);
        searchLayout->addWidget(m_results);
        m_tabs->addTab(searchPage, QString::fromUtf8("検索"));

        m_browser = new QTextBrowser(split);
        m_browser->setObjectName("page");
        m_browser->setOpenExternalLinks(false);
        split->setStretchFactor(1, 3);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(split);

        // The row is also the index into m_pages, since Load fills the list in that order. It is
        // -1 when no row is current.
        connect(m_contents, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0 && row < static_cast<int>(m_pages.size())) Show(m_pages[row].file);
        });
        connect(m_keywordFilter, &QLineEdit::textChanged, this, [this] { FillKeywords(); });
        connect(m_keywordFilter, &QLineEdit::returnPressed, this, [this] {
            if (m_keywords->count() > 0) OpenItem(m_keywords->item(0));
        });
        // One click can raise both itemActivated and itemClicked where the desktop activates on a
        // single click. The second call does nothing, as Show returns early for the page already
        // shown.
        connect(m_keywords, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { OpenItem(item); });
        connect(m_keywords, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { OpenItem(item); });
        connect(go, &QPushButton::clicked, this, [this] { Search(); });
        connect(m_query, &QLineEdit::returnPressed, this, [this] { Search(); });
        connect(m_results, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { OpenItem(item); });
        connect(m_results, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { OpenItem(item); });
        // A link followed inside the browser does not pass through Show, so m_page is taken from
        // the new address here. toLocalFile leaves out the fragment: "a.html#part" is recorded as
        // "a.html".
        connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
            m_page = QFileInfo(url.toLocalFile()).fileName().toStdString();
            SyncContents();
        });
    }

    bool Load(const std::string& contentsPath) {
        // The same path is not read again while the window lives, so asking for help repeatedly
        // keeps the lists as they are.
        if (contentsPath == m_contentsPath && !m_pages.empty()) return true;
        std::vector<HelpPage> pages = ReadHelpContents(contentsPath);
        // The new list is checked before any field changes, so a failed load leaves the earlier
        // pages in place.
        if (pages.empty()) return false;
        m_contentsPath = contentsPath;
        m_pages = std::move(pages);
        m_folder = QFileInfo(QString::fromStdString(contentsPath)).absolutePath();
        m_browser->setSearchPaths({m_folder});
        setWindowTitle(QString::fromStdString(m_pages.front().title));
        // Clearing and refilling can move the current row; unblocked, currentRowChanged would open
        // a page nobody chose.
        QSignalBlocker block(m_contents);
        m_contents->clear();
        for (const HelpPage& p : m_pages)
            m_contents->addItem(QString::fromStdString(p.title));
        FillKeywords();
        return true;
    }

    void Show(const std::string& file) {
        const QString path = QDir(m_folder).filePath(QString::fromStdString(file));
        // A missing file leaves the present page up. The next test keeps the reader's scroll
        // position when the same page is asked for again.
        if (!QFileInfo::exists(path)) return;
        if (m_page == file) return;
        m_browser->setSource(QUrl::fromLocalFile(path));
        // Must come before SyncContents, which looks for the row by m_page.
        m_page = file;
        SyncContents();
    }

    void ShowContext(DWORD_PTR id) {
        // The first page in contents order wins when two list the same id.
        for (const HelpPage& p : m_pages)
            if (std::find(p.ids.begin(), p.ids.end(), id) != p.ids.end()) {
                Show(p.file);
                return;
            }
        // A context without a page of its own: the start page.
        Show(m_pages.front().file);
    }

    void ShowTab(int tab) {
        // The numbers follow the order of the addTab calls in the constructor: 0 contents, 1
        // keywords, 2 search. ShowHelpWindow passes them as literals, so a new tab in between
        // would shift them.
        m_tabs->setCurrentIndex(tab);
        if (tab == 1) m_keywordFilter->setFocus();
        if (tab == 2) m_query->setFocus();
    }

    void SetQuery(const std::string& text, bool run) {
        m_query->setText(QString::fromStdString(text));
        if (run) Search();
    }

    std::string Page() const { return m_page; }
    int Tab() const { return m_tabs->currentIndex(); }
    const std::vector<HelpPage>& Pages() const { return m_pages; }

    // Help is read beside the dialog it explains, as a separate help viewer
    // is: a modal window blocks every window that is not its own, so the
    // help window becomes the modal window's own (in the window system's
    // sense only: no widget parent, so no key reaches the dialog) while one
    // is up.
    void FollowModalWindow() {
        // The native window exists only once the widget has been created on screen, so before the
        // first show() there is nothing to attach and the call returns.
        QWindow* own = windowHandle();
        QWindow* modal = QGuiApplication::modalWindow();
        if (!own || !modal || modal == own || own->transientParent() == modal) return;
        // A box opened over the help itself stands on the help already:
        // following it would make each the other's owner, a loop the
        // window system walks for ever.
        if (own->isAncestorOf(modal, QWindow::IncludeTransients)) return;
        own->setTransientParent(modal);
    }

    // The first time it opens it stands beside the caller's window where the
    // screen has room, else over the caller's right part below its menu bar:
    // the menu and the pane it explains stay in sight.
    void PlaceBeside(QWidget* caller) {
        if (!caller) return;
        QWidget* top = caller->window();
        QScreen* screen = top->screen();
        if (!screen) return;
        // QRect::right() and bottom() are the last pixel inside, hence the + 1 in the sums below.
        // On a 1920 wide screen a caller at 0 to 999 leaves room: 1000 + 820 is 1820, so the help
        // starts at x = 1000. A caller 1200 wide at x = 0 has no room on either side, and the help
        // covers its right part from 1200 - 820 = 380.
        const QRect work = screen->availableGeometry();
        const QRect frame = top->frameGeometry();
        QSize size = this->size().boundedTo(work.size());
        QPoint at;
        if (frame.right() + 1 + size.width() <= work.right() + 1) {
            at = QPoint(frame.right() + 1, frame.top());
        } else if (frame.left() - size.width() >= work.left()) {
            at = QPoint(frame.left() - size.width(), frame.top());
        } else {
            int below = frame.top();
            if (QWidget* bar = top->findChild<QMenuBar*>(); bar && bar->isVisible())
                below = bar->mapToGlobal(QPoint(0, bar->height())).y();
            // Shortens the window to the space left under the menu bar: with the work area ending
            // at 1080 and below at 700, a height of 600 becomes 380.
            size.setHeight(std::min(size.height(), work.bottom() + 1 - below));
            at = QPoint(std::max(work.left(), frame.right() + 1 - size.width()), below);
        }
        // Keeps the whole height in the work area: 600 high in 0 to 1080 starts at 480 at the
        // lowest. The inner max keeps the upper bound from falling under the lower one, which
        // std::clamp requires.
        at.setY(std::clamp(at.y(), work.top(),
                           std::max(work.top(), work.bottom() + 1 - size.height())));
        resize(size);
        move(at);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Escape puts the help away, as a viewer beside the program is put away.
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    bool event(QEvent* e) override {
        // A modal window opened after the help: the help goes with it.
        if (e->type() == QEvent::WindowBlocked) FollowModalWindow();
        return QWidget::event(e);
    }

private:
    void SyncContents() {
        // Keeps setCurrentRow from calling back into Show through currentRowChanged.
        QSignalBlocker block(m_contents);
        // The caption names the help and the page shown.
        QString title = QString::fromStdString(m_pages.front().title);
        // With "Help" as the first title, a page titled "Printing" gives "Help - Printing", and
        // the first page gives just "Help". A page not in the contents list adds nothing to the
        // caption and leaves the current row alone.
        for (size_t i = 0; i < m_pages.size(); ++i)
            if (m_pages[i].file == m_page) {
                m_contents->setCurrentRow(static_cast<int>(i));
                if (i > 0) title += " - " + QString::fromStdString(m_pages[i].title);
            }
        setWindowTitle(title);
    }

    void OpenItem(QListWidgetItem* item) {
        // FillKeywords and Search store the page's file under UserRole, because the visible text
        // need not be unique.
        if (item) Show(item->data(Qt::UserRole).toString().toStdString());
    }

    void FillKeywords() {
        const QString filter = m_keywordFilter->text().trimmed();
        // A multimap sorts the words and keeps one row per page for a keyword several pages share.
        // The filter matches the start of a word in either case: "op" finds "Open" but not
        // "Reopen".
        std::multimap<QString, std::string> sorted;
        for (const HelpPage& p : m_pages)
            for (const std::string& k : p.keywords) {
                const QString word = QString::fromStdString(k);
                if (filter.isEmpty() || word.startsWith(filter, Qt::CaseInsensitive))
                    sorted.emplace(word, p.file);
            }
        m_keywords->clear();
        for (const auto& [word, file] : sorted) {
            // Naming the list as parent appends the item and gives it to the list, whose clear()
            // deletes it.
            auto* item = new QListWidgetItem(word, m_keywords);
            item->setData(Qt::UserRole, QString::fromStdString(file));
        }
    }

    void Search() {
        const QString query = m_query->text().trimmed();
        m_results->clear();
        if (query.isEmpty()) return;
        // There is no index: every search reads the pages from disk again, skips those it cannot
        // open and lists the hits in contents order.
        for (const HelpPage& p : m_pages) {
            QFile f(QDir(m_folder).filePath(QString::fromStdString(p.file)));
            if (!f.open(QIODevice::ReadOnly)) continue;
            QTextDocument doc;
            // Searching the plain text instead of the source keeps markup from matching: "table"
            // does not find a page merely for its table tag.
            doc.setHtml(QString::fromUtf8(f.readAll()));
            const QString text = doc.toPlainText() + QString::fromStdString(p.title);
            if (!text.contains(query, Qt::CaseInsensitive)) continue;
            auto* item = new QListWidgetItem(QString::fromStdString(p.title), m_results);
            item->setData(Qt::UserRole, QString::fromStdString(p.file));
        }
        if (m_results->count() == 0)
            m_results->addItem(QString::fromUtf8("見つかりませんでした。"));
    }

    QTabWidget* m_tabs = nullptr;
    QListWidget* m_contents = nullptr;
    QLineEdit* m_keywordFilter = nullptr;
    QListWidget* m_keywords = nullptr;
    QLineEdit* m_query = nullptr;
    QListWidget* m_results = nullptr;
    QTextBrowser* m_browser = nullptr;
    std::string m_contentsPath;
    // Absolute folder of the contents file; page names are resolved against it.
    QString m_folder;
    std::vector<HelpPage> m_pages;
    // File name of the page shown, empty until the first one; ShowHelpWindow tests that to decide
    // whether to open the start page.
    std::string m_page;
};

// The QPointer turns null by itself when the window is deleted, whether at exit, by
// CloseHelpWindow or after a failed load, so callers need only test it.
QPointer<HelpWindow>& Window() {
    static QPointer<HelpWindow> window;
    return window;
}

// The file part of a help path ("help.txt::/topic.html" names a page).
std::string ContentsPart(const std::string& file, std::string* page) {
    // "help.txt::/topic.html" returns "help.txt" and sets the page to "topic.html". Without "::"
    // the page is left untouched.
    const size_t at = file.find("::");
    if (at == std::string::npos) return file;
    if (page) {
        std::string rest = file.substr(at + 2);
        while (!rest.empty() && rest.front() == '/')
            rest.erase(rest.begin());
        *page = rest;
    }
    return file.substr(0, at);
}

} // namespace

namespace winlayer {

BOOL ShowHelpWindow(HWND caller, const std::string& file, UINT command, DWORD_PTR data) {
    // Widgets need a QApplication; under a plain QCoreApplication, or with none, help is refused.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
    std::string page;
    std::string contents = ContentsPart(file, &page);
    // The help "file" is a folder of pages with its contents list.
    if (QFileInfo(QString::fromStdString(contents)).isDir()) contents += "/contents.txt";
    QPointer<HelpWindow>& window = Window();
    if (!window) {
        window = new HelpWindow();
        // With no parent to delete the window, the quit signal does it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(),
                         &QObject::deleteLater);
    }
    if (!window->Load(contents)) {
        // The commands below rely on a filled page list. Deleting also nulls the QPointer, so the
        // next call builds a new window.
        delete window.data();
        return FALSE;
    }
    // The command decides what data holds: a page name, a query structure or a context id.
    switch (command) {
    case HH_DISPLAY_TOPIC:
        window->ShowTab(0);
        // A name in data takes precedence over one after "::". Names that are not plain fall back
        // to the start page.
        if (data) page = reinterpret_cast<const char*>(data);
        window->Show(IsPlainPageName(page) ? page : window->Pages().front().file);
        break;
    case HH_DISPLAY_TOC:
        window->ShowTab(0);
        // A page already being read stays; the start page opens only when there is none.
        if (window->Page().empty()) window->Show(window->Pages().front().file);
        break;
    case HH_DISPLAY_INDEX:
        if (window->Page().empty()) window->Show(window->Pages().front().file);
        window->ShowTab(1);
        break;
    case HH_DISPLAY_SEARCH: {
        if (window->Page().empty()) window->Show(window->Pages().front().file);
        window->ShowTab(2);
        const auto* query = reinterpret_cast<const HH_FTS_QUERY*>(data);
        // Without a query only the tab opens. With fExecute FALSE the text is filled in and the
        // search waits for the user.
        if (query && query->pszSearchQuery)
            window->SetQuery(query->pszSearchQuery, query->fExecute != FALSE);
        break;
    }
    case HH_HELP_CONTEXT:
        window->ShowTab(0);
        window->ShowContext(data);
        break;
    default:
        return FALSE;
    }
    // Placed whenever it comes up from hidden, also after Escape; while visible it stays where the
    // user moved it.
    if (!window->isVisible()) window->PlaceBeside(WidgetOfWindow(caller));
    window->show();
    // Comes after show(), which creates the native window this call needs.
    window->FollowModalWindow();
    window->raise();
    window->activateWindow();
    return TRUE;
}

} // namespace winlayer

// Null when no window exists; one that was closed but not deleted is still returned.
QWidget* GetHelpWindow() {
    return Window().data();
}

std::string GetHelpWindowPage() {
    return Window() ? Window()->Page() : std::string();
}

// -1 means no window, since 0 is the contents tab.
int GetHelpWindowTab() {
    return Window() ? Window()->Tab() : -1;
}

void CloseHelpWindow() {
    // Deleting null does nothing, so this may be called with no help open.
    delete Window().data();
}
