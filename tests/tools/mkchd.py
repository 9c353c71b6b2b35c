#!/usr/bin/env python3
"""Makes CHD (version 5) CD images from a cue sheet, for tests only.

    mkchd.py CUE OUT.chd [--codec zl|lz|fl|none|mixed] [--hunk-frames N]
             [--no-self] [--no-rle] [--meta CHT2|CHTR] [--frames-out FILE]

The header, hunk map and track metadata are laid out here; the compressed
hunk data comes from the real encoders: zlib and liblzma (through Python)
and the flac command. Tracks of the cue sheet must be raw (MODE1/2352,
MODE2/2352, AUDIO) in BINARY, MOTOROLA or WAVE files. As CHD images keep them,
audio sectors are stored big-endian, each track is padded to a multiple of 4
frames, and a pregap given by INDEX 00 is stored (PGTYPE "V..."), one given by
PREGAP is not. --codec mixed cycles the hunks through cdlz, cdzl, cdfl and
uncompressed; every codec falls back to uncompressed when it does not gain.
Hunks equal to an earlier one become self references unless --no-self; runs
of one hunk type use the map's repeat symbols unless --no-rle.
--frames-out writes the container's frames (sector bytes, as stored) in order.
"""
import argparse
import concurrent.futures
import heapq
import lzma
import os
import re
import struct
import subprocess
import zlib

FRAME, SECTOR, SUB = 2448, 2352, 96
TYPES = {"MODE1/2352": "MODE1_RAW", "MODE2/2352": "MODE2_RAW", "AUDIO": "AUDIO"}


def msf(t):
    m, s, f = (int(x) for x in t.split(":"))
    return (m * 60 + s) * 75 + f


def swap16(b):
    a = bytearray(b)
    a[0::2], a[1::2] = b[1::2], b[0::2]
    return bytes(a)


def parse_cue(path):
    folder = os.path.dirname(path)
    tracks, cur_file, swap, wave = [], None, False, False
    for line in open(path, encoding="utf-8-sig", errors="replace"):
        w = line.strip()
        m = re.match(r'FILE\s+"([^"]*)"\s+(\S+)', w) or re.match(r"FILE\s+(\S+)\s+(\S+)", w)
        if m:
            cur_file = os.path.join(folder, m.group(1))
            kind = m.group(2).upper()
            if kind not in ("BINARY", "MOTOROLA", "WAVE"):
                raise SystemExit("mkchd: only BINARY, MOTOROLA and WAVE files: " + w)
            swap = kind == "MOTOROLA"
            wave = kind == "WAVE"
            continue
        m = re.match(r"TRACK\s+(\d+)\s+(\S+)", w)
        if m:
            if m.group(2).upper() not in TYPES:
                raise SystemExit("mkchd: track type not raw: " + w)
            tracks.append({"n": int(m.group(1)), "type": TYPES[m.group(2).upper()], "file": cur_file,
                           "swap": swap, "wave": wave, "idx": {}, "pregap_cmd": 0})
            continue
        m = re.match(r"INDEX\s+(\d+)\s+(\S+)", w)
        if m and tracks:
            tracks[-1]["idx"][int(m.group(1))] = msf(m.group(2))
        m = re.match(r"PREGAP\s+(\S+)", w)
        if m and tracks:
            tracks[-1]["pregap_cmd"] = msf(m.group(1))
    return tracks


