#include "platform/ui/dialogs/MessageBox.h"

#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/ModalResponder.h"

#include <cstdio>

MessageBoxButtons GetMessageBoxButtons(UINT type) {
    MessageBoxButtons b{{IDOK, 0, 0}, 1, IDOK, IDOK};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        b = {{IDOK, IDCANCEL, 0}, 2, IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        b = {{IDABORT, IDRETRY, IDIGNORE}, 3, IDABORT, 0};
        break;
    case MB_YESNOCANCEL:
        b = {{IDYES, IDNO, IDCANCEL}, 3, IDYES, IDCANCEL};
        break;
    case MB_YESNO:
        b = {{IDYES, IDNO, 0}, 2, IDYES, 0};
        break;
    case MB_RETRYCANCEL:
        b = {{IDRETRY, IDCANCEL, 0}, 2, IDRETRY, IDCANCEL};
        break;
    default:
        break; // MB_OK and types this platform does not know: one OK button
    }
    const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    if (index < b.count) {
        b.defaultId = b.ids[index];
    }
    return b;
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpId) {
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.id = 0;
    request.text = text;
    request.type = type;
    request.helpId = helpId;
    return RunModal(request);
}

int MessageBoxWithCaption(const std::string& text, const std::string& caption, UINT type) {
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.text = text;
    request.caption = caption;
    request.type = type;
    return RunModal(request);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.id = stringId;
    request.text = LoadResourceString(stringId);
    if (request.text.empty() && !HasResourceString(stringId)) {
        // The id check over the sources keeps this from happening; say which
        // id it was rather than showing an unexplained empty box silently.
        std::fprintf(stderr, "AfxMessageBox: no string %u in the resources\n", stringId);
    }
    request.type = type;
    request.helpId = helpId == static_cast<UINT>(-1) ? stringId : helpId;
    return RunModal(request);
}
