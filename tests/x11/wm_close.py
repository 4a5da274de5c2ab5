"""The window manager's close of a window: WM_PROTOCOLS / WM_DELETE_WINDOW
sent to it as a window manager sends it (the X servers of the tests run
none, and xdotool of this system can only destroy a window).

wm_close.py WINDOW-ID ...   (or import close_window)
"""
import ctypes
import ctypes.util
import sys

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    display = _x11.XOpenDisplay(None)
    if not display:
        raise OSError("no X display")
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = _x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.l[0] = _x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.l[1] = 0  # CurrentTime
        _x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(display)
    finally:
        _x11.XCloseDisplay(display)


if __name__ == "__main__":
    for w in sys.argv[1:]:
        close_window(int(w, 0))
