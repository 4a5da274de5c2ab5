#include "APP/frame/CheckReporter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <QtCore/QFile>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "APP/frame/GuideDlgBar.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/PaperGuideWnd.h"
#include "APP/panes/TemplatePane.h"
#include "APP/views/VRNScrollView.h"
#include "framework/catalog/FileItem.h"
#include "framework/controls/ImageListCtrl.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/ColorTableView.h"
#include "framework/thumbs/FileLB.h"
#include "framework/views/VRNView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WindowGrab.h"

std::unique_ptr<CCheckReporter> CCheckReporter::Start(CMainFrame& frame) {
    const char* dir = std::getenv("LUMORA_CHECK_DIR");
    if (!dir || !*dir) return nullptr;
    return std::unique_ptr<CCheckReporter>(new CCheckReporter(frame, dir));
}

CCheckReporter::CCheckReporter(CMainFrame& frame, std::string folder)
    : m_frame(frame), m_folder(std::move(folder)) {}

CCheckReporter::~CCheckReporter() = default;

void CCheckReporter::StepShown(UINT command) {
    if (!m_frame.m_hWnd) return;
    SteadyCaret();
    WatchRequests();
    const unsigned generation = ++m_generation;
    WhenSettled([this, generation] { return generation == m_generation; },
                [this, command] {
                    WriteGuideButtons();
                    WriteStep(command);
                });
}

void CCheckReporter::WriteStep(UINT command) {
    const std::string stem = m_folder + "/step-" + std::to_string(command);
    WriteWhole(stem + ".png", [this](FILE* f) {
        const QImage picture = GrabWindowImage(m_frame.m_hWnd);
        QFile out;
        if (!picture.isNull() && out.open(f, QIODevice::WriteOnly)) picture.save(&out, "PNG");
    });
    WritePane(m_folder + "/pane-" + std::to_string(command));
}

// A switch has settled once the frame's picture stays the same over a few
// looks, each after the window system's events have come in (the focus a
// switch moves comes back from the server) and after an idle pass (the bars'
// button states), so that the account, its pictures and the screen agree.
// Waiting on that rather than on a fixed time answers a check as soon as the
// program is done; the ceiling stands for a frame that never stops changing.
void CCheckReporter::WhenSettled(std::function<bool()> wanted, std::function<void()> then) {
    LookAgain(std::move(wanted), QImage(), 0, 0, std::move(then));
}

void CCheckReporter::LookAgain(std::function<bool()> wanted, QImage last, int same, int looks,
                               std::function<void()> then) {
    constexpr int kLookMs = 50, kSameLooks = 3, kMostLooks = 1500 / kLookMs;
    QTimer::singleShot(
        kLookMs, &m_context,
        [=, this, last = std::move(last), wanted = std::move(wanted),
         then = std::move(then)]() mutable {
            if (!wanted() || !m_frame.m_hWnd) return;
            const QPointer<QObject> alive(&m_context);
            QGuiApplication::sync();
            if (!alive || !wanted() || !m_frame.m_hWnd) return;
            m_frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
            m_frame.OnIdleUpdateCmdUI();
            QImage now = GrabWindowImage(m_frame.m_hWnd);
            same = !now.isNull() && now == last ? same + 1 : 0;
            if (same >= kSameLooks - 1 || looks + 1 >= kMostLooks) {
                then();
                return;
            }
            LookAgain(std::move(wanted), std::move(now), same, looks + 1, std::move(then));
        });
}

// The folder's change is the request's event. Where the system gives no
// watch on it (no inotify left), the folder is polled as before.
void CCheckReporter::WatchRequests() {
    if (m_watcher || m_poll) return;
    m_watcher = std::make_unique<QFileSystemWatcher>();
    if (m_watcher->addPath(QString::fromStdString(m_folder))) {
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, &m_context,
                         [this] { AnswerRequest(); });
    } else {
        m_watcher.reset();
        m_poll = std::make_unique<QTimer>();
        QObject::connect(m_poll.get(), &QTimer::timeout, &m_context, [this] { AnswerRequest(); });
        m_poll->start(200);
    }
    // A request made before the watch began has no event of its own.
    QTimer::singleShot(0, &m_context, [this] { AnswerRequest(); });
}

