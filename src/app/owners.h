// Small owners of what the system hands out and wants back: each releases its handle when it
// goes, so nothing is given back by a hand-written list at exit.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace tarnwick {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// A private namespace, closed (and gone once no process holds it) when it goes.
struct NamespaceCloser {
    void operator()(HANDLE space) const { ClosePrivateNamespace(space, 0); }
};
using OwnedNamespace = std::unique_ptr<void, NamespaceCloser>;

struct BoundaryDeleter {
    void operator()(HANDLE boundary) const { DeleteBoundaryDescriptor(boundary); }
};
using OwnedBoundary = std::unique_ptr<void, BoundaryDeleter>;

struct RegionDeleter {
    void operator()(HRGN region) const { DeleteObject(region); }
};
using OwnedRegion = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

struct WinEventUnhooker {
    void operator()(HWINEVENTHOOK hook) const { UnhookWinEvent(hook); }
};
using OwnedWinEventHook = std::unique_ptr<std::remove_pointer_t<HWINEVENTHOOK>, WinEventUnhooker>;

// A global key registered on a window; given back to the system when it goes.
class OwnedHotKey {
public:
    OwnedHotKey() = default;
    OwnedHotKey(HWND window, int id) : window_(window), id_(id) {}
    OwnedHotKey(OwnedHotKey&& other) noexcept : window_(other.window_), id_(other.id_)
    {
        other.window_ = nullptr;
    }
    OwnedHotKey& operator=(OwnedHotKey&& other) noexcept
    {
        if (this != &other) {
            release();
            window_ = std::exchange(other.window_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    OwnedHotKey(const OwnedHotKey&) = delete;
    OwnedHotKey& operator=(const OwnedHotKey&) = delete;
    ~OwnedHotKey() { release(); }

    explicit operator bool() const { return window_ != nullptr; }

private:
    void release()
    {
        if (window_)
            UnregisterHotKey(window_, id_);
        window_ = nullptr;
    }
    HWND window_ = nullptr;
    int id_ = 0;
};

// The calls that ask for the session notices (WM_WTSSESSION_CHANGE) and give them back.
struct SessionNoticeCalls {
    BOOL(WINAPI* registerNotice)(HWND, DWORD) = nullptr;
    BOOL(WINAPI* unregisterNotice)(HWND) = nullptr;
};

// The session notices asked for a window, with the call that gives them
// back; wtsapi32.dll is loaded by hand, so the call comes with the registration.
class OwnedSessionNotice {
public:
    using Unregister = BOOL(WINAPI*)(HWND);
    OwnedSessionNotice() = default;
    OwnedSessionNotice(HWND window, Unregister unregister) : window_(window), unregister_(unregister) {}
    OwnedSessionNotice(OwnedSessionNotice&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), unregister_(other.unregister_)
    {
    }
    OwnedSessionNotice& operator=(OwnedSessionNotice&& other) noexcept
    {
        if (this != &other) {
            release();
            window_ = std::exchange(other.window_, nullptr);
            unregister_ = other.unregister_;
        }
        return *this;
    }
    OwnedSessionNotice(const OwnedSessionNotice&) = delete;
    OwnedSessionNotice& operator=(const OwnedSessionNotice&) = delete;
    ~OwnedSessionNotice() { release(); }

    explicit operator bool() const { return window_ != nullptr; }

private:
    void release()
    {
        if (window_ && unregister_)
            unregister_(window_);
        window_ = nullptr;
    }
    HWND window_ = nullptr;
    Unregister unregister_ = nullptr;
};

} // namespace tarnwick
