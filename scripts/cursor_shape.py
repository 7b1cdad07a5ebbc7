#!/usr/bin/python3
"""Prints a signature of the X pointer's cursor as it shows now: its size, hot
spot and a hash of its image, read through XFixes (libX11 and libXfixes, which
Xvfb and openbox bring). Two places show the same cursor when the signatures
match; the end-to-end scripts compare the border's cursor with the arrow."""
import ctypes
import hashlib
import sys


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short),
                ('width', ctypes.c_ushort), ('height', ctypes.c_ushort),
                ('xhot', ctypes.c_ushort), ('yhot', ctypes.c_ushort),
                ('cursor_serial', ctypes.c_ulong),
                ('pixels', ctypes.POINTER(ctypes.c_ulong)),
                ('atom', ctypes.c_ulong), ('name', ctypes.c_char_p)]


def main():
    x11 = ctypes.CDLL('libX11.so.6')
    xfixes = ctypes.CDLL('libXfixes.so.3')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('cursor_shape: no X display')
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        sys.exit('cursor_shape: no cursor image')
    c = image.contents
    size = c.width * c.height * ctypes.sizeof(ctypes.c_ulong)
    pixels = bytes(ctypes.cast(c.pixels, ctypes.POINTER(ctypes.c_ubyte * size)).contents)
    print('%dx%d@%d,%d-%s' % (c.width, c.height, c.xhot, c.yhot, hashlib.sha1(pixels).hexdigest()[:10]))
    x11.XFree(image)
    x11.XCloseDisplay(display)


if __name__ == '__main__':
    main()
