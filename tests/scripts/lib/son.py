"""What a sound device received (raw 16-bit stereo, argv[1]) against a
headless --wav of the same run (argv[2]) at a volume of argv[3] out of 10:
slices of the device's sound, silences aside, are found in the reference.

A device fed late plays silence between the buffers it was handed, and a
program slower than real time (a loaded machine) hands each frame's sound
alone: then every stretch of sound between two silences is one frame's
buffer, shorter than 4,096 bytes. So the sound is cut at its silences first
(the reference has none) and the slices are taken inside each stretch: of
argv[4] bytes (4,096 by default, longer than one frame's sound, so that each
spans the join of two buffers) every 10 ms where the stretch is that long,
else the whole stretch where it holds at least 2,048 bytes. 100 of them,
spread over the whole sound, are compared."""
import re
import struct
import sys

ref = open(sys.argv[2], "rb").read()[44:]
vol = int(sys.argv[3])
s = struct.unpack("<%dh" % (len(ref) // 2), ref)
scaled = struct.pack("<%dh" % len(s), *[int(v * vol / 10) for v in s])
dev = open(sys.argv[1], "rb").read()
dev = dev[:len(dev) // 4 * 4]
probe = int(sys.argv[4]) if len(sys.argv) > 4 else 4096
shortest = min(2048, probe)
# Silence: eight stereo frames or more of zeros, on frame boundaries.
cuts = [((m.start() + 3) // 4 * 4, m.end() // 4 * 4) for m in re.finditer(b"\0{32,}", dev)]
cuts = [(a, b) for a, b in cuts if b - a >= 32]
slices = []
start = 0
for a, b in cuts + [(len(dev), len(dev))]:
    n = a - start
    if n >= probe:
        slices += [(off, probe) for off in range(start, a - probe + 1, 4 * 441)]
    elif n >= shortest:
        slices.append((start, n))
    start = b
slices = slices[::max(1, len(slices) // 100)]
tried = len(slices)
found = sum(scaled.find(dev[off:off + n]) >= 0 for off, n in slices)
assert tried >= 20, ("slices", tried, "bytes", len(dev), "silences", len(cuts))
assert found >= tried * 0.9, (found, tried)