def wave_data(b):
    """The samples of a RIFF WAVE file: the contents of its "data" chunk."""
    at = 12
    while at + 8 <= len(b):
        size = int.from_bytes(b[at + 4:at + 8], "little")
        if b[at:at + 4] == b"data":
            return b[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise SystemExit("mkchd: no data chunk")


def layout(tracks):
    """Per track: its frames' sector bytes as stored, and its metadata."""
    out = []
    for i, t in enumerate(tracks):
        data = open(t["file"], "rb").read()
        if t["wave"]:
            data = wave_data(data)
        if t["swap"]:
            data = swap16(data)
        begin = t["idx"].get(0, t["idx"][1])
        end = len(data) // SECTOR
        if i + 1 < len(tracks) and tracks[i + 1]["file"] == t["file"]:
            nx = tracks[i + 1]["idx"]
            end = nx.get(0, nx[1])
        sectors = data[begin * SECTOR:end * SECTOR]
        if t["type"] == "AUDIO":
            sectors = swap16(sectors)
        if 0 in t["idx"]:
            pregap, pgtype = t["idx"][1] - t["idx"][0], "V" + t["type"]
        else:
            pregap, pgtype = t["pregap_cmd"], t["type"]
        out.append({"n": t["n"], "type": t["type"], "frames": end - begin, "pregap": pregap,
                    "pgtype": pgtype, "sectors": sectors})
    return out


def flac_frames(pcm, samples):
    enc = subprocess.run(["flac", "--silent", "--force-raw-format", "--endian=big", "--sign=signed",
                          "--channels=2", "--bps=16", "--sample-rate=44100", "--no-padding",
                          "--no-seektable", "--lax", "-b", str(samples), "-5", "-c", "-"],
                         input=pcm, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    at = 4
    while True:
        last, size = enc[at] & 0x80, int.from_bytes(enc[at + 1:at + 4], "big")
        at += 4 + size
        if last:
            return enc[at:]


def deflate(b):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(b) + c.flush()


def lzma_raw(b):
    f = [{"id": lzma.FILTER_LZMA1, "preset": 9, "lc": 3, "lp": 0, "pb": 2, "dict_size": 1 << 16}]
    return lzma.compress(b, format=lzma.FORMAT_RAW, filters=f)


def compress(hunk, frames, codec, hunk_bytes):
    """(map type, bytes): type 0..3 a codec slot of CODECS, 4 uncompressed."""
    if codec == "none":
        return 4, hunk
    sectors = b"".join(hunk[k * FRAME:k * FRAME + SECTOR] for k in range(frames))
    sub = b"".join(hunk[k * FRAME + SECTOR:(k + 1) * FRAME] for k in range(frames))
    if codec == "fl":
        data = flac_frames(sectors, frames * SECTOR // 4) + deflate(sub)
    else:
        base = deflate(sectors) if codec == "zl" else lzma_raw(sectors)
        field = 3 if hunk_bytes >= 65536 else 2
        data = bytes((frames + 7) // 8) + len(base).to_bytes(field, "big") + base + deflate(sub)
    if len(data) >= hunk_bytes:
        return 4, hunk
    return CODECS.index(codec), data


CODECS = ["lz", "zl", "fl"]
TAGS = {"lz": b"cdlz", "zl": b"cdzl", "fl": b"cdfl"}


class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, v, n):
        self.bits += [(v >> (n - 1 - i)) & 1 for i in range(n)]

    def data(self):
        b = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, b[i:i + 8])), 2) for i in range(0, len(b), 8))


def huffman_lengths(freq):
    used = [s for s in range(16) if freq[s]]
    lengths = [0] * 16
    if len(used) == 1:
        lengths[used[0]] = 1
        return lengths
    heap = [(freq[s], s, [s]) for s in used]
    heapq.heapify(heap)
    while len(heap) > 1:
        a, b = heapq.heappop(heap), heapq.heappop(heap)
        for s in a[2] + b[2]:
            lengths[s] += 1
        heapq.heappush(heap, (a[0] + b[0], min(a[1], b[1]), a[2] + b[2]))
    return lengths


def canonical(lengths):
    """Codes as the reader assigns them: longest codes first."""
    count = [0] * 33
    for l in lengths:
        count[l] += 1
    first, start = [0] * 33, 0
    for l in range(32, 0, -1):
        first[l] = start
        start = (start + count[l]) >> 1
    codes = [0] * 16
    for s in range(16):
        if lengths[s]:
            codes[s] = first[lengths[s]]
            first[lengths[s]] += 1
    return codes


