#pragma once
// A global-memory block seen through a lump, and a guard that keeps the
// clipboard open for a scope. The merge data's copy commands and the
// document's clipboard commands use them as well as the filtering edits.
#include "platform/core/GlobalMemory.h"
#include "platform/ui/Clipboard.h"
#include "util/Lump.h"

template <typename T> class globalmem;

template <> class globalmem<char> : public memory_manager<char> {
public:
    globalmem() = default;
    // A block someone else owns (the clipboard's): not locked, not owned.
    explicit globalmem(HGLOBAL h) : m_handle(h) {}
    ~globalmem() override {
        if (m_owned) Free();
    }

    char* Lock();
    // TRUE when no lock is left and the view is empty again.
    bool Unlock();
    virtual HGLOBAL Alloc(size_t size);
    virtual void Free();

    char* Allocate(size_t size) override {
        return Alloc(size) ? static_cast<char*>(GlobalLock(m_handle)) : nullptr;
    }
    bool Release() override {
        Free();
        return true;
    }
    HGLOBAL handle() const { return m_handle; }
    // Hands the block to someone else (the clipboard): no longer freed here.
    HGLOBAL Detach() {
        m_owned = false;
        return m_handle;
    }

private:
    HGLOBAL m_handle = nullptr;
    bool m_owned = false;
    int m_locks = 0;
};

template <typename H> class clipboard;

template <> class clipboard<HWND> {
public:
    // Opens the clipboard for no owner window.
    clipboard() : m_open(OpenClipboard(nullptr) != FALSE) {}
    virtual ~clipboard() { Close(); }
    clipboard(const clipboard&) = delete;
    clipboard& operator=(const clipboard&) = delete;

    bool IsOpen() const { return m_open; }
    // Whether it is still open afterwards.
    bool Close() {
        if (m_open && CloseClipboard()) m_open = false;
        return m_open;
    }

private:
    bool m_open = false;
};
