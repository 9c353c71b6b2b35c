#!/usr/bin/env python3
"""CD-ROM mode 2 sectors after ECMA-130, written from the standard's own
definitions (the EDC polynomial, and the P and Q Reed-Solomon codes as parity
check matrices over GF(2^8)), so that it can judge the reader's completed
sectors independently of the reader's table-driven encoder.

  ecma130.py check FILE [FIRST_LBA]   check every 2,352-byte sector of FILE
                                      (the first at absolute address FIRST_LBA,
                                      default 150); prints a summary line
                                      "form1 N form2 N bad N" and exits 1 on
                                      any bad sector.
Used as a module by mkdisc.py to build raw sectors (form1_sector)."""
import sys

SYNC = b"\x00" + b"\xff" * 10 + b"\x00"

# GF(2^8) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1; alpha = x.
EXP = [0] * 512
LOG = [0] * 256
_v = 1
for _i in range(255):
    EXP[_i] = _v
    LOG[_v] = _i
    _v <<= 1
    if _v & 0x100:
        _v ^= 0x11D
for _i in range(255, 512):
    EXP[_i] = EXP[_i - 255]


def gmul(a, b):
    if a == 0 or b == 0:
        return 0
    return EXP[LOG[a] + LOG[b]]


def gdiv(a, b):
    if a == 0:
        return 0
    return EXP[(LOG[a] - LOG[b]) % 255]


# EDC: P(x) = (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1), bytes taken least
# significant bit first, register starting at zero.
def _polymul(a, b):
    r = 0
    while b:
        if b & 1:
            r ^= a
        a <<= 1
        b >>= 1
    return r


_EDC_POLY = _polymul((1 << 16) | (1 << 15) | (1 << 2) | 1, (1 << 16) | (1 << 2) | (1 << 1) | 1)
assert _EDC_POLY.bit_length() == 33
# Reflect the 32 low coefficients for the least-significant-bit-first register.
_EDC_REFL = int(format(_EDC_POLY & 0xFFFFFFFF, "032b")[::-1], 2)
_EDC_T = []
for _i in range(256):
    _r = _i
    for _ in range(8):
        _r = (_r >> 1) ^ (_EDC_REFL if _r & 1 else 0)
    _EDC_T.append(_r)


def edc(data):
    r = 0
    for b in data:
        r = (r >> 8) ^ _EDC_T[(r ^ b) & 0xFF]
    return r


# The 2,064 bytes from the header to the EDC, then P, then Q, seen as 16-bit
# words S(n) = bytes 12 + 2n and 13 + 2n, each byte plane coded on its own.
def _p_vector(np_):  # word indices of P-vector Np (26 components)
    return [43 * mp + np_ for mp in range(26)]


def _q_vector(nq):  # word indices of Q-vector Nq (45 components)
    return [(44 * mq + 43 * nq) % 1118 for mq in range(43)] + [1118 + nq, 1144 + nq]


_P_VECTORS = [_p_vector(n) for n in range(43)]
_Q_VECTORS = [_q_vector(n) for n in range(26)]


def _syndromes(sec, words, plane):
    n = len(words)
    s0 = s1 = 0
    for k, w in enumerate(words):
        v = sec[12 + 2 * w + plane]
        if v:
            s0 ^= v
            s1 ^= EXP[LOG[v] + n - 1 - k]
    return s0, s1


def _fill_parity(sec, words, plane):
    # Data components first, the two parity components last: solve
    # sum V = 0 and sum alpha^(n-1-k) V_k = 0 for the two unknowns.
    n = len(words)
    a = b = 0
    for k, w in enumerate(words[:-2]):
        v = sec[12 + 2 * w + plane]
        a ^= v
        b ^= gmul(EXP[n - 1 - k], v)
    p0 = gdiv(a ^ b, EXP[1] ^ 1)
    p1 = a ^ p0
    sec[12 + 2 * words[-2] + plane] = p0
    sec[12 + 2 * words[-1] + plane] = p1


def bcd(v):
    return (v // 10) * 16 + v % 10


def msf(lba):
    return bytes([bcd(lba // 4500), bcd(lba // 75 % 60), bcd(lba % 75)])


def form1_sector(lba, user, subheader=(0, 0, 8, 0)):
    """A full mode 2 form 1 sector at absolute address lba."""
    assert len(user) == 2048
    sec = bytearray(2352)
    sec[0:12] = SYNC
    sec[12:15] = msf(lba)
    sec[15] = 2
    sec[16:20] = bytes(subheader)
    sec[20:24] = bytes(subheader)
    sec[24:2072] = user
    e = edc(sec[16:2072])
    sec[2072:2076] = e.to_bytes(4, "little")
    head = bytes(sec[12:16])
    sec[12:16] = b"\0\0\0\0"  # mode 2: the header takes no part in the parity
    for plane in (0, 1):
        for np_ in range(43):
            _fill_parity(sec, _p_vector(np_), plane)
    for plane in (0, 1):
        for nq in range(26):
            _fill_parity(sec, _q_vector(nq), plane)
    sec[12:16] = head
    return bytes(sec)


def check_sector(sec, lba):
    """None when the sector is a sound mode 2 sector, else what is wrong.
    Returns ("form1"|"form2", problem)."""
    if sec[0:12] != SYNC:
        return "?", "sync"
    if sec[12:15] != msf(lba):
        return "?", "address %s" % sec[12:15].hex()
    if sec[15] != 2:
        return "?", "mode %d" % sec[15]
    if sec[16:20] != sec[20:24]:
        return "?", "sub-header copies differ"
    if sec[18] & 0x20:
        return "form2", None
    if int.from_bytes(sec[2072:2076], "little") != edc(sec[16:2072]):
        return "form1", "EDC"
    s = bytearray(sec)
    s[12:16] = b"\0\0\0\0"
    for plane in (0, 1):
        for vec in _P_VECTORS:
            if _syndromes(s, vec, plane) != (0, 0):
                return "form1", "P parity"
        for vec in _Q_VECTORS:
            if _syndromes(s, vec, plane) != (0, 0):
                return "form1", "Q parity"
    return "form1", None


def main(argv):
    if len(argv) < 3 or argv[1] != "check":
        print(__doc__)
        return 2
    first = int(argv[3]) if len(argv) > 3 else 150
    data = open(argv[2], "rb").read()
    counts = {"form1": 0, "form2": 0, "bad": 0}
    for i in range(len(data) // 2352):
        kind, problem = check_sector(data[i * 2352:(i + 1) * 2352], first + i)
        if problem:
            counts["bad"] += 1
            if counts["bad"] <= 10:
                print("sector %d: %s" % (first + i, problem))
        else:
            counts[kind] += 1
    print("form1 %d form2 %d bad %d" % (counts["form1"], counts["form2"], counts["bad"]))
    return 1 if counts["bad"] or len(data) % 2352 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
