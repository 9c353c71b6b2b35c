"""PNG reading for the whole-program test scripts (8-bit RGB pictures as the
program writes them; row filters are undone so tools that filter read too).
The scripts reach it through zel_py in common.sh."""
import struct
import zlib


def rows(path):
    """(width, height, rows): each row the picture's RGB bytes."""
    d = open(path, 'rb').read()
    assert d[:8] == b'\x89PNG\r\n\x1a\n', path
    i, w, h, idat = 8, 0, 0, b''
    while i < len(d):
        n, t = struct.unpack('>I4s', d[i:i + 8])
        body = d[i + 8:i + 8 + n]
        if t == b'IHDR':
            w, h, depth, kind = struct.unpack('>IIBB', body[:10])
            assert (depth, kind) == (8, 2), '%s : pas en RVB 8 bits' % path
        if t == b'IDAT':
            idat += body
        i += 12 + n
    raw = zlib.decompress(idat)
    stride = 1 + 3 * w
    out = []
    prev = bytearray(3 * w)
    for r in range(h):
        f, line = raw[r * stride], bytearray(raw[r * stride + 1:(r + 1) * stride])
        if f:
            for x in range(3 * w):
                a = line[x - 3] if x >= 3 else 0
                b, c = prev[x], prev[x - 3] if x >= 3 else 0
                if f == 1: line[x] = (line[x] + a) & 255
                elif f == 2: line[x] = (line[x] + b) & 255
                elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(bytes(line))
        prev = line
    return w, h, out


def pixels(path):
    """(width, height, px): px(x, y) is the pixel as 0xRRGGBB."""
    w, h, r = rows(path)
    return w, h, lambda x, y: int.from_bytes(r[y][3 * x:3 * x + 3], 'big')


def differing(a, b):
    """How many pixels differ between two pictures read by rows()."""
    return sum(sum(1 for x in range(0, len(ra), 3) if ra[x:x + 3] != rb[x:x + 3]) for ra, rb in zip(a[2], b[2]))