void CCheckReporter::AnswerRequest() {
    if (!m_frame.m_hWnd) return;
    // The folder also changes with every file the reporter writes; only a
    // request that was there to take away is answered.
    const std::string request = m_folder + "/request";
    if (std::remove(request.c_str()) == 0) {
        // As after a switch: what the check did last (a click, the pointer
        // moved away) has come in and been painted before the account is
        // taken.
        WhenSettled([] { return true; }, [this] { WriteStep(m_frame.GetCurrentStep()->command); });
    }
    const std::string settle = m_folder + "/settle";
    std::string token;
    if (std::FILE* f = std::fopen(settle.c_str(), "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, f)) token = line;
        std::fclose(f);
    }
    if (std::remove(settle.c_str()) == 0) {
        WhenSettled([] { return true; },
                    [this, token] {
                        WriteWhole(m_folder + "/settled",
                                   [&token](FILE* f) { std::fputs(token.c_str(), f); });
                    });
    }
}

// Where the guide buttons of the steps are, so that a check clicks them.
void CCheckReporter::WriteGuideButtons() {
    if (!m_frame.m_pGuideBar) return;
    WriteWhole(m_folder + "/guide.txt", [this](FILE* f) {
        for (const GuideItem& item : m_frame.m_pGuideBar->GetItems()) {
            if (item.kind != 1 || !CMainFrame::FindStep(item.command) || !item.window ||
                !item.window->m_hWnd)
                continue;
            RECT r{};
            ::GetWindowRect(item.window->m_hWnd, &r);
            std::fprintf(f, "%u %d %d\n", item.command, static_cast<int>((r.left + r.right) / 2),
                         static_cast<int>((r.top + r.bottom) / 2));
        }
    });
}

// The left pane as the program lays it out, for the checks from outside:
// its picture, and where its window, its visible part, its scroll range, each
// of its controls and the paper guide are on the screen.
void CCheckReporter::WritePane(const std::string& stem) {
    CWnd* pane = m_frame.GetLeftPane();
    if (!pane || !pane->m_hWnd) return;
    WriteWhole(stem + ".txt", [&](FILE* f) {
        const auto put = [f](const char* tag, const RECT& r) {
            std::fprintf(f, "%s %d %d %d %d\n", tag, static_cast<int>(r.left),
                         static_cast<int>(r.top), static_cast<int>(r.right),
                         static_cast<int>(r.bottom));
        };
        RECT r;
        m_frame.GetWindowRect(&r);
        put("FRAME", r);
        pane->GetWindowRect(&r);
        put("PANE", r);
        RECT client;
        pane->GetClientRect(&client);
        ::ClientToScreen(pane->m_hWnd, reinterpret_cast<POINT*>(&client.left));
        ::ClientToScreen(pane->m_hWnd, reinterpret_cast<POINT*>(&client.right));
        put("PANECLIENT", client);
        int loV = 0, hiV = 0, loH = 0, hiH = 0;
        ::GetScrollRange(pane->m_hWnd, SB_VERT, &loV, &hiV);
        ::GetScrollRange(pane->m_hWnd, SB_HORZ, &loH, &hiH);
        std::fprintf(f, "SCROLL %d %d %d %d\n", hiH, hiV, ::GetScrollPos(pane->m_hWnd, SB_HORZ),
                     ::GetScrollPos(pane->m_hWnd, SB_VERT));
        if (const auto& guide = m_frame.m_pPaperGuideWnd;
            guide && guide->m_hWnd && ::IsWindowVisible(guide->m_hWnd)) {
            guide->GetWindowRect(&r);
            put("GUIDE", r);
        }
        // The toolbar's buttons by their commands.
        if (CVRNToolBar& bar = m_frame.m_wndToolBar; bar.m_hWnd && ::IsWindowVisible(bar.m_hWnd)) {
            const int buttons = static_cast<int>(bar.SendMessage(TB_BUTTONCOUNT));
            for (int i = 0; i < buttons; ++i) {
                const UINT id = bar.GetItemID(i);
                if (id == ID_SEPARATOR) continue;
                RECT button{};
                bar.GetItemRect(i, &button);
                bar.ClientToScreen(&button);
                std::fprintf(f, "TOOL %u %d %d %d %d\n", id, static_cast<int>(button.left),
                             static_cast<int>(button.top), static_cast<int>(button.right),
                             static_cast<int>(button.bottom));
            }
        }
        // The menu bar's titles by position, under which their menus open,
        // and the control that has the keyboard.
        if (HMENU menu = ::GetMenu(m_frame.m_hWnd)) {
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                RECT title{};
                if (::GetMenuItemRect(m_frame.m_hWnd, menu, static_cast<UINT>(i), &title))
                    std::fprintf(f, "MENU %d %d %d %d %d\n", i, static_cast<int>(title.left),
                                 static_cast<int>(title.top), static_cast<int>(title.right),
                                 static_cast<int>(title.bottom));
            }
        }
        if (HWND focus = ::GetFocus()) std::fprintf(f, "FOCUS %d\n", ::GetDlgCtrlID(focus));
        // The views beside the pane, where a check clicks into the labels.
        if (CWnd* right = m_frame.m_wndSplitter.GetPane(0, 1); right && right->m_hWnd) {
            RECT view;
            right->GetClientRect(&view);
            ::ClientToScreen(right->m_hWnd, reinterpret_cast<POINT*>(&view.left));
            ::ClientToScreen(right->m_hWnd, reinterpret_cast<POINT*>(&view.right));
            put("VIEW", view);
            // The page of a label or sheet view, which the palette keeps clear of.
            RECT page{0, 0, 0, 0};
            CWnd* shown = m_frame.m_pRightView;
            if (auto* scroll = dynamic_cast<CVRNScrollView*>(shown); scroll && scroll->m_hWnd)
                page = scroll->GetPageRect();
            else if (auto* fitted = dynamic_cast<CVRNView*>(shown); fitted && fitted->m_hWnd)
                page = fitted->GetPageRect();
            if (!IsRectEmpty(&page)) {
                ::ClientToScreen(shown->m_hWnd, reinterpret_cast<POINT*>(&page.left));
                ::ClientToScreen(shown->m_hWnd, reinterpret_cast<POINT*>(&page.right));
                put("PAGE", page);
            }
        }
        // The pane itself scrolls: its whole page is in reach, and within it
        // what each window's parents leave of it (the pane's page, then its
        // parents' client areas): a control that a page cuts shows there.
        const RECT page{client.left - ::GetScrollPos(pane->m_hWnd, SB_HORZ),
                        client.top - ::GetScrollPos(pane->m_hWnd, SB_VERT),
                        client.left - ::GetScrollPos(pane->m_hWnd, SB_HORZ) +
                            std::max<int>(client.right - client.left, hiH > 0 ? hiH + 1 : 0),
                        client.top - ::GetScrollPos(pane->m_hWnd, SB_VERT) +
                            std::max<int>(client.bottom - client.top, hiV > 0 ? hiV + 1 : 0)};
        VisitShown(pane->m_hWnd, page, [f](HWND c, const RECT& place, const RECT& seen) {
            char cls[64] = {};
            ::GetClassName(c, cls, sizeof cls);
            // Containers (the hosted dialog, the sheet's pages) hold controls;
            // the controls are what a user must reach.
            const bool container = ::GetWindow(c, GW_CHILD) != nullptr;
            std::fprintf(f, "%s %d %s %d %d %d %d %d %d %d %d\n", container ? "BOX" : "CTRL",
                         ::GetDlgCtrlID(c), *cls ? cls : "-", static_cast<int>(place.left),
                         static_cast<int>(place.top), static_cast<int>(place.right),
                         static_cast<int>(place.bottom), static_cast<int>(seen.left),
                         static_cast<int>(seen.top), static_cast<int>(seen.right),
                         static_cast<int>(seen.bottom));
            // An edit's text: a check that types into it waits for each key
            // to arrive there before it sends the next.
            if (std::strcmp(cls, "Edit") == 0) {
                char text[512] = {};
                ::GetWindowText(c, text, sizeof text);
                std::fprintf(f, "TEXT %d %s\n", ::GetDlgCtrlID(c), text);
            }
            // A page sheet's tabs, so that a check can turn its pages.
            if (std::strcmp(cls, "SysTabControl32") == 0) {
                const int count = static_cast<int>(::SendMessage(c, TCM_GETITEMCOUNT, 0, 0));
                const int current = static_cast<int>(::SendMessage(c, TCM_GETCURSEL, 0, 0));
                for (int i = 0; i < count; ++i) {
                    RECT tab{};
                    char text[128] = {};
                    TCITEM item{};
                    item.mask = TCIF_TEXT;
                    item.pszText = text;
                    item.cchTextMax = sizeof text;
                    if (!::SendMessage(c, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                                       reinterpret_cast<LPARAM>(&tab)))
                        continue;
                    ::SendMessage(c, TCM_GETITEM, static_cast<WPARAM>(i),
                                  reinterpret_cast<LPARAM>(&item));
                    ::ClientToScreen(c, reinterpret_cast<POINT*>(&tab.left));
                    ::ClientToScreen(c, reinterpret_cast<POINT*>(&tab.right));
                    std::fprintf(f, "TAB %d %d %d %d %d %d %d %s\n", ::GetDlgCtrlID(c), i,
                                 i == current ? 1 : 0, static_cast<int>(tab.left),
                                 static_cast<int>(tab.top), static_cast<int>(tab.right),
                                 static_cast<int>(tab.bottom), text);
                }
            }
            WriteParts(f, c);
            return true;
        });
        if (auto* templ = dynamic_cast<CTemplatePropView*>(pane))
            if (CTemplatePropDialog* dialog = templ->GetTemplateDialog()) {
                CTemplatePropPage& templatePage = dialog->GetTemplatePage();
                std::fprintf(f, "FOLDER %s\n", templatePage.GetLastPath().c_str());
                CFileLB2& list = templatePage.GetPreviewList();
                for (int i = 0; list.m_hWnd && i < list.GetCount(); ++i)
                    if (const CFileItem* item = list.GetFileItem(i)) {
                        RECT hit{};
                        list.GetHitRect(i, &hit);
                        list.ClientToScreen(&hit);
                        std::fprintf(f, "ITEM %d %d %d %d %s\n", static_cast<int>(hit.left),
                                     static_cast<int>(hit.top), static_cast<int>(hit.right),
                                     static_cast<int>(hit.bottom), item->GetTitle().c_str());
                    }
            }
        // The picture before the account takes its name: a reader that
        // finds the account finds the picture.
        GrabWindowToPng(pane->m_hWnd, stem + ".png");
    });
}

