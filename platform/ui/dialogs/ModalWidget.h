#pragma once
// A toolkit dialog that a modal request runs. It lives on the heap and is
// watched: a window that dies while the dialog runs takes its child windows
// with it, and a dialog on the caller's stack would then be freed twice. The
// holder deletes the dialog after the loop unless that already happened.
#include <QtCore/QPointer>

#include <utility>

template <class Dialog> class ModalWidget {
public:
    template <class... Args>
    explicit ModalWidget(Args&&... args) : m_dialog(new Dialog(std::forward<Args>(args)...)) {}
    ~ModalWidget() { delete m_dialog.data(); }
    ModalWidget(const ModalWidget&) = delete;
    ModalWidget& operator=(const ModalWidget&) = delete;

    // Null once the dialog went with a dying window.
    Dialog* get() const { return m_dialog.data(); }
    Dialog* operator->() const { return m_dialog.data(); }

private:
    QPointer<Dialog> m_dialog;
};
