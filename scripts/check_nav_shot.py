#!/usr/bin/python3
"""Reads a screenshot of Mirdale showing a profile made by make_nav_profile.py
and checks the horizontal ruler against the picture: under every long mark of
the ruler the trace decoded from the bar code must be the mark's trace.

usage: check_nav_shot.py SHOT.png [MOUSE_X]
       check_nav_shot.py thumb SHOT.png Y   (prints the x of the scroll thumb in row Y)
Prints the first and last trace of the picture, the marks it checked and,
with MOUSE_X, the trace under that screen column. Exit status 1 on a mismatch.
Needs ImageMagick's convert."""
import subprocess
import sys

SCAN_LEN = 256
BAND0 = 40
BAND_ROWS = 12
BITS = 16
NICE = [1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000]


def load(path):
    size = subprocess.run(['identify', '-format', '%w %h', path], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(['convert', path, '-colorspace', 'gray', '-depth', '8', 'gray:-'],
                         check=True, capture_output=True).stdout
    return w, h, raw


class Shot:
    def __init__(self, path):
        self.w, self.h, self.raw = load(path)

    def px(self, x, y):
        return self.raw[y * self.w + x]

    def grey(self, x, y):
        return 110 <= self.px(x, y) <= 146

    def find_plot(self):
        x = self.w // 2
        top = None
        for y in range(100, self.h - 40):
            if all(self.grey(x, y + k) for k in range(15)):
                top = y
                break
        if top is None:
            raise SystemExit('no radargram found')
        # The grey rows above the bands are the first BAND0 samples.
        run = 0
        while self.grey(x, top + run):
            run += 1
        bottom = top + run * SCAN_LEN / BAND0
        left = x
        while left > 0 and self.grey(left - 1, top + 3):
            left -= 1
        right = x
        while right < self.w - 1 and self.grey(right + 1, top + 3):
            right += 1
        self.top, self.bottom, self.left, self.right = top, bottom, left, right
        self.run = run

    def trace_at(self, x):
        v = 0
        rows = (self.bottom - self.top) / SCAN_LEN
        for b in range(BITS):
            y = int(self.top + (BAND0 + BAND_ROWS * b + BAND_ROWS / 2) * rows)
            if self.px(x, y) > 128:
                v |= 1 << b
        return v

    def long_marks(self):
        # The ruler's axis: the darkest row above the plot.
        best, axis = -1, None
        for y in range(max(0, self.top - 60), self.top):
            n = sum(1 for x in range(self.left, self.right + 1) if self.px(x, y) < 80)
            if n > best:
                best, axis = n, y
        while self.px((self.left + self.right) // 2, axis - 1) < 80:
            axis -= 1  # a thick axis: its upper edge
        marks = [x for x in range(self.left, self.right + 1)
                 if self.px(x, axis - 6) < 110 and self.px(x, axis - 3) < 110]
        # One column per mark.
        out = []
        for x in marks:
            if not out or x - out[-1] > 2:
                out.append(x)
        return out


def thumb(path, y):
    # Centre of the scroll-position thumb: the blue run in row y.
    w, h, raw = load(path)
    rgb = subprocess.run(['convert', path, '-crop', '%dx1+0+%d' % (w, y), '-depth', '8', 'rgb:-'],
                         check=True, capture_output=True).stdout
    xs = [x for x in range(w) if rgb[3 * x + 2] > 180 and rgb[3 * x] < 120]
    # The rightmost blue run (the gain slider's groove lies further left).
    run = []
    for x in reversed(xs):
        if run and run[-1] - x > 1:
            break
        run.append(x)
    print((run[0] + run[-1]) // 2 if run else -1)


def main():
    if sys.argv[1] == 'thumb':
        thumb(sys.argv[2], int(sys.argv[3]))
        return
    s = Shot(sys.argv[1])
    s.find_plot()
    first, last = s.trace_at(s.left), s.trace_at(s.right)
    print('plot x %d..%d y %d..%d: traces %d..%d' % (s.left, s.right, s.top, int(s.bottom), first, last))
    marks = s.long_marks()
    traces = [s.trace_at(x) for x in marks]
    if len(marks) < 3:
        raise SystemExit('fewer than three ruler marks found')
    pitch = (marks[-1] - marks[0]) / (traces[-1] - traces[0])  # pixels per trace
    step = min(NICE, key=lambda n: abs(n - (traces[-1] - traces[0]) / (len(marks) - 1)))
    tol = max(1, int(1 / pitch + 0.999))
    bad = []
    for x, t in zip(marks, traces):
        label = t + 1  # the ruler counts traces from 1
        off = min(label % step, step - label % step)
        if off > tol and t != 0:
            bad.append((x, t))
    print('%d marks, every %d traces, %.3f px per trace: %s' % (
        len(marks), step, pitch, ' '.join('%d@%d' % (t + 1, x) for x, t in zip(marks, traces))))
    if len(sys.argv) > 2:
        mx = int(sys.argv[2])
        print('trace under x=%d: %d (status bar shows it as %d)' % (mx, s.trace_at(mx), s.trace_at(mx) + 1))
    if bad:
        print('MISMATCH at', bad)
        sys.exit(1)
    print('ok')


if __name__ == '__main__':
    main()
