"""The benchmark's own X: a private Xvfb, and a little Xlib through ctypes
that finds windows, reads their pixels and sends input through XTest."""

import array
import collections
import ctypes
import ctypes.util
import os
import subprocess
import sys



class Xvfb:
    def __init__(self, screen):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp",
             "+extension", "XTEST"],
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            c = os.read(r, 1)
            if not c:
                raise RuntimeError("Xvfb did not start")
            number += c
        os.close(r)
        self.name = ":" + number.decode().strip()

    def stop(self):
        # Xvfb may miss a SIGTERM that comes while it is busy with a client
        # that has just gone; it takes the next one.
        for _ in range(5):
            self.proc.terminate()
            try:
                self.proc.wait(2)
                return
            except subprocess.TimeoutExpired:
                pass
        self.proc.kill()
        self.proc.wait()


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p)]


IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
DESTROY_IMAGE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))


class Picture:
    """The pixels of a window as 0xRRGGBB values, row by row."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def colours(self, is_data):
        """The set of the picture's colours that is_data() takes for data."""
        return {c for c in set(self.pixels) if is_data(c)}

    def count(self, is_data):
        wanted = self.colours(is_data)
        return sum(n for c, n in collections.Counter(self.pixels).items() if c in wanted)

    def box(self, is_data):
        """(left, top, right, bottom) of the data's pixels, or None: of the
        tallest band of rows that hold data with gaps of at most two rows,
        so that icons in a tool bar above the plot are left out."""
        wanted, w = self.colours(is_data), self.width
        rows = [y for y in range(self.height)
                if not wanted.isdisjoint(self.pixels[y * w:(y + 1) * w])]
        if not rows:
            return None
        bands, start = [], rows[0]
        for a, b in zip(rows, rows[1:] + [None]):
            if b is None or b - a > 3:
                bands.append((start, a))
                start = b
        top, bottom = max(bands, key=lambda band: band[1] - band[0])
        left, right = w, -1
        for y in range(top, bottom + 1):
            row = self.pixels[y * w:(y + 1) * w]
            for i in range(min(left, w)):
                if row[i] in wanted:
                    left = i
                    break
            for i in range(w - 1, right, -1):
                if row[i] in wanted:
                    right = i
                    break
        return left, top, right, bottom


