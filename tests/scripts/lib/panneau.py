"""The settings menu's panel in a window capture (raw RGB file argv[1], of
argv[2] x argv[3] pixels): gold frame and panel colour where the layout puts
them. With "titre" as argv[4], the title drawn as smoothed gold text too
(full gold and mixes of gold with the panel colour)."""
import sys

W, H = int(sys.argv[2]), int(sys.argv[3])
d = open(sys.argv[1], "rb").read()
px = lambda x, y: d[3 * (y * W + x):3 * (y * W + x) + 3]
pw, ph = W * 86 // 100, H * 82 // 100
L, T = (W - pw) // 2, (H - ph) // 2
gold, panel = bytes([0xF0, 0xC8, 0x28]), bytes([0x10, 0x12, 0x1E])
assert px(L, T + ph // 2) == gold, px(L, T + ph // 2)
assert px(L + pw - 1, T + ph // 2) == gold
assert px(L + 3, T + ph // 2) == panel, px(L + 3, T + ph // 2)
assert px(L - 3, T + ph // 2) != panel
n = sum(1 for i in range(0, len(d), 3) if d[i:i + 3] == panel)
assert n > W * H // 3, n
if sys.argv[4:] == ["titre"]:
    base = 12 if H < 360 else H // 30
    full = mixed = 0
    for y in range(T + 2, T + H * 82 // 3600 + 2 * base + 2):
        for x in range(L + 2, L + pw // 2):
            p = px(x, y)
            if p == gold:
                full += 1
            elif p != panel and all(min(a, b) <= c <= max(a, b) for a, b, c in zip(panel, gold, p)):
                mixed += 1
    assert full > 20 and mixed > 20, ("titre", full, mixed)
