#pragma once
// What a download shows while it runs: the progress dialog in the program, a
// recorder in tests. All calls come on the downloading thread.
#include "platform/core/WinTypes.h"

class IDownloadProgress {
public:
    virtual ~IDownloadProgress() = default;
    // Shown over the desktop, centred and in front.
    virtual void Show() {}
    virtual void SetText(UINT stringId) { (void)stringId; }
    virtual void SetRange(int lower, int upper) {
        (void)lower;
        (void)upper;
    }
    virtual void SetPos(int pos) { (void)pos; }
    // The cancel button was pressed.
    virtual bool IsCancelled() { return false; }
    virtual void Hide() {}
};