def write_map(types, entries, first_offset, rle=True):
    # Types as symbols, runs of one type folded into repeat symbols.
    syms, i = [], 0
    while i < len(types):
        j = i
        while j < len(types) and types[j] == types[i]:
            j += 1
        syms.append(types[i])
        left = j - i - 1
        while rle and left >= 19:
            n = min(left, 274)
            syms += [8, (n - 19) >> 4, (n - 19) & 15]
            left -= n
        if rle and left >= 3:
            syms += [7, left - 3]
            left = 0
        syms += [types[i]] * left
        i = j
    freq = [0] * 16
    for s in syms:
        freq[s] += 1
    lengths = huffman_lengths(freq)
    assert max(lengths) <= 15
    codes = canonical(lengths)
    w = BitWriter()
    s = 0
    while s < 16:
        run = 1
        while s + run < 16 and lengths[s + run] == lengths[s] and run < 18:
            run += 1
        if run >= 3 and lengths[s] != 1:
            w.put(1, 4), w.put(lengths[s], 4), w.put(run - 3, 4)
            s += run
        elif lengths[s] == 1:
            w.put(1, 4), w.put(1, 4)
            s += 1
        else:
            w.put(lengths[s], 4)
            s += 1
    for sym in syms:
        w.put(codes[sym], lengths[sym])
    max_len = max([e for t, e in zip(types, entries) if t < 4] + [0])
    max_self = max([e for t, e in zip(types, entries) if t == 5] + [0])
    length_bits, self_bits = max_len.bit_length(), max_self.bit_length()
    for t, e in zip(types, entries):
        if t < 4:
            w.put(e, length_bits), w.put(0, 16)
        elif t == 4:
            w.put(0, 16)
        elif t == 5:
            w.put(e, self_bits)
    data = w.data()
    head = struct.pack(">I", len(data)) + first_offset.to_bytes(6, "big") + struct.pack(
        ">HBBBB", 0, length_bits, self_bits, 0, 0)
    return head + data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cue")
    ap.add_argument("out")
    ap.add_argument("--codec", default="mixed", choices=["zl", "lz", "fl", "none", "mixed"])
    ap.add_argument("--hunk-frames", type=int, default=8)
    ap.add_argument("--no-self", action="store_true")
    ap.add_argument("--no-rle", action="store_true")
    ap.add_argument("--meta", default="CHT2", choices=["CHT2", "CHTR"])
    ap.add_argument("--frames-out")
    a = ap.parse_args()

    tracks = layout(parse_cue(a.cue))
    frames = bytearray()
    for t in tracks:
        n = t["frames"] + (-t["frames"] % 4)
        sec = t["sectors"] + bytes((n - t["frames"]) * SECTOR)
        for k in range(n):
            frames += sec[k * SECTOR:(k + 1) * SECTOR] + bytes(SUB)
    total = len(frames) // FRAME
    if a.frames_out:
        with open(a.frames_out, "wb") as f:
            f.write(b"".join(frames[k * FRAME:k * FRAME + SECTOR] for k in range(total)))
    hf = a.hunk_frames
    hunk_bytes = hf * FRAME
    nhunks = -(-total // hf)
    frames += bytes(nhunks * hunk_bytes - len(frames))
    hunks = [bytes(frames[i * hunk_bytes:(i + 1) * hunk_bytes]) for i in range(nhunks)]

    # Metadata after the header, hunk data after it, the map last.
    meta = b""
    meta_at = 124
    for i, t in enumerate(tracks):
        if a.meta == "CHT2":
            text = "TRACK:%d TYPE:%s SUBTYPE:NONE FRAMES:%d PREGAP:%d PGTYPE:%s PGSUB:RW POSTGAP:0" % (
                t["n"], t["type"], t["frames"], t["pregap"], t["pgtype"])
        else:
            text = "TRACK:%d TYPE:%s SUBTYPE:NONE FRAMES:%d" % (t["n"], t["type"], t["frames"])
        body = text.encode() + b"\0"
        nxt = 0 if i + 1 == len(tracks) else meta_at + len(meta) + 16 + len(body)
        meta += a.meta.encode() + bytes([1]) + len(body).to_bytes(3, "big") + struct.pack(">Q", nxt) + body
    data_at = meta_at + len(meta)

    first = {}
    jobs = []
    for i, h in enumerate(hunks):
        if not a.no_self and h in first:
            jobs.append(("self", first[h]))
            continue
        first.setdefault(h, i)
        codec = a.codec if a.codec != "mixed" else (CODECS + ["none"])[i % 4]
        jobs.append(("data", (h, codec)))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        done = [pool.submit(compress, j[1][0], hf, j[1][1], hunk_bytes) if j[0] == "data" else None
                for j in jobs]
    types, entries, blob = [], [], b""
    last_self = 0
    for j, fut in zip(jobs, done):
        if j[0] == "self":
            target = j[1]
            # The map's short forms: the last reference again, or the next hunk.
            if target == last_self:
                types.append(9)
            elif target == last_self + 1:
                types.append(10)
            else:
                types.append(5)
            entries.append(target)
            last_self = target
            continue
        t, data = fut.result()
        types.append(t)
        entries.append(len(data))
        blob += data
    map_at = data_at + len(blob)
    used = sorted({t for t in types if t < 4})
    tags = b"".join(TAGS[CODECS[k]] if k in used or a.codec == "mixed" else bytes(4) for k in range(4)
                    if k < 3) + bytes(4)
    header = (b"MComprHD" + struct.pack(">II", 124, 5) + tags +
              struct.pack(">QQQII", total * FRAME, map_at, meta_at if tracks else 0, hunk_bytes, FRAME) +
              bytes(60))
    with open(a.out, "wb") as f:
        f.write(header + meta + blob + write_map(types, entries, data_at, not a.no_rle))


if __name__ == "__main__":
    main()