// Where the start menu's buttons are, so that a check presses them. Its
// controls are its own children; the list's and the edit's parts are not
// wanted.
void CCheckReporter::StartMenuShown(HWND menu) {
    if (!menu) return;
    const std::string path = m_folder + "/topmenu.txt";
    // Once the menu stands on the screen; the call dies with the menu.
    QTimer::singleShot(0, WidgetOfWindow(menu), [menu, path] {
        WriteWhole(path, [menu](FILE* f) {
            VisitShown(menu, RECT{}, [f](HWND c, const RECT& place, const RECT&) {
                std::fprintf(f, "CTRL %d %d %d %d %d\n", ::GetDlgCtrlID(c),
                             static_cast<int>(place.left), static_cast<int>(place.top),
                             static_cast<int>(place.right), static_cast<int>(place.bottom));
                return false;
            });
        });
    });
}

void CCheckReporter::VisitShown(HWND parent, const RECT& view, const ShownVisit& visit) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(c)) continue;
        RECT place{};
        ::GetWindowRect(c, &place);
        RECT seen{};
        if (!::IntersectRect(&seen, &place, &view)) seen = RECT{};
        if (!visit(c, place, seen)) continue;
        // The child's children are in reach where its client area is.
        RECT inner{};
        ::GetClientRect(c, &inner);
        ::ClientToScreen(c, reinterpret_cast<POINT*>(&inner.left));
        ::ClientToScreen(c, reinterpret_cast<POINT*>(&inner.right));
        if (!::IntersectRect(&inner, &inner, &seen)) inner = RECT{};
        VisitShown(c, inner, visit);
    }
}

