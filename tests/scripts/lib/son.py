"""What a sound device received (raw 16-bit stereo, argv[1]) against a
headless --wav of the same run (argv[2]) at a volume of argv[3] out of 10:
pieces of the device's sound, silences aside, are found in the reference.
Pieces of argv[4] bytes (4,096 by default: longer than one frame's sound, so
that each spans the join of two buffers handed to the device). A device fed
late (a loaded machine) plays silence between buffers: pieces are looked
for every 10 ms, so that enough of them fall between those silences, and 100
of them spread over the whole sound are compared."""
import struct
import sys

ref = open(sys.argv[2], "rb").read()[44:]
vol = int(sys.argv[3])
s = struct.unpack("<%dh" % (len(ref) // 2), ref)
scaled = struct.pack("<%dh" % len(s), *[int(v * vol / 10) for v in s])
dev = open(sys.argv[1], "rb").read()
probe = int(sys.argv[4]) if len(sys.argv) > 4 else 4096
# Silence between queued sounds is no piece.
pieces = [off for off in range(0, len(dev) - probe, 4 * 441) if not dev[off:off + probe].count(b"\0" * 32)]
pieces = pieces[::max(1, len(pieces) // 100)]
tried = len(pieces)
found = sum(scaled.find(dev[off:off + probe]) >= 0 for off in pieces)
assert tried >= 20, tried
assert found >= tried * 0.9, (found, tried)
