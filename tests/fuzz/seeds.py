#!/usr/bin/env python3
# Writes the seed corpus: short scripts in the harnesses' encoding (see
# Reader in FuzzInput.h and the op switch of each harness). Run from anywhere.
import os

here = os.path.dirname(os.path.abspath(__file__))
K = [0, 1, -1, 2, 100, 150, 200, -200, 32767, -32768, 65535, 65536, 1000000, 2**31 - 1, -2**31, 2**31 - 2]


def I(v):  # an Int
    if -32 <= v <= 95:
        return [v + 32]
    if v in K:
        return [128 + K.index(v)]
    u = v & 0xffffffff
    return [224, u >> 24, (u >> 16) & 0xff, (u >> 8) & 0xff, u & 0xff]


def C(v):  # a Count
    return [v] if 0 <= v < 12 else [192 + [0, -1, 1, 2, 3, 4, 65535, 65536, 65537, 1024, 1025, 1048576, 1048577,
                                          2**31 - 1, -2**31, -65536].index(v)]


D_NAN, D_INF, D_MAX, D_1E308, D_DENORM = [128 + 16], [128 + 14], [128 + 11], [128 + 9], [128 + 12]


def D(x):  # a small Double
    return [int(x * 8 + 64)]


# ---- 2D
def p_init(): return [0, 1]
def p_deinit(): return [1]
def p_resize(w, h): return [3, 1] + I(w) + I(h)
def p_resize_extreme(): return [3, 3]
def p_paint(): return [4]
def p_move(x, y, flags): return [5] + I(x) + I(y) + I(flags)
def p_down(x, y, button): return [6] + I(x) + I(y) + [1, button // 2] + I(0)
def p_up(button): return [7] + I(0) + I(0) + I(button) + I(0)
def p_callback(which, on=True): return [8, 1 if on else 0, which]
def p_prop(v): return [9] + I(v)
def p_ztm(v): return [10] + I(v)
def p_add(): return [13]
def p_addp(): return [14]
def p_insert(i): return [15] + I(i)
def p_delete(i): return [17] + I(i)
def p_update(i): return [19] + I(i)
def p_updates(): return [20] + I(0)
def p_fail_creation(k, hr): return [21] + I(0) + [hr, 0, k - 1]
def p_fail_enddraw(n): return [21] + I(0) + [2, 1, n - 1]
def p_null(which): return [22] + I(0) + [which]
def p_zoom(x, y): return [24] + I(0) + I(x) + I(y) + [1]
def p_pan(x, y): return [24] + I(0) + I(x) + I(y) + [0]


def start2d(): return p_init() + p_callback(0) + p_add()


planeplot = {
    'init-paint': p_init() + p_paint(),
    'graphs': start2d() + p_callback(1) + p_callback(3) + p_addp() + [0, 0, 0] + p_callback(2) + p_paint(),
    'pan': start2d() + p_move(10, 10, 0) + p_down(10, 10, 0) + p_pan(20, 30) + p_pan(-5, 2),
    'zoom': start2d() + p_move(10, 10, 0) + p_down(10, 10, 2) + p_zoom(30, 10) + p_zoom(-20, 40),
    'one-huge-zoom': start2d() + p_move(32767, -32768, 0) + p_down(32767, -32768, 2) + p_zoom(-32768, 32767)
                     + p_pan(5, -7) + p_prop(0) + p_prop(1) + [3, 0],
    'zoom-out-long': start2d() + p_prop(0) + p_down(0, 0, 2) + sum((p_zoom(-32768, 0) + p_zoom(32767, 0)
                                                                    for _ in range(6)), []),
    'anchor-outside': start2d() + p_ztm(1) + p_move(32767, 75, 0) + p_down(32767, 75, 2)
                      + sum((p_zoom(32767 - 2 * i, 75) for i in range(1, 12)), []),
    'independent-collapse': start2d() + p_prop(0) + p_move(0, 0, 0) + p_down(0, 0, 2) + p_zoom(65536, 1000000)
                            + p_zoom(0, 0),
    'huge-client': p_resize_extreme() + p_init() + p_paint() + p_resize(200, 150),
    'zero-client': start2d() + p_resize(0, 0) + p_paint() + p_zoom(5, 5) + p_resize(1, 0),
    'resizes': start2d() + p_resize(2**31 - 1, 2) + p_resize(-200, 150) + p_resize(65536, 1) + p_paint(),
    'fail-creations': [21] + I(0) + [0, 0, 3] + p_init() + p_init() + p_paint(),
    'bad-alloc': p_fail_creation(5, 1) + p_init() + p_init() + p_add(),
    'lost-target': start2d() + p_fail_enddraw(1) + p_paint() + p_paint(),
    'lost-target-twice': start2d() + [21] + I(0) + [2, 0, 0] + p_fail_enddraw(1) + p_paint() + p_paint(),
    'indices': start2d() + p_insert(-1) + p_insert(1) + p_delete(5) + p_delete(0) + p_update(2**31 - 1) + p_updates(),
    'nulls': p_null(0) + p_null(1) + p_null(4) + p_null(6) + p_null(7) + start2d() + [2, 0] + [18] + I(0) + [0],
    'deinit-reinit': start2d() + p_deinit() + p_deinit() + p_init() + p_paint() + p_deinit(),
    'size-callback': p_init() + p_callback(3) + [14] + C(2**31 - 1) + [14] + C(0) + [14] + C(-1) + [14] + C(65536),
    'nan-values': p_init() + p_callback(0) + p_callback(2) + p_add() + [0] + D_NAN + D_INF + D_MAX + D_DENORM * 13
                  + p_paint() + [0] + D_NAN * 4,
    'reenter': p_init() + p_callback(0) + p_add() + [8] + p_paint(),
    'mouse-codes': start2d() + p_down(0, 0, 2) + p_up(0) + p_up(2) + [6] + I(0) + I(0) + [0] + I(-1) + I(0)
                   + p_move(1, 1, -1),
}

# ---- 3D
def s_init(): return [0, 1]
def s_deinit(): return [1]
def s_resize(w, h): return [3, 1] + I(w) + I(h)
def s_resize_extreme(): return [3, 3]
def s_paint(): return [4]
def s_down(x, y, button): return [6] + I(x) + I(y) + [1, button // 2] + I(0)
def s_move(x, y, flags): return [5] + I(x) + I(y) + I(flags)
def s_callback(which, on=True): return [8, 1 if on else 0, which]
def s_add(): return [9]
def s_addc(): return [10]
def s_adds(): return [11]
def s_delete(i): return [12] + I(i)
def s_update(i): return [13] + I(i)
def s_updates(): return [14]
def s_fail_nth(k): return [15, 0, k - 1]
def s_fail(method, nth): return [15, 1, method, nth]
def s_null(which): return [16, which]
def s_drag(x, y, zoom): return [17] + I(x) + I(y) + [1 if zoom else 0]


def start3d(): return s_init() + s_add()


spaceplot = {
    'init-paint': s_init() + s_paint(),
    'graphs': start3d() + s_addc() + s_adds() + s_paint(),
    'callbacks': s_init() + sum((s_callback(i) for i in range(7)), []) + s_add() + C(3) + C(3) + [1, 2, 3]
                 + s_addc() + C(4) + D(0) + D(1) + [1, 2, 3] + s_adds() + C(2) + C(2),
    'zero-counts': s_init() + s_callback(1) + s_callback(2) + s_add() + C(0) + C(5) + [1, 2, 3],
    'negative-counts': s_init() + s_callback(3) + s_addc() + C(-1) + D(0) + D(1) + [1, 2, 3],
    'index-limit': s_init() + s_callback(1) + s_add() + C(65536) + C(2) + [1, 2, 3] + s_add() + C(1024) + C(1025),
    'huge-counts': s_init() + s_callback(5) + s_adds() + C(2**31 - 1) + C(2**31 - 1) + s_adds() + C(65537) + C(65537),
    'rotate': start3d() + s_move(10, 10, 0) + s_down(10, 10, 0) + s_drag(2**31 - 1, -2**31, False) + s_drag(5, 5, False),
    'zoom': start3d() + s_down(0, 0, 2) + s_drag(-32768, 32767, True) + s_drag(32767, -32768, True),
    'resizes': start3d() + s_resize(0, 0) + s_paint() + s_resize_extreme() + s_paint() + s_resize(200, 150),
    'fail-nth': s_fail_nth(3) + s_init() + s_init() + s_paint(),
    'fail-present': start3d() + s_fail(0, 1) + s_paint() + s_paint(),
    'fail-resize': start3d() + s_fail(1, 1) + s_resize(300, 200) + s_paint(),
    'fail-buffer': s_init() + s_fail(2, 0) + s_add() + s_updates() + [15, 2] + s_updates(),
    'indices': start3d() + s_delete(-1) + s_delete(3) + s_update(2**31 - 1) + s_delete(0) + s_updates(),
    'nulls': s_null(0) + s_null(1) + s_null(3) + s_null(4) + s_null(5) + s_init() + [2, 0],
    'deinit-reinit': start3d() + s_deinit() + s_deinit() + s_init() + s_paint(),
    'nan-ranges': s_init() + s_callback(0) + s_add() + D_NAN + D_INF + D_1E308 + D_DENORM,
    'reenter': s_init() + s_callback(1) + s_add() + [8, 2, 2, 1, 2, 3],
    'huge-client': s_resize_extreme() + s_init() + s_paint(),
}

for lib, seeds in (('planeplot', planeplot), ('spaceplot', spaceplot)):
    folder = os.path.join(here, 'corpus', lib)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(bytes(b & 0xff for b in data))
