"""What a sound device received (raw 16-bit stereo, argv[1]) against a
headless --wav of the same run (argv[2]) at a volume of argv[3] out of 10:
pieces of the device's sound, silences aside, are found in the reference.
Pieces of argv[4] bytes (4,096 by default: longer than one frame's sound, so
that each spans the join of two buffers handed to the device)."""
import struct
import sys

ref = open(sys.argv[2], "rb").read()[44:]
vol = int(sys.argv[3])
s = struct.unpack("<%dh" % (len(ref) // 2), ref)
scaled = struct.pack("<%dh" % len(s), *[int(v * vol / 10) for v in s])
dev = open(sys.argv[1], "rb").read()
probe = int(sys.argv[4]) if len(sys.argv) > 4 else 4096
found = tried = 0
for off in range(0, len(dev) - probe, 4 * 4410):
    piece = dev[off:off + probe]
    if piece.count(b"\0" * 32):  # silence between queued sounds
        continue
    tried += 1
    found += scaled.find(piece) >= 0
assert tried >= 20, tried
assert found >= tried * 0.9, (found, tried)
