/*
 * Puts a value into a string resource and runs the text as a modal message box, returning its
 * answer; a string without the mark is shown unchanged.
 */
#include "APP/papers/PaperMessages.h"

#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"

int ShowPaperMessage(UINT stringId, const std::string& value, UINT type) {
    std::string text = LoadResourceString(stringId);
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, value);
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.id = stringId;
    request.text = text;
    request.type = type;
    return RunModal(request);
}
