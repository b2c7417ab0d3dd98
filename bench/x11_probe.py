"""What the window benchmarks read straight from the X server (Xvfb), through
libX11 alone: a program's window, its size, its pixels (one, or a
rectangle's), and the first picture it shows that is not all black.

As a program, the first-picture probe:
  x11_probe.py NAME                 watch for a window that another starts
  x11_probe.py NAME COMMAND ARG...  start COMMAND, then end it (SIGTERM)
waits for the window of the program NAME (its WM_CLASS, which SDL gives
from the start; a title changes with the place and may not be Latin-1) and
for its first picture that is not all black, polling about every 0.5 ms
(first_picture tells how), and prints two times in ms: when the window existed and when that picture
showed, of the real-time clock (integers), or since COMMAND was started
(one decimal). Exits with a reason when either takes over 60 s.
"""
import ctypes
import signal
import subprocess
import sys
import time

x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]


class ClassHint(ctypes.Structure):
    _fields_ = [('res_name', ctypes.c_void_p), ('res_class', ctypes.c_void_p)]


x.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ClassHint)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XSetErrorHandler.argtypes = [ctypes.c_void_p]

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class Attributes(ctypes.Structure):
    """XWindowAttributes, as far as the fields read here and room for the rest."""
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int),
                ('height', ctypes.c_int), ('border_width', ctypes.c_int), ('depth', ctypes.c_int),
                ('visual', ctypes.c_void_p), ('root', ctypes.c_ulong), ('class_', ctypes.c_int),
                ('bit_gravity', ctypes.c_int), ('win_gravity', ctypes.c_int),
                ('backing_store', ctypes.c_int), ('backing_planes', ctypes.c_ulong),
                ('backing_pixel', ctypes.c_ulong), ('save_under', ctypes.c_int),
                ('colormap', ctypes.c_ulong), ('map_installed', ctypes.c_int),
                ('map_state', ctypes.c_int), ('pad', ctypes.c_byte * 256)]


x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]


class Image(ctypes.Structure):
    """The head of an XImage."""
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_uint8)),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int)]


# A window that goes away, or is not shown yet, while it is read is no
# error that ends the probe: its read gives nothing.
_Handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore = _Handler(lambda display, event: 0)
x.XSetErrorHandler(ctypes.cast(_ignore, ctypes.c_void_p))


def open_display():
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit('no X display')
    return display


def size_of(display, window):
    attributes = Attributes()
    x.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    return attributes.width, attributes.height


def window_of(display, program):
    """The top-level window whose WM_CLASS names program."""
    root = x.XDefaultRootWindow(display)
    parent, root_out = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(display, root, ctypes.byref(root_out), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(count)):
        return None
    wanted = program.encode()
    found = None
    for i in range(count.value):
        hint = ClassHint()
        if x.XGetClassHint(display, children[i], ctypes.byref(hint)):
            names = [pointer for pointer in (hint.res_name, hint.res_class) if pointer]
            if wanted in [ctypes.string_at(pointer) for pointer in names]:
                found = children[i]
            for pointer in names:
                x.XFree(pointer)
    if count.value:
        x.XFree(children)
    return found


def image(display, window, left, top, width, height):
    """The bytes of a ZPixmap image of the window, or None."""
    image = x.XGetImage(display, window, left, top, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    fields = ctypes.cast(image, ctypes.POINTER(Image)).contents
    data = ctypes.string_at(fields.data, fields.bytes_per_line * fields.height)
    x.XFree(ctypes.cast(fields.data, ctypes.c_void_p))
    x.XFree(ctypes.c_void_p(image))
    return data


def pixel(display, window, px, py):
    """The colour of one pixel as (blue, green, red), or None."""
    data = image(display, window, px, py, 1, 1)
    return None if data is None else (data[0], data[1], data[2])


def any_lit(display, window, width, height):
    """Whether anything of the window is not black."""
    data = image(display, window, 0, 0, width, height)
    return data is not None and data.count(0) != len(data)


def points_lit(display, window, width, height):
    """Whether one of nine points spread over the window is not black."""
    for px in (width // 4, width // 2, width * 3 // 4):
        for py in (height // 4, height // 2, height * 3 // 4):
            colour = pixel(display, window, px, py)
            if colour is not None and any(colour):
                return True
    return False


def first_picture(display, program, now, deadline):
    """The times (of now()) when the window of program exists and when it
    first shows a picture; exits with a reason past deadline. Every poll
    looks at nine points, which see most pictures at once; the whole window,
    which a sparse one (a page of text) may need, is read as often as keeps
    its reading under a fifth of the time (960 x 720 takes some 6 ms)."""
    window = None
    while window is None:
        if now() > deadline:
            sys.exit('no window appeared')
        window = window_of(display, program)
        if window is None:
            time.sleep(0.0005)
    created = now()
    whole_at = whole_took = 0.0
    while True:
        width, height = size_of(display, window)
        if width > 0 and height > 0:
            if points_lit(display, window, width, height):
                break
            if time.perf_counter() - whole_at >= 4 * whole_took:
                whole_at = time.perf_counter()
                lit = any_lit(display, window, width, height)
                whole_took = time.perf_counter() - whole_at
                whole_at += whole_took
                if lit:
                    break
        if now() > deadline:
            sys.exit('the window stayed black')
        time.sleep(0.0005)
    return created, now()


def main(argv):
    if len(argv) < 2:
        sys.exit('usage: x11_probe.py NAME [COMMAND ARG...]')
    display = open_display()
    program, command = argv[1], argv[2:]
    if not command:
        def now():
            return time.time_ns() // 1000000
        created, shown = first_picture(display, program, now, now() + 60000)
        print(created, shown)
        return
    start = time.perf_counter()

    def since_start():
        return (time.perf_counter() - start) * 1000
    started = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        created, shown = first_picture(display, program, since_start, 60000)
    finally:
        started.send_signal(signal.SIGTERM)
        started.wait()
    print('%.1f %.1f' % (created, shown))


if __name__ == '__main__':
    main(sys.argv)