def png_picture(path):
    """The pixels of a PNG file, through ImageMagick's convert."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True)
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True)
    if size.returncode or raw.returncode:
        return None
    w, h = (int(v) for v in size.stdout.split())
    rgb = raw.stdout
    pixels = array.array("I", (rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2] for i in range(0, 3 * w * h, 3)))
    return Picture(w, h, pixels)


class X:
    """The benchmark's own connection: finds windows, reads their pixels,
    presses buttons and keys through XTest."""

    def __init__(self, display_name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x = self.x
        d, win = ctypes.c_void_p, ctypes.c_ulong
        x.XOpenDisplay.restype = d
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = win
        x.XDefaultRootWindow.argtypes = [d]
        x.XQueryTree.argtypes = [d, win, ctypes.POINTER(win), ctypes.POINTER(win),
                                 ctypes.POINTER(ctypes.POINTER(win)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [d, win, ctypes.POINTER(ctypes.c_char_p)]
        x.XGetClassHint.argtypes = [d, win, ctypes.POINTER(XClassHint)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [d, win, ctypes.POINTER(XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [d, win, win, ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(win)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [d, win, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [d, ctypes.c_ulong]
        x.XSync.argtypes = [d, ctypes.c_int]
        x.XCloseDisplay.argtypes = [d]
        self.xtst.XTestFakeMotionEvent.argtypes = [d, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        # A window that goes away between two requests is no reason to stop.
        self._ignore = ERROR_HANDLER(lambda dpy, e: 0)
        x.XSetErrorHandler(self._ignore)
        self.d = x.XOpenDisplay(display_name.encode())
        if not self.d:
            raise RuntimeError("cannot open " + display_name)
        self.root = x.XDefaultRootWindow(self.d)

    def children(self, w):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, w, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(kids), ctypes.byref(n)):
            return []
        out = [kids[i] for i in range(n.value)]
        if kids:
            self.x.XFree(kids)
        return out

    def name(self, w):
        s = ctypes.c_char_p()
        if self.x.XFetchName(self.d, w, ctypes.byref(s)) and s.value is not None:
            v = s.value.decode(errors="replace")
            self.x.XFree(s)
            return v
        return ""

    def res_class(self, w):
        hint = XClassHint()
        if not self.x.XGetClassHint(self.d, w, ctypes.byref(hint)):
            return ""
        v = ctypes.string_at(hint.res_class).decode(errors="replace") if hint.res_class else ""
        for p in (hint.res_name, hint.res_class):
            if p:
                self.x.XFree(p)
        return v

    def attributes(self, w):
        a = XWindowAttributes()
        return a if self.x.XGetWindowAttributes(self.d, w, ctypes.byref(a)) else None

    def viewable(self, w):
        a = self.attributes(w)
        return a is not None and a.map_state == IS_VIEWABLE

    def top_level(self, res_class, title_prefix):
        """The viewable top-level window of a class (None: any) whose title
        begins so."""
        for top in self.children(self.root):
            if ((res_class is None or self.res_class(top) == res_class)
                    and self.name(top).startswith(title_prefix) and self.viewable(top)):
                return top
        return None

    def sorted_by(self, windows, coordinate):
        """The windows in the order of their x or y position."""
        placed = [(getattr(a, coordinate), w) for w in windows for a in [self.attributes(w)] if a]
        return [w for _, w in sorted(placed)]

    def to_root(self, w, x, y):
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.d, w, self.root, x, y, ctypes.byref(rx),
                                     ctypes.byref(ry), ctypes.byref(child))
        return rx.value, ry.value

    def rectangle(self, w):
        """(x, y, width, height) of a window on the screen, or None."""
        a = self.attributes(w)
        return (*self.to_root(w, 0, 0), a.width, a.height) if a else None

    def picture(self, w):
        """The pixels that a person sees in the window's place on the screen
        (a dialog in front of it included), or None when they cannot be read."""
        r = self.rectangle(w)
        if not r:
            return None
        img = self.x.XGetImage(self.d, self.root, *r, ALL_PLANES, Z_PIXMAP)
        if not img:
            return None
        try:
            i = img.contents
            if i.bits_per_pixel != 32:
                raise RuntimeError(f"the benchmark reads 32-bit pixels, not {i.bits_per_pixel}")
            raw = ctypes.string_at(i.data, i.bytes_per_line * i.height)
            pixels = array.array("I")
            if i.bytes_per_line == 4 * i.width:
                pixels.frombytes(raw)
            else:
                for y in range(i.height):
                    pixels.frombytes(raw[y * i.bytes_per_line:y * i.bytes_per_line + 4 * i.width])
            if sys.byteorder != ("little" if i.byte_order == 0 else "big"):
                pixels.byteswap()
            if pixels and max(pixels) > 0xFFFFFF:
                pixels = array.array("I", (p & 0xFFFFFF for p in pixels))
            return Picture(i.width, i.height, pixels)
        finally:
            DESTROY_IMAGE(img.contents.destroy_image)(img)

    def pointer_to(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.x.XSync(self.d, 0)

    def button(self, number, down):
        self.xtst.XTestFakeButtonEvent(self.d, number, 1 if down else 0, 0)
        self.x.XSync(self.d, 0)

    def click(self, w, number=1):
        a = self.attributes(w)
        self.pointer_to(*self.to_root(w, a.width // 2, a.height // 2))
        self.button(number, True)
        self.button(number, False)

    def keycode(self, keysym_name):
        code = self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(keysym_name.encode()))
        if not code:
            raise RuntimeError(f"no key for {keysym_name}")
        return code

    def key(self, keysym_name, *modifiers):
        """A key stroke, with the modifier keys (such as "Alt_L") held."""
        held = [self.keycode(m) for m in modifiers]
        code = self.keycode(keysym_name)
        for m in held:
            self.xtst.XTestFakeKeyEvent(self.d, m, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        for m in reversed(held):
            self.xtst.XTestFakeKeyEvent(self.d, m, 0, 0)
        self.x.XSync(self.d, 0)

    def motions(self, points):
        """Pointer moves to each (x, y) of the screen in turn, each sent to
        the server before the next."""
        for x, y in points:
            self.xtst.XTestFakeMotionEvent(self.d, -1, x, y, 0)
            self.x.XSync(self.d, 0)

    def focus(self, w):
        """Gives the window the keyboard focus (there is no window manager)."""
        self.x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.x.XSetInputFocus(self.d, w, 2, 0)  # RevertToParent, CurrentTime
        self.x.XSync(self.d, 0)

    def close(self):
        self.x.XCloseDisplay(self.d)


def shoot(x, window, path):
    """Captures a window as a person sees it, a dialog in front of it
    included: xwd of the screen, cut to the window and converted to PNG."""
    r = x.rectangle(window)
    env = dict(os.environ, DISPLAY=x.display_name)
    dump = subprocess.run(["xwd", "-silent", "-root"], env=env, capture_output=True)
    if r and dump.returncode == 0:
        subprocess.run(["convert", "xwd:-", "-crop", f"{r[2]}x{r[3]}+{r[0]}+{r[1]}", "+repage",
                        path], input=dump.stdout, capture_output=True)