void CCheckReporter::WriteWhole(const std::string& path, const std::function<void(FILE*)>& write) {
    const std::string part = path + ".part";
    FILE* f = std::fopen(part.c_str(), "w");
    if (!f) return;
    write(f);
    // A file the disk could not hold whole is no account.
    if (std::fclose(f) != 0 || std::rename(part.c_str(), path.c_str()) != 0)
        std::remove(part.c_str());
}

namespace {

void PutScreenRect(FILE* f, const char* tag, HWND owner, int id, int index, RECT r) {
    ::ClientToScreen(owner, reinterpret_cast<POINT*>(&r.left));
    ::ClientToScreen(owner, reinterpret_cast<POINT*>(&r.right));
    std::fprintf(f, "%s %d %d %d %d %d %d\n", tag, id, index, static_cast<int>(r.left),
                 static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
}

} // namespace

// The parts of a control a check clicks that are no windows of their own
// (tabs are written with their control): the cells of the picture and colour
// grids, on the screen.
void CCheckReporter::WriteParts(FILE* f, HWND control) {
    const int id = ::GetDlgCtrlID(control);
    CWnd* wnd = CWnd::FromHandlePermanent(control);
    if (auto* grid = dynamic_cast<CVRNImageListCtrl*>(wnd)) {
        for (int i = 0; i < grid->m_count; ++i)
            PutScreenRect(f, "CELL", control, id, i, grid->CellRect(i));
    } else if (auto* table = dynamic_cast<CColorTableView*>(wnd)) {
        const CPoint scroll = table->GetScrollPosition();
        for (int i = 0; i < kColorTableSize; ++i) {
            RECT r = table->CellRect(i);
            OffsetRect(&r, -scroll.x, -scroll.y);
            PutScreenRect(f, "CELL", control, id, i, r);
        }
    }
}
