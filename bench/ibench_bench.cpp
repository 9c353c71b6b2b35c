// In-between pictures on the snow-course ROM, as `--interp --ibench` makes
// them (the live copy left undrawn, two pictures a field, half a field
// apart, the speed pass on because the overlay is recognised on the shell
// test disc): x2, x3 and x4, every effect off and all on, with 1, 2 and 8
// participants. Per run: mean, 99th percentile and worst of the pictures'
// wall time, the mean split of one picture by stage, and a checksum of every
// picture, which must be the same for every participant count and before
// and after a change made for speed.
//
// Arguments: build directory, fields per run (150: 300 pictures), one scale
// only, the participant counts (1 to 15, e.g. 4 or 1,4: the counts of one
// scale run in turn, BENCH_IB_ROUNDS times over, so their ratios come from
// one stretch of the machine's load; with more than one round, a summary of
// every count's pictures pooled over the rounds follows), effects 0 off or
// 1 on only (e.g. `bench_ibench_bench build 10 4 1 1` under callgrind).
// BENCH_IB_SPLIT=0 leaves the stage timers off.
// BENCH_IB_CEIL=1 adds to every round, for each count N above 1, the
// ceiling: the same pictures made by N independent processes of this
// program at 1 participant, at once on the same processors (what the
// machine gives N pictures at that moment), so the job's speed is a ratio to
// it; the summary gives the job's share of the ceiling and each stage's time
// against its share of the ceiling's. BENCH_IB_BUSY=K adds to every round
// each count again with K processes of this program spinning, each held to
// one of the last K processors the bench may run on (started before those
// pictures and ended after them), and the summary gives each count's busy
// speed over its quiet speed of the same rounds.
// BENCH_IB_MIX=1 with a list of counts makes every picture once with each
// count in turn (the first one rotating), so on a shared machine the counts'
// ratios come from the same moments of its load, picture by picture; but
// each count then finds workers that waited through the other counts'
// pictures, parked, which a game keeping its count never does. Short runs
// taking turns (few fields, many rounds) keep each count steady.
//
// Stages (ms per picture, on the calling thread): prep the slide of the
// vertices, back the background copied from the frame's VRAM, planes the
// clear of the surface planes, draw the primitives (snow excluded), snow the
// deferred snow shading (each participant's time over the participants),
// conv the conversion into the frame picture, post the surface post pass,
// speed the speed post pass, wait the caller's wait for workers at the end
// of its jobs (inside the stages above).
//
// Before the speed work (RelWithDebInfo, the default build; the machine
// shared by eight helpers building and testing, load 37-43, so the wall
// times, even with one participant, are mostly the load), 300 pictures, ms:
//   scale fx parts  mean   p99  worst | prep back plane draw snow conv post speed wait
//   x2    off 1     2.17  11.88  18.17 | 0.25 0.21 0.00 1.50 0.00 0.18 0.00 0.00 0.00
//   x2    off 8     3.23   7.67   8.68 | 0.18 0.47 0.00 2.36 0.00 0.22 0.00 0.00 0.41
//   x2    on  1    21.84  49.02  53.45 | 0.37 0.31 0.21 2.37 8.71 0.56 6.93 2.36 0.00
//   x2    on  8    21.38  62.39 158.53 | 0.26 3.88 0.31 8.34 1.49 0.42 4.71 1.95 6.75
//   x3    off 1     3.90   8.54  12.25 | 0.24 0.31 0.00 2.70 0.00 0.64 0.00 0.00 0.00
//   x3    off 8     7.97  21.42 114.72 | 0.27 2.84 0.00 4.23 0.00 0.62 0.00 0.00 3.11
//   x3    on  1    24.86  54.82  59.15 | 0.35 0.39 0.43 3.61 9.20 0.85 5.45 4.50 0.00
//   x3    on  8    29.58  54.87  58.41 | 0.32 0.72 0.47 13.56 2.69 0.99 5.89 4.89 1.91
//   x4    off 1     6.28  12.98  33.83 | 0.31 0.62 0.00 4.26 0.00 1.07 0.00 0.00 0.00
//   x4    off 8     8.22  19.49  32.73 | 0.22 1.30 0.00 5.84 0.00 0.85 0.00 0.00 1.13
//   x4    on  1    34.18  99.29 128.68 | 0.22 0.60 0.67 5.50 10.48 1.38 6.45 8.83 0.00
//   x4    on  8    30.11  76.79  83.55 | 0.23 2.75 0.60 11.55 2.13 0.98 5.08 6.76 6.39
// Checksums (the same for 1, 2 and 8 participants):
//   x2 off 58e7e97a6cda33fb, x2 on 8822c289855e54f4, x3 off 06d57f7c25a49db3, x3 on 3c34e71e9c020c91
//   x4 off bc8a2f6e88a5cac3, x4 on a0b4afdf08f38196.
// After (same build; the machine far busier, load 86-104, so the wall times
// say nothing; every checksum is the one above, for 1, 2 and 8 participants):
//   scale fx parts  mean   p99  worst | prep back plane draw snow conv post speed wait
//   x2    off 8    11.64 108.82 326.47 | 0.53 0.10 0.00 10.97 0.00 0.03 0.00 0.00 0.10
//   x2    on  8    48.68 182.84 224.95 | 0.56 0.19 0.11 22.48 3.84 0.11 14.28 7.08 6.78
//   x3    off 8    16.57  67.51  84.61 | 0.34 0.17 0.01 15.80 0.00 0.17 0.00 0.00 2.37
//   x3    on  8    95.05 639.13 1215.03 | 1.42 0.52 0.39 43.31 7.40 0.38 21.92 19.65 17.10
//   x4    off 8     8.10  25.55  40.38 | 0.24 0.11 0.00 7.55 0.00 0.18 0.00 0.00 0.78
//   x4    on  8    39.78 159.46 594.70 | 0.29 0.19 0.21 18.81 3.04 0.35 6.69 10.18 6.00
// A quieter moment (load 6-7, still the shared machine), 8 participants,
// before and after run one after the other, mean / p99 / worst ms:
//   x2 off  1.61 / 2.32 / 3.42   ->  0.87 / 1.65 / 2.73
//   x2 on   4.71 / 8.58 / 11.49  ->  3.66 / 5.36 / 11.10  (again: 6.38 / 13.66 / 15.38 -> 3.52 / 5.73 / 7.32)
//   x3 on   5.83 / 10.95 / 12.20 ->  4.09 / 5.99 / 10.86
//   x4 off  2.85 / 5.26 / 7.77   ->  2.15 / 3.51 / 4.56
//   x4 on   7.79 / 14.95 / 17.85 ->  5.39 / 8.62 / 10.71  (again: 16.24 / 24.45 / 25.46 -> 5.73 / 11.03 / 15.20)
// What changed: jobs per in-between picture with every effect 7 -> 4 (the
// background, the planes' clear and the conversion are done by each part
// of the drawing job in its own bands; the background was a job that waited
// for every worker); workers look for the next job for 0.1 ms before
// parking; the drawing job has two parts a participant; a part skips the
// set-up of triangles that miss its bands; no reuse signature for an
// in-between picture; the last frame drawn again (t = 1) looks up none of
// its vertices in the frame before.
// Instructions per picture under callgrind (`valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='grab_at(double, double)'
// bench_ibench_bench build 10 S 1 1`, inclusive, effects on, before -> after):
//   x2, 1 participant: whole 127.7M -> 127.4M; snow 58.7M, post 39.1M, draw 15.1M,
//     speed 8.9M, conversion 2.2M -> 2.0M, background 2.1M -> 1.8M
//   x4, 1 participant: whole 196.3M -> 196.0M; snow 75.8M, draw 47.0M, speed 31.4M,
//     post 25.9M, conversion 8.6M -> 8.1M, background 2.8M -> 2.5M
//   x2, 8 participants, the drawing job (toggle on run_part): triangle drawing
//     27.8M -> 21.7M (its set-up repeated by every part: 12.7M -> 6.5M).
//
// Second round (every checksum above unchanged for 1, 2 and 8
// participants). Instructions per picture, measured as above, before ->
// after:
//   x2, 1 participant: whole 127.3M -> 92.3M; snow 58.7M -> 43.3M (of which
//     the cells' shading 40.1M -> 30.3M), post 39.1M -> 28.1M, draw 15.1M ->
//     9.4M, speed 8.9M, conversion 2.0M -> 1.4M, background 1.8M -> 0.4M
//   x4, 1 participant: whole 195.9M -> 151.4M; snow 75.8M -> 62.2M (cells
//     46.5M -> 36.5M), draw 47.0M -> 24.6M, speed 31.4M, post 25.8M ->
//     24.7M, conversion 8.1M -> 2.8M
// Why the post pass cost as much at x2 as at x4: at x2 its occlusion grid has
// a cell per pixel (307,200 cells against 76,800 at x4), and the blur of that
// grid wrote a row of sums back sixteen times per cell row; the sums now stay
// in registers. Why the snow had as many cells at x2 as at x4: a cell is a
// pixel at x2 and 2 x 2 pixels at x4 (both 640 x 480 cells); per cell, the
// triangle's values were gathered lane by lane though neighbouring cells
// nearly always share a triangle (spread now), the noise corners likewise
// when all lanes fall on one noise cell, and the scan re-derived the cell
// shape at every pixel (now one scan per scale).
// What changed besides: shaded opaque spans and the depth plane rows are
// converted and packed as vectors, textured spans write their planes per run
// of drawn pixels, the conversion and the in-between background work eight
// pixels at a time, fills as vectors, the drawing job is cut into four parts
// a participant (the tail at x4 was longer with two; up to 32 snow lists).
// Tried and left out: workers woken ahead of the drawing job and spinning
// longer (0.5-1 ms), and the caller spinning up to 0.3 ms before sleeping at
// the end of a job: no gain, or a loss, on the shared machine.
// Wall time, 8 participants, ms per picture, mean / p99 / worst, this build
// and the one before the second round run one after the other three times
// (load 5.6-6.2, the other helpers building and benchmarking):
//   x2 off  1.05 / 2.09 / 2.75  ->  0.81 / 1.20 / 1.46
//   x2 on   4.65 / 8.54 / 10.65 ->  3.15 / 5.70 / 6.48
//   x3 off  1.28 / 2.08 / 4.32  ->  1.08 / 1.71 / 1.95
//   x3 on   4.56 / 6.82 / 9.74  ->  4.37 / 6.35 / 8.15
//   x4 off  1.80 / 2.83 / 4.30  ->  1.41 / 2.21 / 3.70
//   x4 on   5.45 / 7.60 / 8.30  ->  5.34 / 8.55 / 9.81
// and x4 on alone, four times each (load 5.9-7.0): mean 6.83-7.50 ->
// 5.79-6.41, the drawing stage 2.55-2.89 -> 1.83-2.21, the wait 0.67-0.77 ->
// 0.38-0.46; its p99 moves with the load (10.1-10.8 -> 8.2-11.8). At x4 the
// post and speed passes (1.3-1.5 ms here) are now the largest stages.
//
// Third round (every checksum above unchanged for 1, 2 and 8
// participants). The post pass at x2 ran 3.6 times faster on 8
// participants than on one: its occlusion grid reads the depth rows within
// the occlusion radius (up to 80 rows at x2) around each grid row, and grid
// rows handed out one at a time sent neighbouring rows to different
// processors, each then pulling the whole window into its own cache. Grid
// rows now go sixteen at a time and one-row colour units eight at a time; the
// grid, sparkle and colour work is one job, a colour unit waiting only for
// the grid and sparkle rows it reads that are still being made. The prep
// stage was cache misses in the frame before's vertex table and the motion
// map (0.4M instructions, 0.2 ms): every slot the lookups start at is now
// prefetched first, so the misses overlap.
// 8 participants, ms per picture, mean / p99 / worst (post, prep), main and
// this build run one after the other twice (load 1.2-1.3, one other helper):
//   x2 off  0.79-0.87 / 1.29-1.30 / 1.33-1.48 (prep 0.20-0.24)  ->
//           0.77-0.85 / 1.16-1.31 / 1.26-1.39 (prep 0.15)
//   x2 on   2.57-2.70 / 3.28-3.55 / 3.33-5.54 (post 0.76-0.78, prep 0.18-0.25)  ->
//           2.40-2.54 / 3.54-3.85 / 4.29-6.57 (post 0.64-0.67, prep 0.13-0.18)
//   x4 off  1.55-1.65 / 2.38-2.61 / 2.46-3.84  ->  1.50-1.67 / 2.38-2.58 / 2.46-3.54
//   x4 on   4.17-4.35 / 5.66-8.13 / 5.78-8.74 (post 0.87-0.92)  ->
//           4.17-4.28 / 5.70-5.74 / 6.48-8.02 (post 0.83-0.88)
// At x2, runs alternated four times each at load 2-3: post 0.85-0.92 -> 0.75
// with runs of 8 grid rows and 4 units, 0.74 -> 0.68-0.69 with 16 and 8
// (load 6, x4 unchanged at 0.89-0.90).
// The p99 and worst move with the load more than with either build.
// Tried and left out: the speed pass's half copy made by the post pass as
// it finished each pair of rows (no gain at x2, the post pass 0.15 ms
// longer at x4 for 0.1 ms less speed pass); the grid's depth samples read
// by the processor's gather instruction (no gain); speed-pass runs twice as
// long (its tail longer at x4).
//
// Fourth round (every checksum above unchanged for 1, 2 and 8
// participants). Instructions per picture, x4, effects on, measured as
// above (20 pictures, the 48 warm-up ones counted too), main -> this build:
//   1 participant: whole 151.5M -> 145.2M; speed 31.4M -> 28.5M (the
//     blur 20.4M -> 17.5M), snow 62.2M -> 60.2M, post 24.8M -> 23.4M
//   8 participants: whole 170.2M -> 146.0M; the drawing 43.1M -> 30.4M
//     (24.7M on one participant)
// Why the drawing cost 75% more on 8 participants than on one: each of
// the 32 parts walked the edges of a triangle down every one of its rows
// to draw those of its own bands (one band in 32); the edges now jump to the
// part's next band (the same integer steps, taken at once). What is still
// repeated per part is a triangle's set-up (some 4M at 8 participants).
// The blur: the compiler reloaded the picture's sizes and constants after
// every store to the picture (the words may alias), so they are locals
// now, with the values of each block column in tables made per call; the
// three taps of eight blocks mostly fall within 16 pixels of one row of
// the half picture, read by one or two loads and a permute (the lane by
// lane read otherwise); the channels are clamped by saturating packs. The
// snow's second row of a line of 2 x 2 cells takes the values the first
// row settled eight pixels at a time; the colour pass repeats each grid
// column's occlusion over its picture columns without a table.
// Wall time, 8 participants, ms per picture, main and this build run one
// after the other (load 6.6-7.4, the other helpers building and testing):
//   x4 on, four times: mean 5.86-5.95 -> 5.33-5.53, p99 8.36-8.79 ->
//     7.38-7.98, worst 9.28-11.21 -> 8.82-11.46, draw 1.90-1.93 -> 1.49-1.59
//   twice each: x2 on 2.72 / 3.60 / 3.62 and 5.51 / 8.75 / 9.75 -> 2.53 / 3.79 /
//     8.08 and 5.10 / 9.97 / 13.36; x3 on 6.02-6.22 -> 5.42-6.13 (mean);
//     x4 off 1.66-1.75 -> 1.32-1.48 (mean); x2 off 0.83-0.97 -> 0.79-0.96
// At this load the p99 and worst are the machine's; x4's mean is still
// well above the 3.3 ms that would leave the tail room on the shared
// machine. Tried and left out: 64 drawing parts in place of 32 (no
// difference that the load let show).
//
// Fifth round (every checksum above unchanged for 1, 2 and 8
// participants). Instructions per picture, x4, effects on, 1 participant,
// measured as above (68 pictures counted), main -> this build:
//   whole 145.2M -> 137.5M; snow 60.2M -> 52.5M, of which the cells'
//   shading 36.5M -> 29.3M (the noise corners 6.0M, the grain 1.2M) and
//   the scan 23.7M -> 23.2M (a cell's cache looked up on its second row
//   only: on its first, its other pixel of the same code went as its pair)
// With AVX2 the corners of eight cells that do not share a noise cell (or
// a grain cell) are gathered over the lanes: two gathers of row hashes and
// eight (four for the grain) of gradient words, in place of sixteen table
// reads, sixteen 16-byte loads, four transposes and eight inserts. The
// rest of the scan is spread over many small steps; the block centre's
// depth kept from one pair of pixels to the next cost more than it saved.
// Wall time: no change that the load (7-13, the other helpers building and
// benchmarking) lets show. The snow stage, 1 participant pinned to processor
// 2, four runs each, main / this build: 5.83-6.25 / 5.63-6.24 ms; on slow
// processor 0, three each: 7.71-8.40 / 7.63-7.86 ms. 8 participants, x4 on,
// three runs each alternated: mean 3.74-6.44 / 4.35-6.15, p99 5.53-10.36 /
// 6.88-11.56, worst 7.86-12.73 / 8.33-13.02, snow 0.78-0.82 / 0.79-0.81.
//
// Sixth round (every checksum above unchanged for 1, 2, 4 and 8
// participants, x2 to x4). The drawing job's parts each set up every
// triangle reaching their bands; the set-ups are now made once, in runs of
// the list handed out to the participants, before the parts draw from
// them. A shared job takes no more participants than the process's
// processors less one (two of two), and the drawing's part count follows
// the participants the job takes: 8 participants on 5 processors run as 4.
// Instructions (callgrind, every thread, `bench_ibench_bench build 10 S 4 1`
// on 5 processors, the whole run: 36 in-between pictures), main -> this build:
//   x4: 9952.5M -> 9707.6M (6.8M less a picture); x2: 6178.8M -> 6025.4M
//   the drawing job alone at x4 (toggle on run_part and the set-up job):
//     1 participant 5516.6M; 4 participants 5925.4M -> 5679.3M (what the
//     parts repeat: 409M -> 163M)
//   1 participant, x4: 132.9M a picture, unchanged (this round only moves
//     work that several parts repeated)
//   the program's --ibench run at x4 (every thread, 14 participants, frames
//     61-110 less the first 60): 261.7M -> 256.2M a frame
// Wall time, pinned to 5 processors, main and this build alternated three
// times (load 7-9, the other helpers building and testing), x4 on, ms per
// picture, mean / worst (draw):
//   1 participant  20.49-27.03 / 32.7-39.4 (2.86-4.02) ->
//                  18.64-26.37 / 32.6-49.8 (2.53-4.26)
//   4 participants  6.84-8.46 / 11.1-17.4 (1.40-1.62) ->
//                   6.72-10.93 / 10.3-23.3 (1.37-2.89)
//   8 participants  4.78-7.92 / 9.7-14.4 (1.57-2.55) ->
//                   7.35-12.52 / 10.5-23.0 (1.45-3.48)
// Four more alternations at load 29-37 gave means of 13-19 ms at 4
// participants for both: at such loads the wall times show the machine, not
// the build. Tried and left out: eight drawing parts a participant in place
// of four (2% more instructions; at 4 participants the mean 6.6-8.6 against
// 6.1-8.0 alternated three times at load 7).
//
// Seventh round (every checksum above unchanged for 1, 2, 4 and 8
// participants, x2 to x4, effects off and on). The drawing job has eight
// parts a participant again, now handed out longest first by each part's
// time in the last picture (the parts taken last are the shortest). Mixed
// runs (BENCH_IB_MIX=1, pinned to 5 processors, x4 on, 4 participants, the
// old split and this one picture by picture, ten rounds at load 30-34): the
// caller's wait at the end of its jobs 1.64-3.06 -> 1.43-2.59 ms a picture
// (lower in every round), the drawing stage lower in eight rounds of ten,
// the mean within 2% either way (the load's). Plain runs at load 7-19, four
// rounds each: drawing 1.53-1.87 -> 1.21-1.45 ms, wait 0.51-0.78 -> 0.28-0.35.
// At load 30 and more, 4 participants against 1 in one mixed run: 1.3-1.6x;
// at load 7, 3.3x at best (20.3 / 6.1 ms).
//
// Eighth round (the same checksums). Instructions per picture,
// 1 participant, measured as above (68 pictures counted), main -> this build:
//   x4: whole 137.9M -> 130.7M; the snow's scan 23.2M -> 16.3M, its cells'
//     shading 29.3M -> 29.0M
//   x2: whole 86.6M -> 82.2M; the scan (resolve less the cells) 13.0M -> 8.8M
//   the program's --ibench run at x4 (callgrind, every thread, frames 61-110
//     less the first 60): 309.4M -> 294.9M a frame
// Why the scan cost as much as it did: each request (one a cell on the
// first row of a line of cells) looked up its triangle, converted and
// summed its positions, and kept or remade the view one pixel at a time,
// though a row's pixels come in runs of one triangle (59 pixels on average
// at x4). A run is now noted in one go: the triangle and the row's terms
// once, the block's depth once per block, the requests written by field
// for the shading to load four at a time. Tried and left out: the run's
// double-precision sums four requests at a time (more instructions: the
// selects and lane moves outweigh the sums), two triangles in one call of
// the shading taken by a select rather than lane by lane (no change: most
// calls hold one triangle), and a glow skipped on rows far from any
// sparkle (at x4 nearly every row is near one).
//
// Ninth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Why 4 participants ran the drawing job little faster
// than one: timestamps per part and participant (a bench-only build, x4 on,
// 5 pinned processors) showed one of the four absent from the whole job in
// 207 of 300 pictures at load 17 and 160 of 300 at load 8, the others
// coming 2-4 ms late at load 17-22 (the draw stage is the job's wall time
// less the mean of its parts' other work, so a missing participant lands
// there). The absent one was worker 3, whom only worker 1 wakes: a worker
// still asking for parts when the caller finished the last one and
// published the next job went on into it without waking its children. It
// now wakes them for every job it enters; in the same run, toggled picture
// by picture (load 8-11), worker 3 took part in 244 against 140 of 300
// drawing jobs. The participants busy in the job stayed 2.9 of 4 on
// average: the rest is the scheduler's. Two workers were found on one
// processor (the part's processor noted) in 83 of 300 pictures while a
// pinned processor went to other work, a parked worker took 0.1-5 ms to
// run again, and the caller, sleeping at the end of 464 of 922 jobs, took
// 0.26-1.1 ms a picture to wake. Instructions per picture, 1 participant,
// measured as above (68 pictures counted), main -> this build:
//   x4: whole 124.2M -> 118.3M; the drawing 24.3M -> 18.3M, of which the
//     shaded opaque spans 10.9M -> 4.9M (on AVX2 a pixel's three channels
//     are one vector, the same sums lane by lane, the packs unchanged)
//   x2: whole 75.7M -> 74.1M; the drawing 9.0M -> 7.4M
// Wall time, mixed runs (BENCH_IB_MIX=1, processors 2, 4, 10-12, x4 on),
// main and this build alternated, ms per picture, mean / p99 / worst (draw):
//   load 6.4-6.5, main: 1 24.23 / 41.89 / 46.20 (3.48); 2 13.04 / 22.10 /
//     24.40 (2.04); 4 8.78 / 14.25 / 15.96 (1.73); 8 9.00 / 16.44 / 17.74 (1.80)
//   this build: 1 23.42 / 38.13 / 40.02 (3.27); 2 12.40 / 18.98 / 22.24
//     (1.95); 4 8.30 / 12.96 / 13.48 (1.66); 8 8.42 / 13.37 / 14.41 (1.71)
//   4 against 1, three rounds at load 6.4-8.2: main 2.76x, 2.80x, 2.64x;
//   this build 2.82x, 2.87x, 2.06x (a load spike in its last round).
// Tried and left out, each toggled picture by picture in one run: workers
// kept looking for jobs for 2 ms through a picture's passes and woken as
// it begins (the caller's wait 0.27-0.37 -> 1.23-1.57 ms, the mean 7-20%
// worse: a spinning worker holds a processor the scheduler would give a
// woken one), the early wake alone (no change), each worker pinned to a
// processor of its own (worse when the caller shared one), the caller
// looking up to 0.3-1 ms, yielding, before it sleeps at a job's end (no
// change), and a wake tree of three children a participant (1-2% lower
// means in three rounds, within the load's swing).
// Tenth round (every checksum above unchanged for 1, 2, 4 and 8
// participants, x2 to x4, effects off and on). Instructions per picture,
// 1 participant, measured as above (68 pictures counted), main before the
// ninth round -> this build (which has not its drawing change):
//   x4: whole 124.2M -> 108.2M; speed 28.3M -> 16.7M (the blur 17.8M ->
//     6.9M, the streaks 6.8M -> 6.3M, the half copy 3.4M -> 3.2M), post
//     22.2M -> 19.5M (the colour 12.8M -> 11.4M, the sparkle plane 1.9M ->
//     1.2M, the occlusion grid 4.7M -> 4.2M), conversion 2.8M -> 1.2M
//   x2: whole 75.7M -> 71.4M; speed 8.0M -> 5.0M (the blur 4.5M -> 1.8M)
// Why the blur cost so much: over half of its blocks at x4, in runs of
// eight, have no 3-D surface at any of their pixels (the HUD, and here the
// undrawn live copy), so nothing of theirs is written, yet each took its
// taps and colours, then read both planes again to find that out. The half
// copy now notes which of a block's four pixels have none (bits 25-28);
// the blur skips runs where all have none and masks the others from those
// bits, and the copy leaves out the colours of such runs when no drop reads
// them. Besides: channels clamped by saturating packs in the colour and the
// streaks, the colour span's fields in a local copy (the pixel stores made
// the compiler reload them), 32 sparkles a step, the conversion sixteen
// pixels a step, the grid's depths at x3 and x4 as every f-th pixel of a
// row and its neighbours only for cells with a depth, the streaks' row ends
// by masked moves. Not taken: the processor's gather instruction for the
// grid's samples (fewer instructions, but the third round found it no
// faster).
// Wall time, x4 on, BENCH_IB_MIX=1 with 1 and 4 participants, pinned to 5
// processors, main and this build alternated three times (load 15-21, the
// other helpers building and testing), ms per picture at 1 / 4:
//   speed 5.9-7.1 / 3.5-4.0 -> 4.0-4.4 / 2.1-2.7; post 5.0-5.9 / 2.9-3.4 ->
//   4.6-5.3 / 2.3-3.1; mean 23.4-27.4 / 12.9-15.0 -> 20.3-23.3 / 9.7-12.7.
// The 4 / 1 ratio moves with the load, not with the build. Timed per
// participant at load 11, the speed job's parts end within 0.03 ms of one
// another; the participant woken last down the pool's tree (worker 3, as
// the ninth round found) started 1.5 ms late on average and found the
// work all taken. The post job's parts end together too (3.3x at 4
// participants at a quieter moment): its grid, the most of its time at 1
// participant for 6M instructions, waits on the depth plane.
// Eleventh round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Instructions per picture, 1 participant, measured as
// above (Release, 68 pictures counted), main -> this build:
//   x4: whole 124.2M -> 120.5M; snow 41.2M -> 37.4M: the cells' shading
//     26.1M -> 23.5M (cells 19.0M, views 4.5M), the scan 15.1M -> 13.9M
//   x3: whole 97.4M -> 93.8M; snow 36.5M -> 32.9M
//   x2: whole 75.7M -> 71.1M; snow 30.2M -> 25.5M (shading 22.4M -> 18.5M)
// What changed: a cell's view (its block's centre, mostly) is made once
// for the cells that share it (1.8 cells a view at x4, up to 4 at x2), by a
// pass of its own whose fields the shading reads back by a permute; a call
// whose lanes hold two triangles takes their values by a select; the
// octave loop is unrolled, each octave's constants folded; the scan notes
// four whole cells of a run at once (their sums two at a time, each lane the
// same operations), a request's columns rather than pointers, and chunks
// of 128 requests. Tried and left out (measured): the glint loop and the
// four-lane position loops unrolled (more instructions), and the four
// cells' sums as vectors of four doubles in the scan (built for the
// baseline instructions, their comparisons go lane by lane: more
// instructions than one cell at a time). What is left is arithmetic the
// bits fix: the octaves' corners and blends (about 60 instructions a cell
// at eight lanes), the glints (about 30) and the positions in double
// precision.
//
// Twelfth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Where the program's --ibench run at x4 spends a frame
// (callgrind, every thread, frames 61-110 less the first 60; two in-between
// pictures a frame, the live copy undrawn): snow 91.3M, speed 68.0M, post
// 49.7M, conversion 6.9M, and the rest 74M: drawing 50.2M (shaded opaque
// spans 15.3M, their planes 9.6M, the rows' edge walk 8.2M, textured spans
// with planes 5.7M, set-ups 1.6M, every part looking at every primitive
// 3.3M), the planes' clear 9.8M (memset 8.5M), background and slide 5.6M,
// the machine 3.4M. Main -> the packed spans -> this build:
//   --ibench x4, per frame: 290.0M -> 285.1M -> 283.9M; drawing 50.2M ->
//     45.1M -> 43.9M, the edge walk 8.2M -> 8.2M -> 7.5M
//   x4 picture, 1 participant (`--toggle-collect` as above, 68 pictures):
//     128.3M -> 125.8M -> 125.2M
// The shaded spans' pack to 5-bit channels is two weighted sums (byte
// pairs, then word pairs) in place of three shifts and masks a channel; a
// plane row's column offsets are stepped by four in place of converted
// lane by lane (whole numbers: the same doubles). Of the rows the edges
// were walked over, 43% drew nothing, 37% wholly beside the picture
// (triangles reaching past its sides): after an empty row, an edge bound
// beyond the box's far side that never comes nearer ends the triangle, and
// one that comes nearer by at most a known step a row skips the rows it
// cannot reach. Left: the empty rows between drawn ones of thin triangles
// (no row can be taken for the last there), and the planes' clear, which
// writes each dirty block once while the picture's drawing covers nearly
// all of them (its cost is the stores, not the instructions around them).
//
// Thirteenth round (every checksum above unchanged for 1, 2, 4 and 8
// participants, x2 to x4, effects off and on). Where the drawing job's
// scaling went, counted first: callgrind, every thread, `bench_ibench_bench
// build 10 4 N 1` (Release, 68 pictures) on 5 processors, in M for the run:
//   the whole run: 1 participant 7014.1; 4 participants 7319.3 -> 7204.4
//     (what 4 add to 1: 305 -> 190)
//   the drawing job (parts and the set-up job): 1 participant 4007.5; 4
//     participants 4307.5 -> 4191.4; of it the drawing alone (less snow,
//     background, planes' clear and conversion) 1053.2 at 1, 1221.7 ->
//     1175.9 at 4 (+16% -> +12%)
//   what each part repeated: the background 100.1 -> 52.0 (50.2 at 1), the
//     conversion 102.8 -> 80.6 (79.3), every part looking at every record
//     53.3 -> 25.2 (the walk and the set-ups' hand-out), the set-up job's
//     own 80.5 -> 0 (the set-ups are the same 91.0)
//   left: each part entering a triangle (its edges' copy and the jump to
//     the part's first band, 155.1 at 1 -> 217.2 at 4), the planes' clear
//     per part (1.2 -> 26.4, its own bodies), the records' walk itself
// The participants' work was even (1085 / 1046 / 1048 / 1048 M, parts being
// taken as asked for), and the parts' 0.42-0.95 ms (mean 0.58-0.61) at load
// 20. What changed: a part walks only the records whose rows reach its bands
// (a word of bits per record, made as the list is taken, before the job);
// each triangle is set up by the first part that needs it (a word per slot,
// taken by a compare-and-swap, ready by a release store; a part finding it
// being made makes its own rather than wait on a maker that may have lost
// its processor), so the set-up job and its wait are gone; the background
// and the conversion go through the native or picture rows under a part's
// own bands only, not every row tested; rectangles and fills test their
// part once a band.
// Timed per part and participant (a bench-only build, x4 on, 4 participants,
// processors 10-14, load 19-22, 248 drawing jobs each): in 82-83% of them a
// part took over 4 times the median part and over 2 ms (a holder losing its
// processor for some 4 ms), and that part ended the job in two thirds of
// them; a participant came over 1 ms late or not at all in 227-244. The
// job's wall time was 8.71 -> 7.82 ms for 3.23 -> 3.37 ms of work over 4
// participants. The longest-first order is the best guess of those tried:
// the rank correlation of a part's cost with the picture before's is 0.59
// (0.47 two pictures before, 0.50-0.56 for running means).
// Wall time, BENCH_IB_MIX=1 with 1, 2, 4 and 8, x4 on, processors 10-14,
// main and this build alternated three times, ms per picture, mean (worst):
//   main, load 16.4 / 20.4 / 17.2: 1 23.64 (103.67) / 23.09 (41.09) / 24.97
//     (67.11); 4 14.09 (37.84) / 12.53 (31.42) / 15.53 (59.35); 8 14.42 /
//     12.20 / 15.53
//   this build, load 20.6 / 18.9 / 17.0: 1 23.21 (67.98) / 23.73 (47.58) /
//     23.63 (65.31); 4 14.36 (33.54) / 11.72 (53.22) / 14.76 (38.52); 8
//     14.19 / 11.26 / 14.91
//   4 against 1: main 1.68x, 1.84x, 1.61x; this build 1.62x, 2.02x, 1.60x;
//   8 never slower than 4 beyond 3%. At this load the stalls decide.
// Tried and left out: the edge walk testing its part once a band rather than
// at each row (222.2 M against 217.2 M for the walk at 4 participants, and
// no time the load lets show).
//
// Fourteenth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Instructions per picture, 1 participant, measured as
// above (Release, 68 pictures counted), main -> this build:
//   x4: whole 95.7M -> 91.4M; speed 16.7M -> 15.0M (the streaks 6.3M ->
//     4.9M, the half copy 3.2M -> 2.9M, the blur 6.9M -> 6.8M), post 19.5M
//     -> 17.0M (the colour 11.4M -> 10.9M, the occlusion grid 4.2M -> 2.9M,
//     its blur 1.7M -> 1.0M, the sparkle plane 1.2M as it was)
//   x3: whole 78.4M -> 72.7M; speed 9.9M -> 9.0M, post 20.7M -> 16.1M
//   x2: whole 64.4M -> 56.2M; speed 5.0M -> 4.6M (the streaks 2.1M ->
//     1.7M), post 25.2M -> 17.4M (the grid 15.4M -> 10.4M, its blur 6.1M ->
//     3.4M, the colour 3.1M -> 3.0M)
// What changed: the streak loop reloaded the streak's fields and the
// planes' at every step (the pixel stores may alias them) and called the
// any-lane test out of line (the row body was a lambda, compiled without
// AVX2): the streak and the planes are now locals and the rows a loop of
// its own, the column centres stepped by eight. The grid's samples and the
// colour's fog table are read by the gather instruction (the same loads;
// sixteen instructions less a vector). The grid's blur writes +0 for runs
// of cells without depth (they count only neighbours without depth, whose
// occlusion is +0). Clamps to [lo, hi] are the processor's min and max in
// the order that keeps NaN and both zeros as the choices do. The half copy
// takes its blocks' flags from the pixels' sign masks (one number for 16 x
// 2 pixels: none, all, or spread over the blocks by a variable shift); the
// blur passes over runs of flagged blocks in a loop of its own; the snow
// factor is picked before its one product; the sky's colour is summed as
// whole numbers a row. Tried and left out: a look at the glow's bytes as
// six 8-byte words before the vector sums (x4 0.13M less, x2 0.03M more:
// too seldom all 0 to pay for the look); not built,
// estimated: the colour's occlusion factors made once per grid row (the
// four widened rows of factors cost about what the pixels save), each
// row's exact chord of a streak (at most the 20% of its runs that miss it,
// 0.4M), and the blur's 8 x channel plus sum as one fused multiply-add
// (exact, as 8 x channel is, but a check for the instruction beside AVX2,
// 0.2M). What is left is arithmetic the bits fix: the colour's 140
// instructions a vector of 3-D pixels (snow 45, light 20, fog 10 and 30
// past the fog's start), the grid's 50 a sample, the blur's 150 a vector of
// eight blocks' pixels. The whole bench process, x4 on, 1 participant, this
// build and main in turn (six pairs, the whole test suite running beside
// it): processor time 0.97 of main's (0.91-1.06) for its 4% fewer
// instructions a picture; the gathers are no slower than the lane-by-lane
// reads here (0.97 too at x2, within the noise).
//
// Fifteenth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). The frame's own work outside the effect passes.
// Instructions (callgrind, Release), main -> this build:
//   --ibench x4, per frame (every thread, frames 61-110 less the first 60):
//     220.7M -> 209.4M; the planes' clear 9.9M (memset 9.1M) -> 0.9M (its
//     loop 0.5M, the pixels left unwritten 0.4M) and 0.9M of marks in the
//     plane rows, the background 2.7M -> 0.5M (bg_bands 1.6M -> 0.1M, the
//     widening 1.1M -> 0.4M), textured 4-bit opaque spans 5.2M -> 3.8M,
//     plane rows 6.2M -> 6.7M (the marks in, 0.3M out at eight a step)
//   x4 picture, 1 participant (68 pictures): 95.7M -> 91.3M; x2: 64.4M -> 63.6M
// The in-between copy's planes were cleared over the whole shown rectangle
// before its drawing, which then wrote nearly every pixel again. Each part
// now clears its rows once it has drawn them, and only the pixels nothing
// wrote: while a row's clear waits, every plane write marks its pixels in a
// bit row (a word per 64 pixels), and the whole blocks that may still hold
// the last picture's values move from the dirty bits to stale ones; at the
// end the stale blocks and the rectangle's edges lose their unmarked
// pixels. A fill over a row that waits marks its blocks stale and unwritten
// instead of zeroing them (the full-screen fill kept when nothing slides
// had become the clear). The background: a part looks only at its own
// rows (it walked every native row and tested each of its target rows),
// and on AVX2 the widening's shuffles are byte shuffles. Textured spans of
// a flat colour 128 take each texel as it is (the modulation table's row
// 128 is the identity). Plane rows write eight pixels a step.
// Tried and left out: the span starts of flat or untextured triangles not
// summed from their zero planes (tri_rows 6.4M -> 7.2M a frame: the stores
// and tests cost more than the sums). Left: the shaded spans (7.4M a frame,
// about 5 instructions a pixel: one add and one conversion a pixel are
// fixed by the bits, the packs are already two weighted sums), the plane
// rows (2 instructions a pixel), the rows' walk (6.4M) and the parts'
// looks at every primitive (3.5M), the set-up and hand-out side.
//
// Sixteenth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Instructions per picture, 1 participant, measured as
// above (Release, 68 pictures counted), main -> this build:
//   x4: whole 95.7M -> 89.4M; snow 37.4M -> 31.1M: the cells 18.6M ->
//     16.9M, their views 4.3M -> 4.0M, the scan 13.9M -> 10.2M (with the
//     calls and write-back it now holds), the calls' wrappers 0.6M -> 0
//   x2: whole 64.4M -> 60.9M; snow 25.5M -> 22.0M: the cells 15.9M ->
//     14.4M, views 2.1M -> 2.0M, the scan 7.0M -> 5.5M
// What changed: the cells and views of a chunk are shaded by one call, the
// tuning values a local copy, the glints' hash constants made once a call
// (and the octaves' fade constants); the triangle's and the view's fields
// are read where they are used (the shading had them all live across the
// octaves: spills); lanes all on one triangle are told apart before the
// two-triangle mask is made. In the scan: at x4 a cell whose two pixels had
// one code and one request gives its value, as it is written back, to the
// second row's pixels holding that code (what the second row took from the
// cell cache), so the cells noted four at a time need no cache entry, and
// the second row's check of four settled cells at once is gone; four()'s
// groups are listed for the write-back, their block centres are sums from
// the cell's column (small half numbers: the same doubles as the
// conversions), their two views and triangle stored as vectors, the run's
// depth steps splatted once, their depth tests one mask (as vector operators
// the compiler made each mask 0 or -1 again lane by lane); the search past
// other surfaces steps eight pixels. Tried and left out: the four writes
// matched by their columns (11 instructions a step to match, 0.06M; the list
// is cheaper). Not tried: the views merged into the cells (1.9 cells a view
// at x4: more work), work kept from the picture before (the triangles'
// set-ups change with the slide every picture). What is left in the cells is
// the octaves' arithmetic and about 90 spills a call of eight; in the scan
// the note of each group (about 110 instructions for four cells) and the
// second rows' leftovers.
//
// Seventeenth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Instructions (callgrind, Release), main -> this
// build:
//   --ibench x4, per frame (every thread, frames 61-110 less the first 60):
//     185.1M -> 180.1M; the scan 20.7M -> 16.3M, the cells 34.1M -> 33.6M,
//     their views 8.0M -> 7.8M
//   x4 picture, 1 participant (68 pictures): 80.7M -> 78.2M; the scan
//     10.2M -> 8.0M, the cells 16.9M -> 16.7M, their views 4.0M -> 3.9M
// What changed: the band scan has an AVX2 build (chosen at run time as the
// cells' eight lanes are), its double sums and tests the same operations
// (no multiply-add contracted) in three-operand form; in it the run and
// snow searches step eight pixels in one vector, four cells' depth sums,
// plane depths and tests are one vector each (the depths one load of the
// row, the run's sums splatted once), and a group's eight pixels are
// written back (and given to the second row) as one vector. In the cells,
// lanes all on one triangle read its set-up through the first lane's
// pointer, so the two halves' positions read it once; each octave's
// rotation, scale and offsets are splatted once a run of calls, as the
// other constants (0.1M a picture of the cells' 0.2M). Left: the octave
// arithmetic and spills (about 920 instructions a call of eight on one
// triangle, 1,175 on two or more), the padding of each chunk's last call
// (about 3% of the cells and views), the per-pixel notes of the scan. The
// baseline scan stays for processors without AVX2: fx_resolve_lanes(4)
// takes it, and the resolve test checks both forms against the plain scan.
//
// Eighteenth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Instructions (callgrind, Release), main -> this
// build:
//   --ibench x4, per frame (every thread, frames 61-110 less the first 60):
//     185.0M -> 180.2M; the colour 22.5M -> 20.8M, the half copy 7.8M ->
//     5.7M, the blur 14.9M -> 14.2M, the streaks 12.9M -> 12.5M
//   x4 picture, 1 participant (68 pictures): 80.7M -> 78.7M; the colour
//     10.9M -> 10.0M, the half copy 2.9M -> 2.3M, the blur 6.8M -> 6.5M,
//     the streaks 4.9M -> 4.8M
// What changed: with AVX2 and the registers short, the compiler built every
// constant vector again at each use (a broadcast, or a move and a
// broadcast, about 10% of the colour's instructions, 12 of the half copy's
// 50 a vector) and every per-span or per-streak value too. These are now
// made once a span, a run of rows, a call or a streak behind an empty asm
// (lanes_keep), so the compiler keeps them in a register or on the stack and
// uses them from there as operands. The half copy's block sums go by the
// horizontal adds (each row's pairs, both rows added, one permute at the
// end) in place of eight permutes and four blends; the blur's values of a
// row (its Y, the squares of its offsets) are made once a row, and each
// tap's (float)m once a call. The same operations on the same values: the
// same bits. Tried and left out (each measured, each more instructions in
// the colour, whose register allocation they upset): runs of vectors
// without 3-D pixels passed two at a time (+82M over 68 pictures), a flag
// to skip the lit test where no glint can be (+6M), the glow's bytes looked
// at as six 8-byte words first (+10M); in the streaks the run's last vector
// told apart from the full ones (+3M); the grid's two broadcast constants
// made once (no change). What is left: the colour's 155 instructions a
// vector of 3-D pixels (the glow's eight widened loads, 22, are needed in
// nine vectors of ten for none), the blur's taps (88 an active tap, the
// lanes' reduction to one load among them) and pixel writes (about 40 a
// vector of eight pixels, the 0 to 255 arithmetic the bits fix).
//
// Nineteenth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Where 4 participants lost time besides the work, from
// a bench-only trace of every shared job (x4 on, 4 participants, processors
// 3-7, 300 pictures, load 6): the workers took their first part of the
// drawing job 93-133 us after it was published (the caller 37 us: it set two
// workers' events first), of the post job 42-77 us. Between pictures the
// workers park, and the drawing job's early finishers had parked (after
// 0.1 ms) before its last part ended; the gaps inside a picture are short
// (15 us before the post job, 10 us before the speed job). In mixed runs on
// main (1-participant pictures between, the workers parked 20 ms), worker 1
// took part in 53% of the drawing jobs and worker 3 in 65%, coming 0.4-0.5
// ms late when they did.
// What changed: an in-between picture is a run of the pool (pool_run_begin,
// pool_run_end). The workers its shared jobs take (no more: 8 participants
// on 5 processors wake 3) are woken as it begins, before the vertex slide,
// and until it ends they look for the next job rather than park, 2 ms at
// most after their last one, past the first 0.1 ms giving way to the
// processor's other threads (a yield); the caller looks likewise at the end
// of the run's jobs. Start delays (the run without its yields yet, load 6),
// drawing 93-133 -> 2-9 us (caller 37 -> 0.7), post 42-77 -> about 1 us; at
// load 16 the processors go to other work and the workers come 0.9-2.2 ms
// late into the drawing job with or without the run (the caller 979 -> 0.5
// us). Without the yield the caller's wait rose
// 0.3 -> 0.9 ms a picture in mixed runs (a worker spinning on the processor
// the caller, woken at a job's end, would have had, most likely).
// Instructions (callgrind, every thread, the 20-field run less the 10-field
// one over its 20 pictures, frames included), main -> this build: 1
// participant 78.67 -> 78.67 M, 4 participants 80.96 -> 80.93 M.
// Wall time, mixed runs (BENCH_IB_MIX=1 with 1, 4 and 8, x4 on, processors
// 3-7), main and this build alternated, load 11-12, ms per picture, mean at
// 4 (drawing): 8.86 (2.47), 9.32 (2.68) -> 8.11 (2.17), 7.93 (1.94); 4
// against 1: 2.46x, 2.43x -> 2.68x, 2.80x; the drawing stage 1.41x, 1.42x ->
// 1.63x, 1.94x. A third pair at a load spike (1.70x -> 1.24x, its caller's
// wait 1.5 -> 4.2 ms) came a minute apart, so the same build toggling the
// run picture by picture (a bench-only switch) is the fairer count: at load
// 8-10, 4 participants, run on / off, mean 7.90 / 8.17, 6.45 / 6.60, 8.61 /
// 8.22, 7.49 / 7.55, 6.80 / 7.02, 6.89 / 7.05, drawing lower in 5 of 6
// (1.36-2.23 / 1.53-2.16); at load 10-24, 22.26 / 21.47, 28.52 / 28.53,
// 15.30 / 15.50; at load 17-23, three more, 6.03 / 6.30, 5.89 / 6.09, 7.21
// / 7.38, drawing 1.23 / 1.48, 1.24 / 1.47, 1.76 / 1.91, 4 against 1 3.34x /
// 3.20x, 2.90x / 2.81x, 2.66x / 2.60x. 8 participants against 4 with the
// run: 0.96-1.04, once 1.06 (load 10). 1 participant: no run (nothing to
// wake), the same code.
// The drawing's edge walk: a part already starts its edges at its own first
// band (the walk's jump past other parts' rows, taken at once). What 4
// participants add to tri_rows (2.12 -> 2.99 M a picture) is each part's
// entry into a triangle, 492,300 entries a run against 142,258 at 1: the
// copy of the three edges and of the surface set-up (290 bytes), the jump's
// three divisions, the function's own entry. The edges made at the part's
// first row straight from the set-up, in place of the copy and the jump,
// cost 0.2 M a picture more (the compiler's loop changed): left out. The
// set-up's claim is one function for the set-up pass and the drawing, with
// the same instructions (draw_prepared 0.19 M a picture both).
// Twentieth round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Instructions (callgrind, Release), main -> this
// build:
//   --ibench x4, per frame (every thread, frames 61-110 less the first 60):
//     175.2M -> 169.9M; the scan 16.3M -> 13.9M, the cells 33.6M -> 32.3M,
//     their views 7.8M -> 7.1M, memset 1.4M -> 0.6M
//   x4 picture, 1 participant (68 pictures): 76.2M -> 74.0M; the scan 8.0M
//     -> 6.8M, the cells 16.7M -> 16.1M, the views 3.9M -> 3.5M
//   x2 picture: 49.8M -> 48.0M; the scan 4.2M -> 3.3M, the cells 14.2M ->
//     13.7M, the views 2.0M -> 1.7M
// What changed: a chunk holds 1,024 cells (128 before), so most rows are
// shaded by one call of the cells and one of the views (fewer set-ups and
// padded lanes: the views had 8% of their lanes padded); the views' table
// is no longer cleared at every band scan (10 KB, 66 KB at this size: most
// of the frame's memset), only the eight entries past each chunk's last
// view; the x4 cell cache's lines carry the scan's number, so it is not
// cleared at each scan either. In the AVX2 scan, eight cells of a run are noted at once (their
// sums and tests in two vectors, four blocks' views in one), written back
// as one group of sixteen pixels, and a run's last two or three whole cells
// in one vector where note() took them one by one. In the cells, the
// constant vectors are made once a pass (by snow_params) rather than at
// each chunk; the lane masks are tested by their sign bits; the AVX2 form
// is scheduled before register allocation with register pressure weighed
// (schedule-insns, sched-pressure: the cells' octave 132 -> 125
// instructions a call, 0.4M a picture; only the order changes).
// Measured and left: cells whose code is known without the octaves (no
// octave on) are 0.3% of calls at x4 on this course (octave 0 is never on,
// octave 1 in 99.7% of calls, 2 in 88%, 3 in 54%); views cannot be shared
// further (1.9 cells a view at x4, two at most: a view is its block's
// centre). Tried and left out: the noise's blends made before its corner
// values (+0.04M), the cells' positions joined in registers rather than
// through the stack (+0.05M), the pressure scheduling with loop pressure
// and one region (views +0.15M). Left: the cells' arithmetic (about 125
// instructions an octave, 214 around them on one triangle, 286 on two),
// the views on two triangles (392 a call against 300 on one), the run's
// first cell and single pixels noted one by one (63 instructions each).
// Twenty-first round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). The post and speed passes at x4 split over 4
// participants ran the same instructions as on one, but in more processor
// time: they wait on memory, the picture (1280 x 960) and the planes' part
// of it being 4.9 MB each. Bytes a picture pixel, x4, every effect:
//   post: the grid's centre rows 1 and scattered samples up to 4 of the
//     depth plane, its cells 0.5 written; the sparkle plane the codes' 4
//     read and 1 written (and 1 read for ownership); the colour the depth
//     4, codes 4, picture 4 + 4, sparkles 1: about 27
//   speed: the half copy the picture 4 (3-D blocks), depth 4, codes 4 where
//     there is no depth, 1 written (+1); the blur its flags 1, taps (the
//     1.2 MB half copy), the picture 4 + 4 (3-D blocks); the streaks depth
//     and picture of their pixels: about 20
// Taken: (1) each run of the speed pass is copied and, as soon as the half
// rows its taps reach are copied (vit_blur_reach: the longest tap of the
// run's farthest block, towards the heading point's row, with room for the
// rounding), blurred, streaked and dropped by the same participant, the
// run's picture and depth rows still in its cache from the copy (the blur's
// 4 B read and the streaks' reads no longer from farther; with drops every
// run needs the whole copy, as before). Runs left undrawn when all are
// handed out go to whoever is free. (2) The sparkle plane is gone: each
// participant makes the sparkles of the rows it colours, and two rows
// around, in a window of 64 rows of its own, from the codes the colour then
// reads from its cache (with snow, x3 and x4 units go 16 rows at a time so
// the window runs on): the codes' second read from farther and the plane's
// 2-3 B no more, about a fifth of the post pass's traffic. Not possible
// without changing bits: narrower grid or half copy (both read whole as
// floats and words). No streaming stores: every buffer written whole is
// read back within its pass; the kept picture already streams.
// Instructions per picture, x4, 1 participant (callgrind, Release, 68
// pictures): 76.23M -> 76.24M (the post pass's own loop 0.87M -> 0.85M,
// the speed pass's hand-out of runs 0.006M -> 0.024M, the window's moves
// 0.008M).
// Processor time at 4 participants (perf, cpu-clock at 5 kHz, x4 every
// effect, 300 pictures, main and this build alternated four times, samples
// summed): post pass 49,636 -> 45,735 (-8%: the colour 17,068 -> 13,342, its
// grid's blur 2,122 -> 1,809, its loop 2,388 -> 1,804, the sparkles 7,003 ->
// 7,666, the grid 21,055 -> 21,114), speed pass 33,126 -> 30,320 (-8%: the
// blur 12,223 -> 10,274, the streaks 11,233 -> 10,024, the half copy 8,993 ->
// 8,958, the hand-out 677 -> 1,064).
// Mixed runs (BENCH_IB_MIX=1, processors 3-7, x4 every effect, 200 pictures,
// main and this build alternated), medians, ms, 1 -> 4 participants:
//   ten times at load 13-28 (other helpers building and testing):
//     post  main 4.88 -> 2.01 (2.31x), this build 4.58 -> 1.83 (2.43x)
//     speed main 3.46 -> 1.51 (2.18x), this build 3.38 -> 1.37 (2.31x)
//     whole main 19.52 -> 8.06 (2.32x), this build 19.73 -> 7.62 (2.40x)
//   eight times at load 5-15:
//     post  main 5.56 -> 2.50 (2.14x), this build 5.16 -> 2.55 (1.98x)
//     speed main 3.95 -> 1.83 (2.11x), this build 3.71 -> 2.00 (1.84x)
//     whole main 22.07 -> 9.95 (2.15x), this build 21.44 -> 10.27 (2.06x)
// The two sets disagree, and the second's wait at 4 participants was
// higher on this build (0.70-1.66 ms against 0.45-1.23): the speed pass's
// runs waiting for their neighbours' copies, or the spin over the runs'
// flags, may cost what the cache saves when the machine is quieter. To be
// measured on a quiet machine. At 1 participant neither pass was slower in
// any set (three sets: post 2-7 % faster, speed 0-6 %).
// Twenty-second round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). Where the post and speed passes lose time at 4
// participants, measured before anything was built (x4 every effect, bench-
// only traces and switches, none of them committed):
//   each participant's time in a pass, plain runs (load 2-7): the post pass
//     at 1, grid 1.67 ms and colour 2.19; at 4, grid 0.47-0.51 and colour
//     0.62-0.68 each, the four ending within 0.01 ms of one another: the
//     same work in 1.17x (grid) and 1.20x (colour) the processor time. The
//     speed pass at 1, copy 0.78 and blur, streaks and drops 1.75; at 4,
//     0.16-0.24 and 0.51-0.54 each, ending within 0.01 ms: 1.10x and 1.21x.
//     Nothing is lost to waits or a late end: the passes' own loss is that
//     processor time, and at a quiet moment they already run 3.75-3.8x
//     faster on 4 (below)
//   the machine alone: four threads of arithmetic take as long as one
//     (655-666 ms against 658), four each streaming its own 4, 16 or 32 MB
//     no longer either; a line handed between two processors takes 100-600
//     ns one way (50 ns on a few pairs): processors of a virtual machine
//     that the host moves about
// Tried and left out (each switched picture by picture or by blocks of
// five fields in one run, so that both sides share the load):
//   the picture cut into one stretch of rows a participant, the same for
//     every pass and picture (the participant's place in the pool), each
//     taking the runs of its own stretch first and then, from their ends,
//     the others' (a compare-and-swap a run): the occlusion grid, the colour
//     and the speed pass's copy in the same rows by the same participant.
//     Picture by picture (4 participants, load 5): post 1.36 -> 1.27, 1.39
//     -> 1.27, 1.48 -> 1.46 ms, speed 0.97 -> 0.93, 1.00 -> 1.01, 1.02 ->
//     1.04, mean 5.80 -> 5.72, 5.73 -> 5.68, 6.07 -> 6.08. By blocks (load
//     4): post 1.28 -> 1.17, 0.97 -> 0.95, 0.96 -> 0.95, speed 0.89 -> 0.93,
//     0.70 -> 0.78, 0.69 -> 0.78, mean 5.52 -> 5.42, 4.35 -> 4.48, 4.30 ->
//     4.44. The post pass's stretches alone: post 4-8% less in four rounds,
//     the speed pass after it 5-12% more, the mean the same (5.01 / 5.00,
//     5.39 / 5.52, 5.84 / 5.81, 5.35 / 5.43)
//   the grid and colour units taken first by the participant that drew and
//     converted their rows in the drawing job (noted by the conversion):
//     post 1.67 -> 1.77, 2.01 -> 2.06, 2.49 -> 2.76 (load 9-10); the grid
//     alone in stretches: 2.20 -> 2.27, 3.20 -> 3.21, 2.86 -> 2.92 (load 23)
// So the rows' journeys between processors are not what the split costs
// here. What the mixed runs add: on processors 1, 2 and 10-12 at load 4,
// plain runs took 16.09 ms at 1 participant and 4.60 at 4 (3.50x; draw
// 2.57 -> 0.91, snow 5.50 -> 1.44, post 3.97 -> 1.05, speed 2.85 -> 0.76),
// the mixed run (BENCH_IB_MIX=1, 1 and 4) 17.11 and 6.90 (2.48x; at 4 draw
// 2.00, post 1.66, speed 1.22), mixed with 4 and 4 5.72 and 5.83. Counted
// by the participant's place in the pool, each of the four took part in
// 241-246 of 244 post jobs in a plain run and in all of a mixed run of 4
// and 4; with 1 and 4, worker 3 took part in 87 of 200 (workers 1 and 2 in
// every one, taking its part), and with the counts taking turns by blocks
// of five fields, in 39, 47 and 62 of 100, missing in stretches of pictures
// though woken as often as in a plain run (834 against 881 wakes). So after
// pictures of 1 participant a worker comes too late to find a part for
// several pictures, and the 4-participant figures of a mixed run are those
// of three participants for much of it: that is the pool's and the
// scheduler's, not the passes'. At load 6-7 a plain run had them too:
// worker 3 took part in 48 of 100 post jobs, and in 49 of the 52 it
// missed, its last wake had put it on the processor of another participant
// (sched_getcpu), while processors of the five stood idle.
// Taken: the run counters that every participant updates shared their
// cache line with values they all read through the pass: the speed pass's
// next run with the run count, the run height and the streaks' ready flag,
// the post pass's grid and colour counters with the first part's widened
// occlusion row, the conversion's with its parameters. Each counter now has
// a line of its own (LineAlone). The speed pass, picture by picture in one
// run (4 participants, load 18-19, counter shared / alone): 1.18 / 1.15,
// 1.62 / 1.55, 1.13 / 1.02, 0.91 / 0.92 ms. Instructions per picture, x4,
// 1 participant (callgrind as above, 68 pictures): 73.97 M both (5,030.14 M
// -> 5,030.20 M in all). Mixed runs of 1, 4 and 8 participants, main and
// this build alternated three times at load 14-26 (the other helpers'
// suites): 4 against 1 2.34x, 1.54x, 1.65x on main, 1.79x, 1.65x, 2.73x on
// this build, which is the load's; 8 against 4 0.95-1.03 on both.
// Twenty-third round (the same checksums, x2 to x4, effects off and on, 1, 2, 4
// and 8 participants). What the drawing stage holds at 4 participants, from
// a bench-only trace of every shared job and of gpu_render_list's serial steps
// (x4 on, mixed 1 and 4, processors 3-7, 200 pictures, load 1-7):
//   serial, on the caller alone (over both counts' pictures): the sky test
//     and the planes' start 0.011 ms, raster_prepare 0.006, the set-ups'
//     release and the planes' end 0.001 (at 1 participant there is no
//     raster_prepare);
//   the job: on main, worker 3 took part in 20-28 % of the drawing jobs
//     (and of the post and speed jobs), coming 1.9-2.9 ms late when it did;
//     workers 1 and 2 in 93-99 %, 20-400 us late. The stage's figure takes
//     the means of snow, back and planes over 4 participants, so the share
//     of snow the other three did for worker 3 is counted as drawing: the
//     drawing job 3.79 ms against 3.25 ms of mean busy time.
// Why: in a mixed run the workers park through each 1-participant picture,
// and the run's start woke workers 1 and 2 from the caller and worker 3
// from worker 1. A parked thread woken by a worker seems mostly to be put on
// that worker's processor, the two then taking turns at it (the same build
// switching picture by picture, with or without a look that also watches
// the claim: workers 1 and 3 together in 1.15-1.25 of the jobs, one or the
// other).
// What changed: pool_run_begin wakes each of the run's workers from the
// caller. Same build switching picture by picture (tree / caller): drawing
// job 3.71 / 3.31 ms and 3.90 / 3.40, post 1.70 / 1.31 and 1.92 / 1.44,
// speed 1.19 / 0.92 and 1.32 / 1.01; worker 3 in 14-36 % / 94-100 % of
// the jobs, 17-50 us late at the drawing job. After, at 4 participants
// (load 7): the drawing job 3.33 ms, mean busy 3.16, every participant in
// 97-100 % of the jobs; the stage's 1.40 ms is about 1.21 of drawing, 0.17
// of the job's start delays and imbalance, 0.02 serial.
// The end of a shared job: the caller, its own parts done, looked until
// the last part was done and then always waited on the job's event, which
// the last part's worker set after it; it now swaps a word with that
// worker, and goes through the event only when the worker had not ended
// first. From a job's last part ending to its caller going on (the same
// build switching picture by picture, six runs, load 10-17, event / word),
// post 20.5 / 9.2, 13.5 / 2.3, 25.1 / 5.7, 174 / 170, 18.5 / 39.8, 5.7 /
// 1.4 us; drawing 45.8 / 69.8, 19.7 / 3.1, 24.0 / 26.0, 112 / 324, 11.9 /
// 17.2, 7.2 / 1.5; speed 20.4 / 4.0, 9.8 / 3.6, 46.1 / 2.3, 40 / 59, 13.3 /
// 16.3, 10.8 / 0.8: a few tens of microseconds a picture.
// Also tried and left out: a looking worker that also watches the claim
// (its start can come as an event while it leaves a job, seen only once it
// parks: 4-16 such parks in 160 pictures): with the tree's wake, workers 1
// and 3 still shared a processor and the drawing job took longer.
// Instructions per picture (callgrind, every thread, frames included, the
// 20-field run less the 10-field one): 1 participant 76.90 -> 76.90 M, 4
// participants 79.00 -> 78.70 M, 79.09 M with the end's word (the looks'
// spins among them); inside grab_at at 1 participant 5,030.16 M over 68
// pictures on all three (at 4, grab_at counts the caller's thread alone:
// 1,563 M on main, 1,803 M here, the caller taking more of the parts).
// Mixed runs (BENCH_IB_MIX=1 with 1, 4 and 8, x4 on, processors 3-7, 200
// pictures), main and this build alternated, ms per picture, 1 / 4 / 8
// participants (drawing at 1 and 4). With the caller's wakes alone, load
// 6.3-6.7:
//   main  16.81 / 6.59 / 6.75 (3.06, 1.89), 18.89 / 7.05 / 7.03 (3.56,
//         1.96), 18.99 / 7.11 / 7.15 (3.27, 1.94)
//   this  18.98 / 5.60 / 5.58 (3.31, 1.21), 18.19 / 5.57 / 5.65 (3.31,
//         1.17), 17.78 / 5.49 / 5.49 (3.28, 1.14)
// 4 against 1: 2.55x, 2.68x, 2.67x -> 3.39x, 3.27x, 3.24x; the drawing
// stage 1.62x, 1.82x, 1.69x -> 2.74x, 2.83x, 2.88x; post at 4 1.58-1.79 ->
// 1.31-1.34 ms, speed 1.10-1.25 -> 0.91-0.96; 8 against 4 0.99-1.02 on
// both; worst over mean at 4 1.59-1.88 -> 1.78-2.26. With the end's word
// too, load 4.7-5.3:
//   main  14.91 / 5.74 / 5.88 (2.50, 1.58), 15.49 / 6.13 / 6.30 (2.76,
//         1.72), 15.40 / 5.98 / 5.91 (2.42, 1.62)
//   this  14.51 / 4.72 / 4.71 (2.55, 1.03), 15.41 / 4.98 / 4.90 (2.42,
//         0.93), 15.81 / 5.04 / 5.17 (2.78, 1.05)
// 4 against 1: 2.60x, 2.53x, 2.58x -> 3.07x, 3.09x, 3.14x; the drawing
// stage 1.58x, 1.60x, 1.49x -> 2.48x, 2.60x, 2.65x; 8 against 4 0.99-1.03
// on main, 0.98-1.03 here; 99th percentile over mean at 4 1.65-2.09 ->
// 1.51-1.56, worst over mean 1.83-2.14 -> 1.63-2.65.
// Left: the drawing's own processor time at 4 participants is some 50 %
// above its time at 1 (1.21 ms a participant against 3.2 at 1) for 2 %
// more instructions: the planes and the picture written by four at once.
// Twenty-fourth round (the same 24 checksums, x2 to x4, effects off and on, 1, 2,
// 4 and 8 participants). The drawing job's parts took 8-row bands in turn
// (band b to part b mod n), so every part had rows all over the picture and
// met nearly every triangle. A bench-only switch (not committed) drew every
// picture twice in one mixed run (1, 4 and 8 participants, x4 every effect,
// processors 3-7, load 2-16), once as before and once with runs of K bands
// a part (run r to part r mod n) for the drawing, the background, the
// planes' clear, the snow and the conversion alike. Drawing stage at 4
// participants, ms, before / runs of K, two runs each:
//   x4, K 8 (the copy's rows cut into 32 stretches: the picture's rows lie
//     in 15 of them) 1.12 / 1.15, 1.23 / 1.28, the caller's wait 0.17 /
//     0.35, 0.23 / 0.44; K 6 1.12 / 1.06, 1.14 / 1.09; K 4 1.16 / 0.90,
//     1.14 / 0.93 (mean 5.64 / 5.24, 5.39 / 5.16); K 3 1.19 / 1.05, 1.05 /
//     0.94; K 2 1.22 / 1.08, 1.15 / 1.01
//   x3, K 3 1.15 / 1.03, 0.85 / 0.70
//   x2, K 2 2.54 / 2.53 (load 12-16), 0.51 / 0.44; K 4 2.04 / 2.07, 0.57 /
//     0.68
// So K = s at every scale: a part holds every n-th run of 8 native rows.
// Taken: gpu_row_part, the one rule every place follows; the planes' clear
// keeps its row finish inline (the new loop had the compiler call it:
// +0.67 M over 68 pictures). Instructions inside grab_at at 1 participant,
// 68 pictures: 5,030.15 M on main, 5,029.93 M here (73.97 M a picture both).
// Mixed runs (BENCH_IB_MIX=1 with 1, 4 and 8, x4 on, processors 3-7), main
// and this build alternated eight times, load 4.5-5.0, ms per picture 1 / 4
// / 8 participants (drawing at 1 and 4):
//   main  17.59 / 5.46 / 5.41 (3.14, 1.14), 17.95 / 5.67 / 5.81 (3.36,
//         1.18), 17.91 / 5.37 / 5.29 (3.15, 1.11), 18.25 / 5.18 / 5.22
//         (3.13, 1.04), 17.15 / 5.23 / 5.36 (3.17, 1.09), 16.66 / 5.20 /
//         5.27 (2.93, 1.05), 19.29 / 5.49 / 5.57 (3.54, 1.13), 17.62 /
//         5.38 / 5.61 (3.45, 1.15)
//   this  17.06 / 4.85 / 4.67 (2.76, 0.88), 17.35 / 4.72 / 4.74 (2.83,
//         0.84), 17.80 / 4.91 / 4.83 (3.04, 0.91), 17.58 / 4.98 / 4.99
//         (3.07, 0.93), 16.05 / 4.94 / 5.05 (2.84, 0.92), 17.90 / 5.09 /
//         5.17 (3.21, 0.95), 18.07 / 5.15 / 5.28 (3.46, 1.00), 16.57 /
//         4.98 / 5.05 (2.76, 0.88)
// 4 against 1: 3.17-3.52x -> 3.25-3.68x (mean of the eight 3.32 -> 3.50);
// the drawing stage 2.75-3.13x -> 3.09-3.46x (2.91 -> 3.28); 8 against 4
// 0.99-1.04 on main, 0.96-1.03 here. 99th percentile over mean at 4
// 1.39-2.15 on main, 1.53-2.06 here; worst over mean 1.58-2.30 on main,
// 1.64-3.14 here (worse in six of eight: a part's rows now lie together,
// and the screen's top and bottom differ). x2 on, two alternations (load
// 3.5-4.2): at 4 participants 2.97 -> 2.94 and 3.38 -> 3.33 ms, drawing
// 0.45 -> 0.43 and 0.58 -> 0.55.
// Twenty-fifth round (nothing changed in the program: the 24 checksums as in the
// twenty-fourth round). Where a picture's time goes at 4 participants, from
// a bench-only trace of every shared job (publish time, each participant's
// first part start, last part end and time inside parts, which participant
// ended the job, whether it had parked, the caller's steps from the run's
// begin), x4 every effect, mixed runs of 1, 4 and 8 on processors 1-5 with
// nothing else of ours on them (other helpers' builds on 6-14), 300
// pictures a count. Picture time lost to participants with nothing to do
// (participant time over 4), ms:
//   moderate moment (4 at 6.44, 1 at 20.58): drawing job's start 0.09, end
//     0.13, participant absent 0.03; post 0.02 / 0.03 / 0.02; speed 0.03 /
//     0.07 / 0.01: 0.44 in all. Processor time inside parts above one
//     participant's: drawing +7 %, post +19 %, speed +14 %, about 0.58.
//     Serial before the drawing job 0.25 (the run's wakes 0.07 median,
//     the vertex slide 0.14, gpu_render_list's own steps 0.01), 0.04 between
//     the jobs.
//   quiet moment (load 1.9; 4 at 9.60, 1 at 20.84, 2.17x): drawing 0.55 /
//     0.61 / 0.10, post 0.19 / 0.23 / 0.16, speed 0.12 / 0.21 / 0.10: 2.3.
//     The drawing job found a worker parked in 774 of 1,757 joins (17 % at
//     the moderate moment); a parked worker came 0.89 ms late (median; p99
//     6 ms) against 0.04 ms at the moderate moment. Post and speed joins
//     found parked (182 and 109) are workers woken at the run's begin that
//     came after the drawing's parts were all handed out.
//   good moment (load 19; 4 at 5.26, 1 at 17.21, 3.27x): drawing 0.02 /
//     0.05 / 0.02, post 0.00 / 0.02 / 0.01, speed 0.03 / 0.08 / 0.01: 0.23;
//     processor time inside parts +11 %, +16 %, +12 % (0.52 ms, the largest
//     share then); serial 0.20 (wakes 0.05, slide 0.15). Parked joins 199
//     of 1,788, 12 us late (median).
// The job's last part is no participant's in particular (each ends 20-30 %
// of the jobs, the caller fewer). The 99th-percentile pictures are one
// participant starting 2.4-9.4 ms late, or one holding a part 5-8 ms while
// the others have ended: a processor lost in the middle of a part.
// Plain runs of 4 (the count not changing between pictures, as in the
// game): 11 % of the drawing joins parked, 13 us late (median); 5.18 ms,
// p99 and worst 1.40x the mean at a good moment, 7.50 ms and 2.5-3.5x at
// a bad one. pool_run_begin takes the caller 62 us (median; 102 mean) in
// plain runs, 72 (196) in mixed: the events of parked workers.
// Waits inside the passes at a bad moment (4 at 10-15 ms): the colour's
// waits for grid rows 0.7-2.3 ms of participant time a picture (0.01 at a
// good moment), the speed pass's waits for other runs' copies 0.9-1.9
// (0.02-0.04 at a good moment: its processor time above one participant's
// is not waiting).
// The same builds alternated (main / this branch, identical code), mixed
// 1, 4 and 8, ms 1 / 4 / 8 (4 against 1): 19.82 / 7.81 / 7.69 (2.54x) and
// 21.19 / 7.40 / 7.34 (2.86x); 20.97 / 6.59 / 6.53 (3.18x) and 21.20 /
// 10.98 / 10.58 (1.93x); 21.42 / 10.83 / 11.07 (1.98x) and 21.29 / 8.66 /
// 7.91 (2.46x). With processors 6-14 fully busy (compilers, callgrind)
// and 1-5 idle with 0.4 % steal, the 4-participant picture swings 4.8-15.7
// ms within minutes while the 1-participant one stays at 17-23: most of
// the ratio is the machine under the processors, not the pool.
// Tried with bench-only switches, none kept:
//   a run's look 10 ms rather than 2 (RUN_IDLE_MS): whole runs 13.12 /
//     12.99, 11.05 / 14.01, 14.70 / 11.00; switched by blocks of three
//     pictures, 6.26 / 5.98 and 5.38 / 5.35 (2 / 10 ms)
//   a run's workers looking up to 2 ms after its end, for the next picture:
//     whole runs 5.46 / 5.74, 5.91 / 6.17, 5.89 / 5.44; picture by picture
//     5.73 / 5.77 and 7.20 / 6.99
//   a parked worker waking itself every millisecond for 100 ms after a run
//     (to keep its processor from going deep idle): parked workers came
//     1.0 ms late (median) against 0.23 without, mean 11.16 against 7.54
//   the spins without PAUSE (a pause-loop exit may hand the processor to
//     another): picture by picture, plain 6.48 / 6.73 and 5.89 / 6.45,
//     mixed 7.32 / 7.12 and 6.85 / 6.95 (pause / none)
// Twenty-sixth round (nothing changed in the program). Mixed runs start
// every 4-participant picture with workers parked through a 1-participant
// picture of 20 ms, which the game, keeping its count, never does; on idle
// processors that start alone cost up to 2.3 ms of a 4-participant picture.
// Short runs taking turns keep each count steady: BENCH_IB_ROUNDS=10 with 20
// fields (40 pictures a run, 400 a count), counts 1, 4 and 8, processors
// 1-5 idle and the other helpers' builds on 6-14, pooled mean / p99 / worst
// ms, 4 against 1 pooled (the rounds' range):
//   x4 on, load 3.7-8.9: 1 20.79 / 30.19 / 31.72, 4 6.03 / 11.62 / 14.41,
//     8 5.98 / 10.91 / 17.10: 3.45x (2.94-3.68), 8 against 1 3.48x
//   x4 on, load 3.5-8.2: 1 22.09 / 37.67 / 39.15, 4 8.12 / 21.84 / 24.62,
//     8 8.04 / 20.95 / 22.97: 2.72x (2.17-3.80), 8 2.75x
//   x4 on, load 8.8-11.3: 1 20.85 / 34.20 / 37.46, 4 6.09 / 10.27 / 15.96,
//     8 6.29 / 12.59 / 14.24: 3.42x (2.92-4.68), 8 3.32x
//   x2 on, load 10.9-11.9: 1 12.53 / 20.47 / 20.95, 4 4.85 / 16.28 / 19.59,
//     8 5.17 / 18.31 / 25.49: 2.58x (1.74-4.25), 8 2.42x
// Rounds of one run differ up to 1.6x in their ratio a few seconds apart.
// Twenty-seventh round (nothing changed in the program: the 24 checksums and
// the instructions per picture as in the twenty-fourth round). Where the drawing
// stage's time goes at 4 participants, x4 every effect, processors 1-5 (the
// other helpers' builds and callgrind on 6-12), bench-only traces and
// switches, none of them committed.
// Steady counts taking turns (BENCH_IB_ROUNDS=10, 20 fields, 1, 4 and 8) on
// main, pooled mean / p99 / worst ms, 4 against 1 pooled (rounds' range):
//   load 0.7-1.6: 1 13.94 / 22.45 / 24.81, 4 4.63 / 7.11 / 7.54 (worst 1.63x
//     the mean), 8 4.62: 3.01x (2.43-3.38); stages 1 -> 4: draw 2.23 -> 0.93
//     (2.40x), snow 5.12 -> 1.44 (3.56x), post 3.36 -> 1.08, speed 2.29 -> 0.74
//   load 6.9-8.6: 1 15.07 / 23.63 / 24.12, 4 4.62 / 7.46 / 7.63 (1.65x), 8
//     4.81: 3.26x (2.84-3.93); draw 2.43 -> 0.95 (2.56x), snow 5.52 -> 1.43
//     (3.86x), post 3.62 -> 1.05 (3.45x), speed 2.51 -> 0.72 (3.49x)
// The drawing stage is the drawing job's wall time less the participants'
// mean time in the work the job's parts do besides drawing (background,
// planes, snow, conversion): every loss of the job lands in it. The job:
//   its mechanics (a trace of every drawing job of the in-between copy, 4
//     participants, 3 rounds of 30 fields): wall 2.71 ms, participants busy
//     2.65 (mean) and 2.70 (most); each participant's first part 1-3 us after
//     the job is published; the last part's end 0.055 ms after the mean of
//     the participants' last ends; the caller through 1 us after it; no
//     participant missing. Hand-out, start and end cost 0.06 ms a job (2 %)
//   its work in instructions (callgrind, 10 fields, inside raster_draw_prim
//     at 1 participant and raster_draw_part at 4): 1,064.5 M -> 1,087.1 M
//     (+2.1 %): rectangles and fills drawn once a part +23.2 M, the rows'
//     walk +14.0 M, the record walk 10.4 M, the shared set-ups' lookups 6.4
//     M, tri_make 37.5 -> 28.1 M (each set-up made once)
//   its work in cycles (time stamp counter per thread, the same run taking
//     turns at 1 and 4, 4 rounds of 20 fields; the 1-participant side had a
//     first warm-up run more): spans 1,490 M cycles for 5.2 M rows (287 a
//     row) -> 2,282 M for 4.3 M (531 a row, x1.85), set-ups 70 M -> 285 M
//     (the surface set-up made ahead), rectangles and fills 255 M -> 357 M
//   the same 32 parts drawn by the caller alone, job by job in a 4-
//     participant run (the jobs' halves swapped between runs): participant
//     time 11.44 / 9.57, 11.49 / 11.00, 10.93 / 10.04, 10.14 / 9.23 ms a job
//     (4 participants / the caller alone), wall 2.94 / 9.57, 2.98 / 11.00,
//     2.80 / 10.05, 2.60 / 9.23: the job 3.25-3.69x faster on 4 than on one
//     processor of the same run, for 10 % more processor time
//   the job in 32 parts against one, both on the caller alone in a 4-
//     participant run: 8.97 / 9.12, 8.27 / 8.77, 8.21 / 8.23, 8.40 / 9.02 ms
//     (32 / 1): cutting the rows into parts costs nothing
// So the drawing is not slower at 4 for what the parts repeat: its cycles
// grow when the participants take turns at the picture's lines from pass to
// pass and from picture to picture (a 1-participant run keeps every line in
// one processor's caches: x1.85 a span row; the caller alone in a
// 4-participant run, where the other passes are shared: x1.10). The
// machine: 4 threads of an arithmetic loop as fast as 1 (451-463 ms against
// 451), 4 threads each writing 64 MB 20 times 92-138 ms each against 55-58
// alone.
// Tried, each switched job by job in one run, none kept:
//   each part making its own set-ups (no sharing): the drawing's participant
//     time 1.53 -> 1.77 and 1.66 -> 1.88 ms a job (worse)
//   set-up slots on their own cache lines (896 bytes): 1.52 / 1.49, 1.30 /
//     1.35, 1.44 / 1.49 ms (packed / aligned)
//   set-ups made in a store of each participant (its writes local): the set-
//     ups' cycles 10-15 % more, the rows' the same
//   fixed parts (participant j always parts j, j + 4, ...: the same rows each
//     picture): participant time 2.19 / 2.21 and 2.01 / 2.01 ms, the job's
//     wall 0.26-0.60 ms longer (no balancing)
//   the lines of each part's next 4 records prefetched: set-up cycles 102.5
//     / 107.9 and 111.2 / 94.7 M (swapped halves): noise
//   the background laid by the workers while the caller slides the vertices
//     (a job whose first step is the slide): the slide's stage 0.16-0.19 ->
//     0.24-0.27 ms (the background outlasts it), slide and drawing 3.27 /
//     3.48, 3.62 / 3.29, 3.75 / 3.13, 3.15 / 4.08 ms: nothing
// The slide on the caller, ms at 1 / 4 participants (one run): the look-
// ahead 0.014 / 0.016, the count 0.009 / 0.010, the motion map and grid
// 0.035 / 0.033, the list's slide 0.040 / 0.063 (each later triangle reuses
// the corners earlier ones moved: its order cannot be split). The run's
// wakes before it (pool_run_begin) take the caller 0.06-0.07 ms a picture
// (mean, load 19) and 0.21 ms at another moment (load 9-12).
// Left: the drawing stage at 2.4-2.9x against 1 participant is the job's
// 10-85 % more cycles per instruction, not its hand-out; what could lower
// it is fewer bytes a pixel (the planes' 8) or each row kept on one
// processor through every pass and picture (tried for the post pass alone
// in the twenty-second round: the speed pass after it lost what post won).
// Twenty-eighth round (nothing changed in the program: the 24 checksums as
// in the twenty-fourth round, checked again). Is the drawing stage at 4
// participants bound by the bytes it writes? x4 every effect, processors
// 1-5 (the other helpers' builds and callgrind on 6-14, load 2-8), bench-
// only switches (none committed) taken by the two pictures of a field in
// turn, the halves swapped round by round, 8 rounds of 20 fields of 1 and 4
// participants; cycles by the time stamp counter (2.6 GHz) per thread:
// each span row, and each part's background, drawing, clear and snow with
// conversion, summed over the participants (processor time), a job:
//   as today, two runs: drawing stage 2.97 -> 1.16 and 1.21 ms (2.55x,
//     2.46x; the two halves of one build), 3.13 -> 1.44 and 3.17 -> 1.41
//     (2.17x, 2.24x); a span row 400 -> 528-542 cycles, 416 -> 679-682.
//     The job in M cycles at 1 / at 4: background 1.10 / 1.28, drawing 8.16
//     / 12.34 (its spans 5.81 / 8.56), clear 0.43 / 0.46, snow and
//     conversion 17.6 / 18.1, wall 27.3 / 8.23. The snow and conversion in
//     the same parts take x1.03 the processor time at 4; the drawing x1.51
//   (b) no plane written by the drawing (the colour only): 3.11 -> 1.17 ms
//     (2.67x) against 2.22 -> 0.81 (2.75x), and 3.18 -> 1.47 (2.16x) against
//     2.35 -> 1.08 (2.19x); a span row x1.37 -> x1.27 and x1.58 -> x1.52 the
//     cycles at 1; the drawing's processor time 8.23 -> 6.09 M at 1, 13.69 ->
//     9.90 at 4 (x1.66 -> x1.62). The planes' writes cost a share alike at 1
//     and at 4: the bytes are not what the drawing lacks at 4
//   (c) the code plane alone not written: 2.09x -> 2.22x, 2.10x -> 2.25x
//   (d) the planes' clear not zeroing: the clear 0.45 -> 0.11 M at 1, 0.54
//     -> 0.25 at 4; drawing 2.28x -> 2.16x, 2.30x -> 2.30x
//   (the snow of (b) and (c) has no code to shade: only the drawing compared)
// Where the drawing's 4.2 M cycles more at 4 go: spans +2.7 (colour and
// planes alike), the set-ups 0.57 -> 0.92 (the surface set-up is made for
// 684-694 triangles a job at both counts: making it ahead adds none), the
// rectangles and fills 1.0-1.3 -> 0.9-1.1 (no growth), the rest (record and
// row walk outside the spans, the set-ups' claims) 1.2 -> 2.3. Processor-
// clock samples (main, 120 pictures, a run at 1 and one at 4): tri_rows
// x2.02 (the first reader of a set-up another participant made), tri_make
// x1.49, tri_planes_row8 x1.32, gour_run8 x1.30; resolve_band8 x0.93,
// conv_run8 x1.00. Rows kept on one participant (the same switches):
//   the post and speed passes skipped (blocks of 8 pictures; what keeping
//     every row on one participant through the passes could give at most):
//     the drawing's processor time at 4 10.81 -> 9.66 M and 12.80 -> 11.06
//     (-11 %, -14 %; at 1 -2 %), the stage 2.74x -> 3.04x and 2.26x -> 2.63x
//   fixed parts (j, j + 4, ...: the same rows every picture) 12.10 / 12.35 M,
//     the wall 8.39 / 9.64; with post and speed skipped too 12.36 -> 11.18,
//     as skipping them alone: the rows kept from picture to picture add nothing
//   each participant a run of 8 neighbouring parts, taken in order and then
//     stolen from the others' ends: processor time 13.31 -> 11.61 and 13.63
//     -> 11.66 M (-13 %), wall 8.64 -> 8.69 and 8.77 -> 8.72, stage 2.30x ->
//     2.25x, 2.17x -> 2.13x (the balance lost). Runs balanced by the last
//     picture's part times, each taken longest first, thieves taking the
//     shortest of the run with most left (seven runs, load 3-8): processor
//     time -4 to -8 % in six, +5 % in one; wall -1 % in one, +1 to +7 % in
//     six; stage 2.23 -> 2.43, 1.85 -> 1.95, 1.40 -> 1.56 ms. Thieves taking
//     the longest (three runs, load 9-11): processor time -5 to -8 %, wall
//     8.37 -> 8.88, 9.00 -> 9.18, 8.21 -> 8.56: the participants' idle time
//     in the job 5 % -> 13 % of it
//   the next row's plane lines prefetched for writing: drawing 8.66 -> 8.23 M
//     at 1, 12.65 -> 12.17 at 4: both alike (2.35x -> 2.40x)
// Steady counts taking turns (BENCH_IB_ROUNDS=10, 20 fields, 1, 4 and 8),
// main and this branch's Release build (the same program) alternated three
// times, pooled mean / p99 / worst ms, 4 against 1 (rounds' range), the
// drawing stage 1 -> 4:
//   load 3.9-6.6: main 18.07 / 9.23 / 9.76 (1.96x, 1.20-3.92), worst over
//     the mean 5.54, draw 2.96 -> 2.29 (1.29x); branch 17.61 / 5.24 / 5.43
//     (3.36x, 2.46-4.50), 2.18, draw 2.94 -> 1.10 (2.68x)
//   load 3.8-5.3: main 17.60 / 6.10 / 5.54 (2.89x), 3.35, 2.91 -> 1.35 (2.15x);
//     branch 18.04 / 5.37 / 5.45 (3.36x), worst 1.53 p99 1.46, 3.02 -> 1.11
//     (2.72x)
//   load 3.3-3.8: main 19.75 / 5.56 / 5.62 (3.55x), 2.24, 3.26 -> 1.12
//     (2.91x); branch 18.84 / 5.33 / 5.30 (3.53x), worst 1.58 p99 1.54,
//     3.10 -> 1.10 (2.82x); 8 against 4 1.01x
//   x2 once (load 7.6-8.1): 10.03 / 6.17 / 5.88 (1.62x, 0.77-3.30)
// Instructions inside grab_at at 1 participant (callgrind, 68 pictures):
// 5,029.93 M, 73.97 M a picture, as in the twenty-fourth round.
// Left: the drawing's processor time at 4 is 1.5-1.65x its time at 1 for 2 %
// more instructions whether or not it writes the planes; a third of that
// is the other passes moving its lines between pictures, the rest is there
// with no other pass at all (lines the parts share within a job: the set-
// ups and records made by one processor and read by the others). Neither
// fewer bytes nor rows kept on one participant reach 3.3x here.
// Twenty-ninth round (the 24 checksums as in the twenty-fourth round, checked
// again for 1, 2, 4 and 8 participants). The lines one participant writes
// and another reads within the drawing job, x4 every effect, 4 participants,
// processors 1-5 (other builds and callgrind on 6-14, load 4-12). Here a
// line handed between two processors takes 160-390 ns one way (one atomic
// bounced between two pinned threads, processors 1-5, a quiet moment; up to
// 3.9 us with a build on the same processors), against 20-40 ns between a
// desktop's cores. Read in order, 500 records of 896 bytes another processor wrote
// take 42-49 ns a record against 41-45 for the reader's own (the prefetch
// streams them); the first line alone 5-20 ns against 4, five lines 69
// against 14.
// Lines crossing in a job (bench-only counters, 86 jobs of 40 pictures; a
// line counted for each participant reading it after another wrote it):
//   set-ups: 708 made (0.3-0.7 made twice), 483 read by a participant other
//     than their maker, 14 lines each: 6,770 lines
//   records: 880 first lines read by participants other than the caller,
//     who wrote every record last (the slide, the recognition, the sky
//     flags), 507 of them whole (7 lines) by the set-up's maker: 4,400 lines
//   the snow bands' counts and boxes: 971 deferrals a job, each touching 5
//     words on lines shared by 16 bands: 1,710-2,080 hand-overs
//   the parts' masks 142 lines, the parts' stage times and costs 74, the
//     pool's claim word 33 and its failed claims 34
// Their cost, timed in the job (time stamp counter, fenced, the set-up's
// lines touched before its rows are drawn): a set-up another participant
// made, its state word 210-240 cycles and its 13 other lines 440-460,
// against 145 for the reader's own: about 480 cycles (185 ns) more, 0.23 M
// cycles a job, where the drawing takes 0.5-3.9 M cycles more at 4 than at 1
// (x1.05-1.45 of 5.0-9.5 M; the two counts taking turns in one run). Were
// each line the ping-pong's 200-400 ns, the 13,500 would take 2.7-5.4 ms a
// job, more than the whole drawing's processor time at 4 (2.4-4.5 ms): they
// overlap.
// Changed (the same pictures):
//   each snow band's words on a line of its own (SnowBand in enhance/fx.cpp):
//     1,710-2,080 -> 10 hand-overs a job
//   each part's stage times and last cost on a line of its own (PartTimes in
//     graphics/hires.cpp): 74 -> at most 32 (the caller's sums between jobs)
//   whether a record is a triangle copied beside the parts' masks (pre_tri):
//     a participant drawing a triangle another one set up reads nothing of
//     the record, 374 record lines a job fewer (first lines read besides the
//     makers' 880 -> 3)
//   tri_rows walks a part's rows run by run, without the part test's two
//     divisions a row: tri_rows 189.6 -> 179.3 M instructions (callgrind, 20
//     pictures at 4 participants, -5.4 %; the whole run -0.16 %)
// The drawing's processor time at 4 over its time at 1 (time stamp counter
// per part, the two counts taking turns, BENCH_IB_ROUNDS=4-6, 20 fields;
// main and the branch alternated 3-6 times a run; a run's mean (range)):
//   1 participant at 12.8-14.4 ms: main 1.32 (1.21-1.42), the bands and the
//     divisions 1.17 (1.12-1.20); main 1.27 (1.22-1.37), 1.29 (1.22-1.35)
//   at 21-22 ms (load 7-12): main 1.24 (1.09-1.45), with the times 1.18
//     (1.09-1.33); main 1.17 (1.07-1.22), 1.15 (1.11-1.20), with the flag
//     too 1.19 (1.11-1.26); main 1.17 (1.05-1.28), all 1.20 (1.10-1.41)
//   the last run's wall, pooled: main 21.13 -> 6.22 ms (3.40x), drawing 3.21
//     -> 1.20 (2.68x); branch 20.49 -> 6.11 (3.35x), 3.11 -> 1.15 (2.71x);
//     the worst picture 1.7-4.4x the mean in both (the other builds' load)
// Cutting 2,100-2,500 of the 13,500 lines moves nothing past the noise: the
// crossings within the job are not what the drawing lacks at 4. Samples of
// one run at 1 and one at 4 (120 pictures): the post pass's column scan
// x1.23, its occlusion rows x1.20, the snow resolve x1.13, functions that
// share no line within their job, as the spans x1.16-1.25; tri_rows x2.05
// and tri_planes_row8 x1.64 the only ones far above (tri_rows runs per part,
// not per triangle: a set-up is drawn in 1.9 parts on average, each copying
// it and walking its edges anew).
// Not done: the pool's hand-out by a fetch-and-add (67 lines a job, under
// 0.02 M cycles; a worker holding a finished job's claim would then take a
// part of the next one, or bump a plain job's word); set-ups made by the
// part holding most of the triangle's rows (the crossings follow which
// participant takes which part, not which part makes the set-up: the same
// count); smaller set-ups (their 13 lines cost 300 cycles more than the
// reader's own: halving them, about 0.07 M cycles a job).
// Left: the drawing at 4 loses to the machine's memory (4 threads writing
// 64 MB each took 1.6-2.5x one alone, twenty-seventh round) and to the
// per-part repetition of each triangle's set-up copy and edge walk, not to
// lines handed between its participants.
// Thirtieth round (the 24 checksums of main's build and this one the same,
// 10 fields, x2 to x4, effects off and on, 1, 2, 4 and 8 participants).
// What the drawing repeats per part, counted: callgrind, 20 pictures x4
// every effect, 1 participant (one part) against 4 (32 parts), M
// instructions, the whole run:
//   run 5,541.1 / 5,605.5 (+64.4, 1.2 %: 3.2 M a picture)
//   raster_draw_prim (fills and rectangles, inlined) 39.3 / 59.5 (+20.1),
//     tri_rows 163.2 / 179.3 (+16.1), raster_draw_part 0 / 7.9 (each part
//     looks at every record's mask), draw_prepared 6.4, raster_prepare 4.3,
//     make_setup 2.5, tri_make +1.3, fx_defer +1.8 (each part's own list);
//     tri_planes_row8 the same count at 1 and at 4, the spans within 0.01 %
//   by line: fills and rectangles, every part testing every row of the
//     record (the screen's clear: 31 rows of others for each of its own)
//     about 23 M; in tri_rows the edges' copy 2.1, the surface set-up's
//     copy 1.6, the jump to the part's next run 4.1, the
//     run test 1.1, the rest spread over the row loop's entry and exit
// So the set-ups drawn by 1.9 parts cost the drawing nearly nothing in
// instructions: tri_rows x2.05 and tri_planes_row8 x1.64 in samples at 4
// (twenty-ninth round) are the same instructions taking longer, the
// machine's memory, not work repeated. The edges already reach a part's
// first row in one step (skip in tri_rows).
// Changed: fills and rectangles reach each run of the part's rows at once
// (part_rows), a fill taller than VRAM writing each row once (the second
// time wrote the same values): raster_draw_prim 59.5 -> 28.4 M at 4 (the
// rectangles' planes row no longer inlined, 10.1 M apart), the run 5,605.5
// -> 5,588.1 M at 4 (27 % of the repetition), 5,541.5 at 1 (+0.4).
// Drawing stage ms at 1 / at 4, two runs of each build alternated
// (BENCH_IB_ROUNDS=4, 20 fields, processors 1-5, other helpers' builds and
// tests on the machine): main 3.42 / 1.04 (3.30x), 3.58 / 1.31 (2.73x);
// this one 3.76 / 1.10 (3.44x), 3.19 / 1.10 (2.92x). The runs' spread
// (2.7-3.4x for the same build) is ten times what 0.5 % of the
// instructions can move: no gain to be seen in the wall times.
// Not done: reading the set-up in place (the surface set-up is per part
// once its snow is deferred, fx_defer rewriting kind and code: a copy made
// only then would save 1.6 M of 5,588 M); per-part record lists (7.9 M).
// Left: the drawing at 4 is short of 3.3x by memory, not by instructions.
// Thirty-first round (nothing changed in the program; x4 every effect,
// 0f94f053853bc4db at 1 and 4). With the machine otherwise idle (processors
// 2-6, 20 fields, 30 rounds): 1 participant 13.68 ms, 4 participants 3.85 ms,
// 3.55x (rounds 2.73-4.71); per stage, 1 -> 4: prep 0.107 -> 0.111, back 0.279
// -> 0.086, planes 0.094 -> 0.034, drawing 2.148 -> 0.689 (3.12x), snow 4.82
// -> 1.18 (4.07x), conv 0.48 -> 0.11, post 3.39 -> 0.93 (3.63x), speed 2.36 ->
// 0.64 (3.67x). Four single-participant runs, each its own process on its own
// processor, took 1.00-1.08x the time of one such run alone (three
// alternations): the machine's shared cache and memory leave four independent
// pictures near 4x. With every stage but the serial prep 4x faster at that
// 1.04, the run would be 3.76x: the drawing's 0.13 ms over that line and
// post's 0.05 are what those jobs share between processors (the twenty-ninth
// round timed and counted the drawing's lines). Four runs of ten rounds a few
// minutes later, on processors 2-6 and 9-13 in turn, nothing else running in
// the machine: 2.91x, 3.19x, 2.99x, 3.26x. The machine is a virtual one on a
// shared host, and that spread is its own.
// Thirty-second round (nothing changed in the program: every checksum as
// above, x2 to x4, effects off and on, 1, 2, 4 and 8 participants, at 20
// fields and at 150). The ceiling and busy rounds (BENCH_IB_CEIL=1,
// BENCH_IB_BUSY=2, see the top), x4 every effect, 1 and 4 participants,
// processors 10-14 (the spinners on 13 and 14), every processor of the
// machine busy with the other helpers' builds and tests (load 23-69), so
// these figures are those of a loaded machine, not of a quiet one. Two
// builds of this same program alternated, one process a round, six rounds
// of 150 fields each (mean of the rounds, their range):
//   job / ceiling 0.53 (0.41-0.66) and 0.51 (0.47-0.62); the ceiling 3.01x
//     and 3.05x one participant, the job 1.59x and 1.56x
//   busy speed / quiet speed at 4: 0.77 (0.58-1.15) and 0.76 (0.68-0.86)
//   worst of 300 pictures over the mean at 4: 2.85 and 2.82 quiet, 2.70 and
//     2.42 busy (at 1: 1.66-1.97)
//   the rounds of the two copies, paired: 0.80-1.35 on the mean at 4, so a
//     difference under some 10 % does not show in a dozen rounds here
//   two processors (10 and 11), 1 and 2 participants, four rounds of 50
//     fields each: job / ceiling 0.64-1.00 and 0.56-0.95, the ceiling
//     1.45-2.09x and 1.37-2.28x one participant
// Each stage at 4 against its share of the ceiling (the ceiling's stage time
// over 4), ms, the two copies: prep 0.15 / 0.05 and 0.14 / 0.04, draw 3.68
// / 1.07 and 3.58 / 1.02, snow 2.40 / 2.38 and 2.42 / 2.25, post 3.32 /
// 1.62 and 3.10 / 1.56, speed 2.87 / 1.22 and 2.87 / 1.15; the caller's
// wait 1.20 and 1.00. The snow, the background, the planes and the
// conversion keep their share (their time is the participants' own, in the
// drawing job's parts): what is lost is the jobs' waiting, and most of it
// in the drawing stage, which takes every loss of its job.
// Where the drawing job's time goes at 4 (a bench-only trace of every in-
// between drawing job, not committed: each part's start and end and the
// participant that ran it; processors 0-4, load about 60, 84 jobs, two
// runs): wall 11.2 and 8.4 ms, each participant busy 6.0 and 5.2 ms of it
// running parts; a participant starting its first one 3.1 and 2.0 ms after
// the job is published (the caller's at once: the workers woken for the
// picture had no processor), its last part's end 1.3 and 0.8 ms before the job's end;
// 3.45-3.50 of the 4 participants take a part at all. The part that ends
// the job ran 4.06 ms, where the same one took 0.70 ms the picture before
// and the mean one 0.65 ms: the job waits for a participant that lost its
// processor holding a part, not for a long part (the parts are already
// handed out longest first, from a shared counter, the caller taking parts
// too, and the post and speed passes hand out short runs of rows as the
// participants free up). A split, however fine, leaves that wait whole.
// Tried and left out:
//   the post and speed passes as one job (a participant done with the post
//     pass's units going on to the speed pass's runs, each run waiting only
//     for the colour of its own rows; the same pictures, +0.03 % of the
//     instructions at 1 participant): against main, paired rounds of 20
//     fields, 16 and 10 of them: the mean at 4 quiet 0.97 (0.79-1.55) and
//     1.09, busy 0.91 (0.39-2.37) and 0.94 (faster in 5 of 16 and 3 of 10),
//     post and speed busy 0.89 and 0.93 (faster in 5 of 16 and 2 of 10),
//     the caller's wait busy 2.77 against 1.37 ms (a likely reason: a run
//     waiting inside the job for a participant that lost its processor
//     looks on without ever parking, where at the end of a job of its own
//     the others park after a while, and a parked processor can take the
//     waiting participant in)
//   the workers and the caller looking for the next job of a run for 0.2
//     ms in place of 2 (a pool setting, measured only): 12 paired rounds,
//     quiet 0.89 (0.34-1.43), busy 0.98 (0.58-1.93)
// Thirty-third round (nothing changed in the program; x4 every effect,
// 0f94f053853bc4db at 1 and 4 in every run). Tried and left out: a waiting
// worker trading processors with a participant whose part is late (held
// past 1.5 times the job's longest finished part and 0.2 ms more): the
// holder held to the worker's processor until its part ends, the worker
// moved onto the holder's processor to wait there in its place (parking
// instead hands the processor to another program on a loaded machine),
// each moved thread given back its own processors. Main's build and that
// one alternated, one process a round, BENCH_IB_CEIL=1 BENCH_IB_BUSY=2, 20
// fields, processors 10-14, the machine shared with other builds and tests
// (load 17-38), 16 rounds, mean (range):
//   main: job / ceiling 0.75 (0.47-1.07), the drawing 0.56 of its share,
//     busy / quiet 0.75 (0.30-1.17), worst / mean at 4 1.56 quiet, 1.62 busy
//   trading in every shared job (up to 1.7 trades a picture): job / ceiling
//     0.68 (0.36-0.96), the drawing 0.48, busy / quiet 0.63 (0.35-0.90),
//     worst / mean 1.80 and 1.61; paired with main's rounds, the mean at 4
//     quiet 1.09x main's (faster in 9 of 16), busy 1.20x (faster in 4 of 16)
//   trading only in jobs of more parts than participants (the drawing), 14
//     rounds without the ceiling, a quieter stretch: busy / quiet 0.68
//     (0.54-0.94) against main's 0.76 (0.55-0.92); paired, quiet 1.00x
//     (faster in 8 of 14), busy 1.12x (faster in 5 of 14)
// Why it gives nothing where the processors are all taken: some thread of
// ours shares a processor whichever one it is, and a trade only makes the
// waiting worker that thread; the next job, a fraction of a millisecond
// later, lacks it for the rest of the time slice, and the moved holder
// finds its caches cold. Of 118 parts traded in one busy run, 50 had run
// under half their wall time; most were a participant's whole share of a
// job of one part a participant (post, speed), which hands out its rows
// itself, so a holder that lost its processor keeps back only one short run.
// Also seen: another thread's processor-time clock (pthread_getcpuclockid)
// does not move between the kernel's ticks here (0.000 ms over 50
// microseconds for a thread spinning all along), so it cannot tell within a
// job whether a holder is running.
// Thirty-fourth round (every checksum as above: the 24 of 10 fields the same
// as main's for x2 to x4, effects off and on, 1, 2, 4 and 8 participants,
// runs that stepped down among them; 0f94f053853bc4db at 20 fields in every
// run below). Tried and left out: a participant count that follows the machine. Each
// participant times its parts (two clock reads a part); at a job's end the
// caller compares the last participant's end with every other one's, and a
// job stalled when it ended over 0.3 ms and over half the participants' mean
// time in parts after all the others (a holder off its processor for a
// kernel slice; a longer last part ends within a short part of the rest, and
// the jobs handing out rows end within microseconds). Two stalls within 8
// jobs step the shared jobs down one participant (not below two), as does
// one within 16 jobs of a step up; 64 calm jobs step up one, a step up that
// soon stalls doubling that wait up to 2048 jobs. Workers past the active
// count take no parts and park rather than look on through a run. The
// drawing's part count still follows pool_participants(), not the active
// count, so every part keeps its rows: which participant runs a part never
// changes a pixel (the post, speed, conversion and background jobs hand out
// their rows by counters). Why this way and not a stalled part done again
// by a waiter: that needs every pass's parts writing to scratch and
// committing, the drawing's bands, the post pass's units and the speed
// pass's runs alike; this stays in the pool and cannot change the pictures.
// 1 participant ran inline as before: instructions inside grab_at
// (callgrind as above, 68 pictures) 5,710,392,784 on main, 5,710,393,998
// with it (84.0 M a picture both).
// Measured, main's build and the adaptive one alternated one process a round,
// BENCH_IB_CEIL=1 BENCH_IB_BUSY=2, 20 fields, 1 and 4 participants,
// processors 10-14 (spinners on 13 and 14), mean of the rounds (range);
// "paired" is the adaptive build's mean at 4 over main's in the same round:
//   a lone stall stepping down, 8 rounds at load 35-40: job / ceiling 0.62
//     (0.52-0.72) -> 0.66 (0.54-0.87), busy / quiet 0.75 (0.62-0.86) ->
//     0.72 (0.43-0.95), worst / mean quiet 1.69 -> 1.60, busy 1.65 -> 1.56;
//     paired quiet 1.02 (faster in 4 of 8), busy 1.13 (4 of 8); steps down
//     in 3 of 8 quiet runs, none busy
//   the same, 10 rounds at load 20-37: 0.53 -> 0.59, busy / quiet 0.73 ->
//     0.76; paired quiet 0.97 (5 of 10), busy 0.92 (7 of 10); steps down 10
//     in 10 quiet runs, 7 in 10 busy ones
//   the same, 9 rounds at load 20-28: busy / quiet 0.86 -> 0.86, worst /
//     mean quiet 1.86 -> 2.27; paired quiet 1.27 (4 of 9), busy 1.44 (2 of
//     9); steps down 6 quiet, 10 busy
//   two stalls within 8 jobs (the last rule), 10 rounds at load 24-36: job /
//     ceiling 0.52 (0.33-0.80) -> 0.66 (0.39-0.99), the drawing 0.32 -> 0.35
//     of its share, busy / quiet 0.78 (0.36-1.25) -> 0.74 (0.38-1.37), worst
//     / mean quiet 1.76 -> 1.88, busy 2.19 -> 1.67; paired quiet 0.98 (0.53-
//     1.37, 5 of 10), busy 1.08 (0.44-1.65, 4 of 10); steps down 1 in 10
//     quiet runs, 2 in 10 busy ones
//   the same at 150 fields (300 pictures), 3 rounds at load 30-46: job /
//     ceiling 0.70 (0.56-0.87) -> 0.67 (0.52-0.80), busy / quiet 0.69 ->
//     0.85 (0.40-1.48), worst / mean quiet 2.67 -> 2.94, busy 2.71 -> 2.69;
//     steps down 0-4 a quiet run, 3-6 a busy one; the 1-participant picture
//     20-108 ms from one round to the next
//   the 13 pairs of the last rule together: its mean at 4 over main's, quiet
//     median 1.05 (geometric mean 0.95), busy median 1.06 (geometric mean
//     1.00, 0.39-1.75)
// Every processor of the machine was busy all through (/proc/stat: 100 %
// on each of the 15), so the case this is for, processors taken by other
// work beside free ones, never came: a bench-only trace of the stall test
// (load 40, one quiet and one busy run with the warm-up, 257 shared jobs
// each) found the drawing job's last participant ending 0.34 / 0.59 ms
// after the others (median, quiet / busy; 99th percentile 7.5 / 7.0), for
// 10.5 / 10.3 ms in parts a participant, and fewer than four participants
// taking parts in 86 of 86 / 83 of 86 drawing jobs: everything time-sliced
// alike, where a participant fewer is only a smaller share of the machine.
// A lone stall stepping down did that 1-2 times a run quiet or busy and was
// slower in the third set; two within 8 jobs seldom step down here, and the
// figures move with the machine, not the build. Left out: no gain shown,
// and it could only be judged where processors are free beside busy ones.
// Thirty-fifth round (every checksum as above: the 24 of 10 fields the same
// as main's for x2 to x4, effects off and on, 1, 2, 4 and 8 participants, for
// each build below; 0f94f053853bc4db at 20 fields in every run). Tried and
// left out: the work of a late part done again by a participant that has
// nothing left, and committed once. The pool took jobs that end when their
// work is committed, not when every part has returned (gpu_parallel_redo and
// pool_job_finished, the job's claim closed at its end): the late part, once
// the kernel runs it again, finds its work committed and writes nothing, and
// the pool's next job, and each pass before it rewrites what such a part
// reads (the post and speed passes' own state, the planes the drawing and
// the clears rewrite), waits for it to return (pool_settle). No pixel could
// differ: each piece is a function of what its pass does not write, made
// into rows of the participant's own and copied once, by whoever finished
// it first (one compare-and-swap); the tests held a participant inside its
// part through a hook (no timing) and found the pass returning without it,
// the same picture bit for bit. ThreadSanitizer found one race in the post
// pass's form: the held part, let go after the job, went on into its colour
// part and read the fog colour, which the caller rewrites from the sky sums
// once the job is over (to be read only once a colour run is taken): every
// read of a late part, not only its writes, must find what it read before,
// pass by pass. 1 participant ran as before (callgrind inside grab_at, 20
// fields at x4 every effect: 5,710,367,562 on main, 5,710,711,740 with the
// post pass's form, +0.006 %).
// Main's build and the other alternated, one process a round,
// BENCH_IB_CEIL=1 BENCH_IB_BUSY=2, 20 fields, 1 and 4 participants,
// processors 10-14 (spinners on 13 and 14), the machine loaded by the other
// builds (load 20-40); "paired" is the build's figure over main's in the
// same round (median, and in how many rounds it was faster):
//   the speed pass's runs (blur, streaks and drops read and write the run's
//     own rows of the picture): the run's rows copied into rows of the
//     participant's own, drawn there, copied back by the first to finish
//     (the picture's rows read only under a count of readers the winner
//     waits out); a participant with nothing left drew a run another had
//     taken and not finished, one such a run. 16 rounds: the speed stage
//     1.33 -> 1.59 ms quiet, 1.90 -> 2.18 busy (paired 1.20, faster in 1 of
//     16, and 1.17, 2 of 16); the mean at 4 paired 1.03 quiet, 1.05 busy.
//     Four builds taking turns (7 rounds), the speed stage paired against
//     main's, quiet / busy: the jobs ending on their commit with the runs
//     drawn in place 1.01 / 1.03; the copies through own rows, no run drawn
//     again, 1.12 / 1.20; with the runs drawn again 1.18 / 1.14 (434 runs
//     taken again a bench run, 68 of them finished first). The two copies
//     of 80 KB a run (16 rows of 1280 pixels at x4) cost a tenth to a fifth
//     of the pass, more than the late runs given back.
//   the post pass's occlusion grid rows (a grid row is a function of the
//     depth plane alone, 2 x 320 floats at x4, so its copy costs nothing
//     against its making): each made into a row of the participant's own
//     and copied into the grid by the first to finish; a colour unit
//     waiting 256 pauses for a grid row made it itself (once a row); the
//     job ended with its last colour run and the last sky sums. 127 of the
//     40,320 grid rows of a bench run (0.3 %) made by another participant.
//     40 rounds: job / ceiling 0.90 -> 0.90, busy / quiet 0.71 -> 0.73,
//     worst / mean (a round's 40 pictures) quiet 1.39 -> 1.43, busy 1.59 ->
//     1.47, post busy 2.45 -> 2.36 ms; paired: the mean at 4 quiet 1.00
//     (faster in 21 of 40), busy 0.99 (21 of 40), post busy 0.95 (22 of
//     40), busy / quiet higher in 24 of 40 (median 1.03). 30 more rounds of
//     the build as committed: job / ceiling 0.86 -> 0.87, busy / quiet 0.70
//     -> 0.71, worst / mean quiet 1.57 -> 1.54, busy 1.61 -> 1.57; paired:
//     quiet 1.02 (13 of 30), busy 1.00 (15 of 30), post quiet 1.03 (13 of
//     30), busy 1.00 (15 of 30), busy / quiet higher in 14 of 30 (median
//     0.99).
// Why it gives so little: a piece can only be taken back where it reads
// nothing its pass writes. The grid rows are such pieces, but a small share
// of the post pass; its colour units (most of it), the speed pass's runs and
// the drawing's parts all blend onto what is there, so taking them back
// needs their rows' starting state copied first and the result copied
// after, every time, for the few that come late: the speed pass showed that
// cost above the gain (the drawing, which also shares its set-ups between
// parts and keeps snow lists per part, would pay more). A late part's
// return is still waited for, one job later (the next pass's pool_settle,
// the next picture's drawing): over a pass or two of a picture, most of a
// kernel slice. Left out: no gain shown in 70 paired rounds.
// Thirty-sixth round (every checksum as above: the 24 of 10 fields the same
// as main's for x2 to x4, effects off and on, 1, 2, 4 and 8 participants;
// 0f94f053853bc4db at 20 fields at 1 and 4, e9cbec8ab7e9aff8 at 50 fields in
// every run below). Stages that do not wait for each other where their data
// allow it. What each pass reads of the one before, at scale s (picture
// rows; drawing part p of n owns the bands b = p mod n of 8s rows of the
// copy): each drawing part lays the background, draws, clears the planes,
// shades the snow and converts its own bands only, so those steps already
// chain inside the part; a grid row of the post pass (cells of f = 1, 2, 4
// rows at x2, x3, x4) reads the depth rows within 40s of its centre row
// (80, 120, 160 rows) and f above and below, so a run of 16 grid rows at x4
// (64 rows) reads 384 rows, 12-13 of the picture's 30 bands and as many of
// the 32 parts; a colour unit reads grid rows m - 1 to m + 2, its own rows
// of the planes and of the converted picture, and the codes two rows above
// and below it (the sparkles); a speed run of 4s rows copies its rows of
// the post pass's picture into the half picture and is drawn from the
// copies within the blur's reach, every run's once a drop is on the lens.
// Built: the post pass as the later parts of the drawing job
// (fx_post_chain, hv_next_begin in graphics/hires.cpp): its set-up made on
// the caller before the job, a bit a drawing part in one word set (release)
// once the part has drawn and converted its bands, the grid's runs of 16
// taken in any order as soon as every part their rows need is done (each
// participant going on from its last run), the colour units in order as
// before, each also waiting for its own rows' parts. A grid row is the same
// whoever makes it and whenever, the colour units blend as before, the sky
// sums are whole numbers: no pixel can change. Only chained where the
// drawing has more than one part (1 participant runs as before); a copy
// drawn elsewhere than the picture expected made the pass again after the
// conversion. The speed pass stays a job of its own: with a drop on the
// lens every run reads the whole half picture, and the post and speed
// passes as one job were tried in the thirty-second round. A test holds a
// drawing part at its start (a hook, 30 ms) and finds the 4-participant
// pictures the same as at 1 at x4 with and without the light and at x2;
// it failed with each of these faults put in on purpose: the colour units
// not waiting, waiting for their own rows only (no sparkle rows), the grid's
// reach 10s in place of 40s, the grid taking runs whatever their parts (that
// test stays with the build that was left out). ThreadSanitizer
// (the pool's, drawing's, effects' and in-between tests): no report.
// Main's build and this one alternated, one process a round,
// BENCH_IB_ROUNDS=6 BENCH_IB_CEIL=1 BENCH_IB_BUSY=2, 50 fields, 1 and 4
// participants, processors 10-14 (spinners on 13 and 14), the machine loaded
// by the other helpers (load 22-107), 16 rounds a build, mean of the rounds
// (range), main -> this build:
//   job / ceiling 0.70 (0.31-0.91) -> 0.75 (0.35-0.92), median 0.79 -> 0.85
//   busy / quiet at 4 0.78 (0.64-1.00) -> 0.74 (0.55-0.94)
//   worst / mean at 4 quiet 2.92 -> 2.53, busy 2.82 -> 3.29
//   the drawing and post stages together over their share of the ceiling
//     0.65 -> 0.73 (5.76 -> 5.02 ms against 3.13 and 3.09); the speed stage
//     2.50 -> 2.33 ms
// Paired (this build's figure over main's in the same round, median, and in
// how many rounds it was better): job / ceiling 1.05 (9 of 16), busy / quiet
// 0.97 (5 of 16), the mean at 4 quiet 0.96 (10 of 16), busy 1.00 (8 of 16),
// at 1 participant 1.00 (8 of 16).
// Instructions inside grab_at at 1 participant (callgrind as above, 20
// fields at x4 every effect): 7,193,089,298 on main, 7,195,331,046 here
// (+0.03 %: the pass's set-up split into functions).
// Tried and left out: job / ceiling higher in 9 of 16 rounds, but busy /
// quiet lower in 11 of 16 and the busy worst picture further from the mean,
// all within what this machine's swings show in 16 rounds; a second order
// between two passes in the product is not worth a gain that cannot be told
// from the noise. Why it is small: a run of grid rows needs some 40 % of the
// drawing's parts, so the rows a late part holds back are most of the grid,
// and the colour units (most of the pass) still come in order after the
// whole grid is handed out; what is filled is the drawing's tail and one
// job's hand-out, start and end. The busy picture still waits, within the
// job, for a participant that lost its processor holding a drawing part.
// Thirty-seventh round (nothing changed in the program; e9cbec8ab7e9aff8 at
// 50 fields in every run below). For once the machine was quiet: nothing
// but this bench running, load 0.3-3.5 (the bench's own threads and
// spinners), no steal time in /proc/stat. Main's build, BENCH_IB_ROUNDS=2
// BENCH_IB_CEIL=1 BENCH_IB_BUSY=2, 50 fields, 1 and 4 participants,
// processors 10-14 (spinners on 13 and 14), 31 processes over two hours,
// mean (range of the processes):
//   1 participant 24.6 ms (19.5-29.1: the host's own swings, 22.7 to 31.4
//     within one process), 4 participants 7.01 (6.06-8.04), busy 9.76
//   job / ceiling 0.89 (0.80-0.98), the ceiling 3.97x one participant
//     (3.40-4.56), the job 3.52x
//   each stage against its share of the ceiling, ms: prep 0.173 / 0.046,
//     the drawing job's stages together (background, planes, drawing, snow,
//     conversion) 3.67 / 3.50 (0.95; the drawing alone 1.23 / 1.02), post
//     1.74 / 1.48, speed 1.39 / 1.23
//   busy / quiet at 4 0.72 (0.68-0.82); worst / mean at 4 (200 pictures a
//     process) quiet 1.45 (1.37-1.67), busy 1.69 (1.41-2.22)
// Where the time goes (a bench-only trace of every shared job's parts: its
// participant, start, end and the processor it ran on; one process, x4
// every effect, 4 participants, 146 quiet pictures then 146 busy):
//   quiet, each participant on a processor of its own (10, 11, 12, 13, no
//     part moved): the drawing job's participants busy in parts 97 % of its
//     span (4.16 of 4.30 ms), the post pass's 98 % (2.00 of 2.05), the speed
//     pass's 94 % (1.36 of 1.45; its streaks' set-up on the caller first);
//     the post pass's colour units waited for their grid rows 13 times over
//     2 us in 144 passes, 0.8 ms in all. So the quiet job loses little to
//     waiting (some 0.27 ms a picture at the jobs' starts and ends, and the
//     prep's 0.13 on the caller alone); the rest is the same work taking
//     longer at 4 than in four processes of their own.
//   busy, the caller on 10, workers 1 and 2 taking turns on 11 and 12 with
//     worker 3 (308 and 382 of its parts), and 1 part of 5,836 on a
//     spinner's processor: the kernel keeps the four threads on the three
//     free processors (six threads on five are balanced to it whichever
//     two share one, and a spinner's processor is never idle to move to).
//     The parts kept 3.07 threads busy over the busy jobs' wall time. Four
//     participants on three processors give at most 0.75 of their quiet
//     speed, and the job has 0.72: the 0.87 of the work shared perfectly
//     over what is left counts half of each spinner's processor, which this
//     system gives no unpinned thread of ours.
// Tried, each alternated with main's build one process a round as above
// (quiet and busy means at 4, paired medians of the build over main's):
//   the workers pinned, participant i to the i-th processor allowed (so
//     worker 3 sits beside a spinner): that worker took a third fewer parts
//     than the others, and each part it held when the spinner's turn came
//     waited up to a kernel tick (4 ms here) with the job; 6 pairs, quiet
//     1.04, busy 1.03 (faster in 2 and 1 of 6); pinning also holds the
//     threads where a busier program may come
//   a participant that finds every part taken and the job not done after
//     0.3 ms parks (the caller sleeps on the job's end) so that the kernel
//     may move a late holder onto its processor: 5 pairs, quiet 1.04
//     (faster in 1), busy 1.00 (2)
//   the participant count that follows the machine (thirty-fourth round,
//     which needed processors free beside busy ones): 6 pairs, quiet 1.05
//     (faster in 1), busy 1.03 (2); at three participants the job is on the
//     same three processors
//   the surface pass chained into the drawing job (thirty-sixth round): 18
//     pairs, quiet 0.98 (geometric mean 0.99, faster in 12), busy 0.96
//     (0.98, 13): a percent or two, under the swing of one process to the
//     next (the same build 5.6-8.3 ms quiet); still left out
//   the post pass run by the caller alone at 4 participants, over rows the
//     four drew (to see whether reading another processor's rows is what
//     the pass lacks): 5.5-7.3 ms against 5.4-7.9 at 1 participant in the
//     same rounds, no cost to be seen past the host's swings.
// Changed: the post pass's grid runs and colour runs are no longer handed
// out from one counter each, but from one range of neighbouring runs a part
// (enhance/split.h): a part takes its own range from the front and then the
// back of the fullest one, so the runs a participant makes in turn share
// the depth rows their occlusion reads and its sparkle window runs on, and
// a participant that loses its processor still holds back one run. The 24
// checksums of 10 fields as main's, 0f94f053853bc4db at 20 fields at 1 and
// 4; instructions inside grab_at at 1 participant (callgrind, 10 fields)
// 5,710,358,371 on main, 5,710,524,620 with this and the same for the speed
// pass (+0.003 %). Against main's build, as above, three sets of 10 pairs
// (the first two partly beside builds and tests of this change on
// processors 0-8, the third with nothing else running):
//   the post stage at 4, quiet 1.64 -> 1.59, 1.56 -> 1.61 (one run of the
//     build at twice the others), 1.69 -> 1.59 ms (paired medians 0.99, 0.90,
//     0.90; faster in 5, 8 and 7 of 10), busy 2.23 -> 2.18, 2.13 -> 2.16,
//     2.32 -> 2.12 (0.94, 0.91, 0.94; faster in 7, 9 and 8 of 10); its time
//     over its share of the ceiling 1.16 -> 1.10, 1.22 -> 1.13, 1.16 -> 1.11
//   the whole picture at 4, paired medians quiet 1.02, 0.98, 0.97 (faster
//     in 4, 6 and 7 of 10), busy 1.00, 0.99, 0.98 (5, 6 and 5 of 10); the
//     third set's job / ceiling 0.90 -> 0.90, busy / quiet 0.74 -> 0.74,
//     worst / mean quiet 1.47 -> 1.54, busy 1.75 -> 1.75
// The speed pass's runs handed out the same way (the second set) gained
// nothing: its stage paired 1.01 quiet, 1.03 busy (faster in 4 and 3 of
// 10), each run drawing from copies of its rows; left with one counter.
// Left: on a quiet machine the job is at 0.89 of four processes of its own
// (0.95 wanted) and waits little; with two processors taken, this system
// gives the job three, and it uses them to 0.96.
// Thirty-eighth round (e9cbec8ab7e9aff8 at 50 fields in every run below;
// the machine quiet again, but faster than the last round: one participant
// 17.6-20.9 ms). Where the quiet job's time goes, picture by picture in one
// process (BENCH_IB_MIX=1 with 1, 2, 3 and 4 participants, x4 every effect,
// processors 10-14), as the time each job's participants spent in its
// parts, summed, two processes:
//   drawing    10.96 -> 11.53, 12.11, 12.48 ms; 10.57 -> 11.92, 12.23, 12.81
//   background  0.38 ->  0.41,  0.47,  0.52;     0.42 ->  0.52,  0.52,  0.59
//   post        4.52 ->  4.60,  4.70,  4.78;     4.08 ->  4.91,  4.78,  5.15
//   speed       3.94 ->  4.06,  4.24,  4.40;     3.71 ->  4.24,  4.23,  4.42
// The participants barely wait (the parts kept 3.7-3.9 of the 4 busy over
// the drawing, post and speed jobs), but the work itself grows with the
// threads that do it at once: at 4, 5-21 % for the drawing and 35-40 % for
// the background, which is only memory traffic. What it is not, each
// picture by picture against 1 participant in the same processes:
//   the parts: the drawing's 32 parts one after another on one thread take
//     what its one part does (10.04, 9.98, 10.79 against 10.11, 10.60,
//     10.85 ms), and on four threads 11.9-12.7
//   reading rows other participants made: the post pass on the caller
//     alone, over rows four participants drew and converted, 3.96 ms
//     against 4.07
//   the triangles' set-ups made once and read by every part: each part
//     making its own, 4 against 1 gave 3.08-3.26x against 3.34-3.38x
//   the system: no page fault, two or three migrations and a few hundred
//     switches a process (perf stat; this virtual machine has no hardware
//     counters)
//   pictures made at the same moments: the ceiling's four processes held
//     to start each picture together (a barrier in shared memory) gave
//     3.84-3.95x one participant, against 3.97-3.98x free
// What does count: which thread draws which rows. Each participant drawing
// the same 8 of the 32 parts every picture (the rows left in its caches by
// the picture before) grew the drawing's work at 4 by 9 % (8.5, 9.7, 9.2)
// instead of 15 % (16.4, 11.7, 15.3), in the same processes.
// Tried, each alternated with the build before it one process a round
// (BENCH_IB_CEIL=1 BENCH_IB_BUSY=2, 50 fields, 1 and 4 participants; paired
// medians and geometric means of the build over the one before, and how
// many of the pairs it was faster in):
//   those parts dealt: each participant (its place in the pool, the same
//     thread every picture) takes its own 8 parts longest first, then the
//     shortest (or the longest) left of the participant with the most;
//     first set quiet 0.98 / 0.98 (6 of 10), busy 0.98 / 0.99 (6), a third
//     set 1.01 / 1.02 (4 of 10) and 0.99 / 1.01 (5); the post pass's
//     ranges given the same way, a second set of 7, within 2 % either way.
//     the drawing's own work shrinks, the pictures gain nothing past the
//     noise; left out
//   the slide made on the caller while the workers lay the background, as
//     the first of one job before the drawing: the background's stage 0.15
//     -> 0.08 ms, but the drawing 1.20 -> 1.26 (its rows were no longer in
//     the cache) and the slide 0.17 -> 0.18; 20 pairs, quiet 1.00 / 0.98
//     (13 of 20), busy 1.02 / 1.03 (8 of 20); left out
// Changed: no background is laid under a first fill that covers it all
// (the pictures of the last frame as it was drawn keep its clear: 75 of 144
// in this bench), the same 24 checksums of 10 fields. Instructions inside
// grab_at at 1 participant (callgrind, 10 fields) 5,710,465,202 ->
// 5,695,521,362 (-0.26 %: the background is little work and much memory).
// Against main's build, 10 pairs: the background's stage at 4 0.118 ->
// 0.052 ms quiet, 0.111 -> 0.051 busy (faster in all 10), the drawing 1.05
// -> 1.10 (the fill now takes the rows into the cache); at 1 participant
// the background 0.37 -> 0.17 ms and the picture faster in 9 of 10
// (paired median 0.96); at 4 quiet 0.97 / 0.98 (6 of 10), busy 0.97 / 1.00
// (6). Job / ceiling 0.82 -> 0.83 and busy / quiet 0.76 -> 0.74 in that
// set; over the round's sets, main's job / ceiling 0.82-0.88.
// Left: four threads on one picture slow one another by up to a fifth
// where four processes on four pictures do not, and the job waits little.
// Thirty-ninth round (nothing changed in the program; e9cbec8ab7e9aff8 at
// 50 fields in every run below, and each trial's 24 checksums of 10 fields
// main's). The machine quiet but slower than last round (one participant
// 22-25 ms); main's build alternated with each trial one process a round
// as before (BENCH_IB_CEIL=1 BENCH_IB_BUSY=2, 50 fields, 1 and 4
// participants, processors 10-14), five sets, main's figures (mean of the
// set's processes): job / ceiling 0.89, 0.93, 0.88, 0.91, 0.90; busy /
// quiet 0.75, 0.73, 0.74, 0.74, 0.73; worst / mean quiet 1.47, 1.44, 1.45,
// 1.50, 1.48. Each stage's time over its share of the ceiling (first
// set): prep 3.9 (it runs on the caller alone), drawing 1.19, snow 1.01,
// conversion 0.91, post 1.10, speed 1.15.
// The machine: a cache line handed between two of its processors and back
// (two threads pinned, 20,000 round trips a pair, all 105 pairs, three
// runs a few seconds apart) takes 39-46 ns one way on the best pair,
// 143-184 at the tenth percentile, 228-341 at the median, 488-501 at the
// ninetieth; the fast pairs are not the same from one run to the next
// (12-13 58 ns then 240, 9-10 53 then 256): the host moves the virtual
// processors about.
// What that costs three passes over one picture (a probe of the machine
// alone, nothing of the program: a depth, a code and a colour plane of
// 1280 x 960 words, a pass writing all three, one reading them with the
// depth 160 rows below, one blending the colour with the row 480 below;
// four threads on processors 10-14, 300 pictures a run, the range of 2 to
// 15 runs, ms a picture):
//   four threads, each its own picture: 1.13-1.60
//   one picture, each thread its own bands and reading only them: 1.15-1.65
//   one picture, each thread its own bands, reading the rows the others
//     wrote: 3.17-4.20 (bands from a counter each pass: 2.61-3.16)
//   the same with the first pass's stores streamed to memory: 1.33-1.56
//     (plain stores, in the same runs: 2.61-3.14); the written lines flushed
//     after each band instead (clflushopt or clwb): 3.42-3.73; two or three
//     sets of planes taking turns: 3.01-3.37
// So on this machine a line one processor wrote costs another far more to
// read than memory does, unless it was streamed there. In the program the
// rows that stores fill whole are the conversion's and the speed pass's
// half copy: both streamed, 4 pairs (one process each, 4 participants),
// the conversion 0.165 -> 0.141 ms, the speed pass 1.140 -> 1.158, the
// pictures 5.62 -> 5.62; the drawing, the colour pass and the blur write
// pixels among others' and over them, where streaming cannot go; left out.
// Tried, each trial's rows kept by one thread through every pass (the
// picture's rows the same participant draws, the post pass's grid and
// colour runs and the speed pass's runs by its place in the pool, a
// participant with none of its own left taking the others' from the back),
// quiet and busy at 4, paired medians of the trial over main's (faster in):
//   the drawing's parts dealt in stretches of rows, a quarter of the
//     picture each: 10 pairs 1.02 (4 of 10), 1.05 (4); post 0.98, speed
//     0.97, conversion 0.93, but the drawing 1.18 (faster in none)
//   the same with the stretches cut by the parts' times in the picture
//     before, so each participant's own parts cost alike: 8 pairs 1.01 (2
//     of 8), 0.99 (6); the drawing 1.15 (faster in none), post 0.95, speed
//     0.97, conversion 0.89
//   the drawing as main's, the post and speed passes' runs by thread: 8
//     pairs 1.00 (4 of 8), 1.01 (4); every stage within 2 %
//   the drawing as main's, each of the post pass's colour runs and the
//     speed pass's runs taken first by the participant that drew its first
//     row in this picture (the colour and the copy read those rows): two
//     sets, 8 pairs 0.98 (5 of 8), 1.04 (3) and 11 pairs 1.00 (5 of 11),
//     0.99 (6); the speed pass 0.96 and 0.97, the post pass 0.99 and 1.01
// The rows kept with their thread give the later passes 2-5 %, the
// pictures no more than the machine's swings; the drawing cut in stretches
// loses more than that; left out.
// The prep, timed by pieces on the caller at 4 participants: the vertex
// lookups 0.04-0.05 ms a picture, then, on the 67 of 144 pictures that
// slide, the motion map 0.11-0.16 and the motion grid 0.08-0.09, and the
// slide itself about 0.09; the grid's fill looking only at the cells next
// to those just filled (the same sums) took the grid 0.075 and 0.091 ->
// 0.066 and 0.078 ms at 1 participant: its time is the vertices' lookups,
// not the fill; left out. The serial work before and between the jobs
// besides the prep is 0.06 ms a picture.
// With two processors taken, three participants (three processes of three
// rounds, counts 1, 3 and 4, BENCH_IB_BUSY=2) run at 0.79, 0.83 and 0.76 of
// the quiet speed at 4, four at 0.73, 0.73 and 0.74; three participants
// quiet run at 0.79-0.81 of four. What three processors can give the job
// is below 0.85 of its quiet speed at 4, whatever the count.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_parts.h"
#include "core/machine.h"
#include "devices/disc.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "graphics/pool.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "shell/overlay.h"
#include "tests/course_machine.h"

namespace {

const char *build_dir;
int fields = 150;
int split = 1;
// A ceiling process: told when it is ready (warmed up) and when to start
// through its standard output and input.
int child;

// FNV-1a over every picture of a run, its size included.
struct Sum {
  u64 h = 1469598103934665603ull;
  void add(u32 w) {
    h ^= w;
    h *= 1099511628211ull;
  }
  void pic(void) {
    add((u32)grab_fb_w);
    add((u32)grab_fb_h);
    for (size_t i = 0, n = (size_t)grab_fb_w * grab_fb_h; i < n; i++) add(grab_fb[i]);
  }
};

enum { S_PREP, S_BACK, S_PLANES, S_DRAW, S_SNOW, S_CONV, S_POST, S_SPEED, S_WAIT, S_N };
const char *const STAGE[S_N] = {"prep", "back", "plane", "draw", "snow", "conv", "post", "speed", "wait"};

struct Result {
  double mean, p99, worst;
  double stage[S_N];
  u64 sum;
  int pictures, slid, live;
  std::vector<double> ms;  // every picture's wall time, in order
};

double at_share(std::vector<double> v, double share) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, (size_t)(share * v.size()))];
}

bool boot(int scale, int fx) {
  if (!bench_course(build_dir, scale)) return false;
  // The speed pass runs where the overlay is recognised: the course writes
  // the signature of the shell test disc's race file.
  std::string disc = std::string(build_dir) + "/tests/discs/shell_boot/shell_boot.iso";
  if (cd_open(disc.c_str()) != 1) {
    printf("disque : %s absent\n", disc.c_str());
    return false;
  }
  ovl_init = 0;
  gpu_interp = 1;
  gpu_interp_display = 1;
  fx_snow = fx_light = fx_speed = fx;
  vit_gte_on = fx;
  return true;
}

void perf_reset(void) {
  memset(gpu_perf, 0, sizeof gpu_perf);
  memset(gpu_stage, 0, sizeof gpu_stage);
  pool_wait_ms = 0;
}

// Runs of 300 pictures, one for each participant count of `counts` (n of
// them), into out[0..n-1]. Mixed, every picture is made once by each count
// in turn (the first one rotating), so the counts share every moment of the
// machine's load and their ratios come from the same pictures.
void run(int scale, int fx, const int *counts, int n, int mixed, Result *out) {
  for (int c = 0; c < n; c++) out[c] = Result{};
  pool_fix_participants(counts[0]);
  if (!boot(scale, fx)) return;
  for (int i = 0; i < 24; i++) {
    frame_run();
    grab_at(zel_mach->vblank_count - 0.5, -1);
    grab_at(zel_mach->vblank_count, -1);
  }
  if (child) {
    char c = 'r';
    if (write(1, &c, 1) != 1 || read(0, &c, 1) != 1) return;
  }
  std::vector<Sum> sum(n);
  std::vector<std::vector<double>> ms(n);
  // Each count's share of the stage totals.
  std::vector<std::vector<double>> perf(n, std::vector<double>(8 + GS_N + 1));
  auto totals = [](std::vector<double> &t, double sign) {
    for (int i = 0; i < 8; i++) t[i] += sign * gpu_perf[i];
    for (int i = 0; i < GS_N; i++) t[8 + i] += sign * gpu_stage[i];
    t[8 + GS_N] += sign * pool_wait_ms;
  };
  gpu_perf_on = pool_timing = split;
  perf_reset();
  int pic = 0;
  for (int f = 0; f < fields; f++) {
    frame_run();
    for (double back : {0.5, 0.0}) {
      for (int j = 0; j < (mixed ? n : 1); j++) {
        int c = mixed ? (j + pic) % n : 0;
        if (mixed) pool_fix_participants(counts[c]);
        totals(perf[c], -1);
        double t0 = wall_ms();
        grab_at(zel_mach->vblank_count - back, -1);
        ms[c].push_back(wall_ms() - t0);
        totals(perf[c], 1);
        out[c].slid += interp_back > 0;
        out[c].live += gpu_interp_display == 0;
        sum[c].pic();
      }
      pic++;
    }
  }
  gpu_perf_on = pool_timing = 0;
  for (int c = 0; c < (mixed ? n : 1); c++) {
    Result &r = out[c];
    const std::vector<double> &t = perf[c];
    const double *gp = t.data(), *gs = t.data() + 8;
    r.pictures = (int)ms[c].size();
    double m = r.pictures;
    for (double v : ms[c]) r.mean += v / m;
    r.p99 = at_share(ms[c], 0.99);
    r.worst = *std::max_element(ms[c].begin(), ms[c].end());
    r.ms = ms[c];
    // gp[5] holds the whole draw job of the in-between copy, with what
    // its parts do besides drawing (background, planes, snow).
    r.stage[S_PREP] = gp[2] / m;
    r.stage[S_BACK] = (gp[3] + gs[GS_BACK]) / m;
    r.stage[S_PLANES] = gs[GS_PLANES] / m;
    r.stage[S_SNOW] = gs[GS_SNOW] / m;
    r.stage[S_DRAW] = (gp[5] - gs[GS_BACK] - gs[GS_AFTER]) / m - r.stage[S_PLANES] - r.stage[S_SNOW];
    r.stage[S_CONV] = gs[GS_CONV] / m;
    r.stage[S_POST] = gs[GS_POST] / m;
    r.stage[S_SPEED] = gs[GS_SPEED] / m;
    r.stage[S_WAIT] = t[8 + GS_N] / m;
    r.sum = sum[c].h;
  }
}

// Short runs of each count taking turns, many times over, keep every count
// in its steady state, as a game's fixed count is, while their ratios still
// come from one stretch of the machine's load: every count's pictures
// pooled, and the range of the rounds' own ratios to the first count.
void pooled_summary(int s, int fx, const int *counts, int n, const std::vector<std::vector<double>> &pooled,
                    const std::vector<std::vector<double>> &means) {
  const int rounds = (int)means[0].size();
  printf("  x%d %s, %d rounds pooled (mean / p99 / worst ms, worst and p99 over the mean; the first count's mean over this "
         "one's: pooled, and the rounds' range):\n",
         s, fx ? "on" : "off", rounds);
  double first = 0;
  for (int c = 0; c < n; c++) {
    const std::vector<double> &v = pooled[c];
    if (v.empty()) return;
    double mean = 0;
    for (double x : v) mean += x / (double)v.size();
    const double p99 = at_share(v, 0.99), worst = *std::max_element(v.begin(), v.end());
    if (c == 0) first = mean;
    double lo = 1e30, hi = 0;
    for (int r = 0; r < rounds; r++) {
      const double q = means[0][r] / means[c][r];
      lo = std::min(lo, q);
      hi = std::max(hi, q);
    }
    printf("    %2d participants  %7.2f / %7.2f / %7.2f  worst %.2f p99 %.2f  %.2fx (%.2f-%.2f)\n", counts[c], mean, p99,
           worst, worst / mean, p99 / mean, first / mean, lo, hi);
  }
}

// The processors this process may run on, in order.
std::vector<int> our_cpus(void) {
  std::vector<int> v;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int c = 0; c < CPU_SETSIZE; c++)
      if (CPU_ISSET(c, &set)) v.push_back(c);
  return v;
}

// K spinning processes, each held to one of the last K processors of ours.
std::vector<pid_t> spin_start(int k) {
  std::vector<pid_t> pids;
  const std::vector<int> cpus = our_cpus();
  for (int j = 0; j < k && j < (int)cpus.size(); j++) {
    const int cpu = cpus[cpus.size() - 1 - j];
    const pid_t pid = fork();
    if (pid == 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      sched_setaffinity(0, sizeof one, &one);
      volatile unsigned x = 0;
      for (;;) x = x + 1;
    }
    if (pid > 0) pids.push_back(pid);
  }
  return pids;
}

void spin_stop(std::vector<pid_t> &pids) {
  for (pid_t p : pids) kill(p, SIGKILL);
  for (pid_t p : pids) waitpid(p, nullptr, 0);
  pids.clear();
}

// The ceiling: n processes of this program, each one run of scale s at 1
// participant, started together once all are warmed up. Their results go
// to out (n of them); false when one failed.
bool ceiling(int s, int fx, int n, Result *out) {
  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return false;
  self[len] = 0;
  std::string a_fields = std::to_string(fields), a_scale = std::to_string(s), a_fx = std::to_string(fx);
  char *args[] = {self, (char *)build_dir, (char *)a_fields.c_str(), (char *)a_scale.c_str(), (char *)"1",
                  (char *)a_fx.c_str(), nullptr};
  std::vector<std::string> env_s;
  for (char **e = environ; *e; e++)
    if (strncmp(*e, "BENCH_IB_", 9) != 0) env_s.push_back(*e);
  env_s.push_back("BENCH_IB_CHILD=1");
  env_s.push_back(split ? "BENCH_IB_SPLIT=1" : "BENCH_IB_SPLIT=0");
  std::vector<char *> env;
  for (std::string &e : env_s) env.push_back(&e[0]);
  env.push_back(nullptr);
  std::vector<pid_t> pids(n, -1);
  std::vector<int> to(n, -1), from(n, -1);
  bool ok = true;
  for (int i = 0; i < n && ok; i++) {
    int in[2], res[2];
    if (pipe(in) != 0) break;
    if (pipe(res) != 0) {
      close(in[0]), close(in[1]);
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(res[1], 1);
      for (int fd = 3; fd < 256; fd++) close(fd);
      execve(self, args, env.data());
      _exit(127);
    }
    close(in[0]);
    close(res[1]);
    to[i] = in[1];
    from[i] = res[0];
    pids[i] = pid;
    ok = pid > 0;
  }
  for (int i = 0; i < n; i++) {
    char c = 0;
    if (from[i] < 0 || read(from[i], &c, 1) != 1 || c != 'r') ok = false;
  }
  for (int i = 0; i < n; i++)
    if (to[i] >= 0 && (!ok || write(to[i], "g", 1) != 1)) ok = false;
  for (int i = 0; i < n; i++) {
    if (to[i] >= 0) close(to[i]);
    Result &r = out[i];
    r = Result{};
    FILE *f = from[i] >= 0 ? fdopen(from[i], "r") : nullptr;
    unsigned long long sum = 0;
    int got = f ? fscanf(f, " C %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %llx %d %d %d", &r.mean, &r.p99, &r.worst,
                         &r.stage[0], &r.stage[1], &r.stage[2], &r.stage[3], &r.stage[4], &r.stage[5], &r.stage[6],
                         &r.stage[7], &r.stage[8], &sum, &r.pictures, &r.slid, &r.live)
                    : 0;
    r.sum = sum;
    if (got != 16) ok = false;
    if (f) fclose(f);
    if (pids[i] > 0) waitpid(pids[i], nullptr, 0);
  }
  return ok;
}

// What a round gave one count: its run, the ceiling's runs and its busy run.
struct Rounds {
  std::vector<Result> quiet, busy;
  std::vector<std::vector<Result>> ceil;
};

void mean_stages(const std::vector<Result> &v, double *st) {
  for (int i = 0; i < S_N; i++) st[i] = 0;
  for (const Result &r : v)
    for (int i = 0; i < S_N; i++) st[i] += r.stage[i] / (double)v.size();
}

void pooled_of(const std::vector<Result> &v, double *mean, double *worst) {
  std::vector<double> all;
  for (const Result &r : v) all.insert(all.end(), r.ms.begin(), r.ms.end());
  *mean = 0;
  for (double x : all) *mean += x / (double)all.size();
  *worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
}

// The job against the ceiling and the busy runs against the quiet ones, per
// count. A ceiling's speed is the pictures its processes make together in a
// millisecond (the sum of 1 / mean); the job's share is its own 1 / mean
// over that, pooled (the rounds' mean speeds) and the rounds' range.
void ceiling_summary(int s, int fx, const int *counts, int n, const std::vector<Rounds> &rd) {
  double one = 0, w;
  for (int c = 0; c < n; c++)
    if (counts[c] == 1) pooled_of(rd[c].quiet, &one, &w);
  for (int c = 0; c < n; c++) {
    const Rounds &r = rd[c];
    const int N = counts[c];
    double mean, worst;
    pooled_of(r.quiet, &mean, &worst);
    if (!r.ceil.empty()) {
      double lo = 1e30, hi = 0, speed = 0, up_lo = 1e30, up_hi = 0;
      double cst[S_N] = {}, jst[S_N];
      std::vector<Result> kids;
      for (size_t k = 0; k < r.ceil.size(); k++) {
        double sp = 0;
        for (const Result &x : r.ceil[k]) sp += 1 / x.mean;
        speed += sp / (double)r.ceil.size();
        const double q = 1 / r.quiet[k].mean / sp;
        lo = std::min(lo, q), hi = std::max(hi, q);
        if (one > 0) up_lo = std::min(up_lo, sp * one), up_hi = std::max(up_hi, sp * one);
        kids.insert(kids.end(), r.ceil[k].begin(), r.ceil[k].end());
      }
      mean_stages(kids, cst);
      mean_stages(r.quiet, jst);
      printf("  x%d %s, %2d participants against %d independent 1-participant processes: job / ceiling %.2f (%.2f-%.2f)", s,
             fx ? "on" : "off", N, N, 1 / mean / speed, lo, hi);
      if (one > 0) printf(", ceiling %.2fx 1 participant (%.2f-%.2f), job %.2fx", speed * one, up_lo, up_hi, one / mean);
      printf("\n    stage ms, job / ceiling's share (share over job):");
      for (int i = 0; i < S_N - 1; i++)
        printf(" %s %.3f/%.3f (%.2f)", STAGE[i], jst[i], cst[i] / N, jst[i] > 0 ? cst[i] / N / jst[i] : 0);
      printf("\n");
    }
    if (!r.busy.empty()) {
      double bmean, bworst, lo = 1e30, hi = 0, bst[S_N];
      pooled_of(r.busy, &bmean, &bworst);
      for (size_t k = 0; k < r.busy.size(); k++) {
        const double q = r.quiet[k].mean / r.busy[k].mean;
        lo = std::min(lo, q), hi = std::max(hi, q);
      }
      mean_stages(r.busy, bst);
      printf("  x%d %s, %2d participants busy: mean %.2f worst %.2f (%.2f the mean), busy speed / quiet speed %.2f "
             "(%.2f-%.2f); quiet worst %.2f the mean\n    busy stage ms:",
             s, fx ? "on" : "off", N, bmean, bworst, bworst / bmean, mean / bmean, lo, hi, worst / mean);
      for (int i = 0; i < S_N; i++) printf(" %s %.3f", STAGE[i], bst[i]);
      printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  build_dir = argc > 1 ? argv[1] : "build";
  if (argc > 2 && atoi(argv[2]) > 0) fields = atoi(argv[2]);
  int only = argc > 3 ? atoi(argv[3]) : 0;
  int counts[BENCH_PARTS_MAX];
  int ncounts = bench_parts(argc > 4 ? argv[4] : nullptr, counts);
  if (ncounts < 0) {
    fprintf(stderr, "participants : « %s » n'est pas un nombre de 1 à %d ni une liste (1,4,8) ; 0 : 1, 2 et 8\n", argv[4],
            BENCH_PARTS_MAX);
    return 2;
  }
  int rounds = 1;
  if (const char *e = getenv("BENCH_IB_ROUNDS")) rounds = std::max(1, atoi(e));
  int only_fx = argc > 5 ? atoi(argv[5]) : -1;
  if (const char *e = getenv("BENCH_IB_SPLIT")) split = atoi(e) != 0;
  int mixed = 0;
  if (const char *e = getenv("BENCH_IB_MIX")) mixed = atoi(e) != 0 && ncounts > 1;
  int ceil_on = 0, busy = 0;
  if (const char *e = getenv("BENCH_IB_CEIL")) ceil_on = atoi(e) != 0 && !mixed;
  if (const char *e = getenv("BENCH_IB_BUSY")) busy = mixed ? 0 : std::max(0, atoi(e));
  setvbuf(stdout, nullptr, _IOLBF, 0);
  pool_threads_start();
  if (getenv("BENCH_IB_CHILD")) {
    // One ceiling process: its run's figures on one line for the bench that
    // started it.
    child = 1;
    int one = 1;
    static Result r;
    if (!only || only_fx < 0) return 2;
    run(only, only_fx, &one, 1, 0, &r);
    if (!r.pictures) return 1;
    printf("C %.6f %.6f %.6f", r.mean, r.p99, r.worst);
    for (double v : r.stage) printf(" %.6f", v);
    printf(" %016llx %d %d %d\n", (unsigned long long)r.sum, r.pictures, r.slid, r.live);
    return 0;
  }
  if (busy) {
    std::vector<int> cpus = our_cpus();
    printf("busy rounds: %d spinning processes on processor", busy);
    for (int j = 0; j < busy && j < (int)cpus.size(); j++) printf(" %d", cpus[cpus.size() - 1 - j]);
    printf(" of the %d the bench may run on\n", (int)cpus.size());
  }
  printf("in-between pictures, snow course, ms per picture (%d pictures a run)\n", 2 * fields);
  printf("  %-5s %-3s %-5s %7s %7s %7s  |", "scale", "fx", "parts", "mean", "p99", "worst");
  for (const char *s : STAGE) printf(" %5s", s);
  printf("  %-16s  slid\n", "pictures");
  int bad = 0;
  for (int s : {2, 3, 4})
    for (int fx : {0, 1}) {
      if ((only && s != only) || (only_fx >= 0 && fx != only_fx)) continue;
      u64 ref = 0;
      int have = 0;
      // Per count of the list, over the rounds: every picture, and each
      // round's mean.
      std::vector<std::vector<double>> pooled(ncounts), means(ncounts);
      std::vector<Rounds> rd(ncounts);
      auto line = [&](const Result &r, const char *label) {
        printf("  x%-4d %-3s %-5s %7.2f %7.2f %7.2f  |", s, fx ? "on" : "off", label, r.mean, r.p99, r.worst);
        for (double v : r.stage) printf(" %5.2f", v);
        printf("  %016llx  %d/%d%s\n", (unsigned long long)r.sum, r.slid, r.pictures, r.live ? " (live pictures)" : "");
      };
      // A plain run's pictures, the same for every count, busy or not, and
      // for the ceiling's processes.
      auto check = [&](const Result &r, const char *label) {
        if (have && r.sum != ref) {
          printf("  x%d %s : %s gives other pictures\n", s, fx ? "on" : "off", label);
          bad = 1;
        }
        ref = r.sum;
        have = 1;
      };
      for (int k = 0; k < rounds * ncounts; k++) {
        int parts = counts[k % ncounts];
        // A mixed run makes the pictures of every count at once.
        static Result got[BENCH_PARTS_MAX];
        if (!mixed) run(s, fx, &parts, 1, 0, got);
        else if (k % ncounts == 0) run(s, fx, counts, ncounts, 1, got);
        const Result &r = got[mixed ? k % ncounts : 0];
        if (!r.pictures) return 0;
        const std::string label = std::to_string(parts);
        line(r, label.c_str());
        // A picture made again does not find the passes' state as the first
        // one left it, so mixed runs have checksums of their own (the same
        // from run to run): the plain runs' are the proof.
        if (!mixed) check(r, (label + " participants").c_str());
        pooled[k % ncounts].insert(pooled[k % ncounts].end(), r.ms.begin(), r.ms.end());
        means[k % ncounts].push_back(r.mean);
        Rounds &me = rd[k % ncounts];
        if (ceil_on || busy) me.quiet.push_back(r);
        if (ceil_on && parts > 1) {
          static Result kids[BENCH_PARTS_MAX];
          if (!ceiling(s, fx, parts, kids)) {
            printf("  x%d %s : the ceiling's processes failed\n", s, fx ? "on" : "off");
            return 1;
          }
          Result avg{};
          for (int i = 0; i < parts; i++) {
            avg.mean += kids[i].mean / parts, avg.p99 += kids[i].p99 / parts, avg.worst += kids[i].worst / parts;
            for (int j = 0; j < S_N; j++) avg.stage[j] += kids[i].stage[j] / parts;
            check(kids[i], "a ceiling process");
          }
          avg.sum = kids[0].sum, avg.pictures = kids[0].pictures, avg.slid = kids[0].slid, avg.live = kids[0].live;
          const std::string l = "1x" + label;
          line(avg, l.c_str());
          me.ceil.emplace_back(kids, kids + parts);
        }
        if (busy) {
          std::vector<pid_t> spin = spin_start(busy);
          run(s, fx, &parts, 1, 0, got);
          spin_stop(spin);
          if (!got[0].pictures) return 0;
          const std::string l = label + "b";
          line(got[0], l.c_str());
          check(got[0], (label + " participants busy").c_str());
          me.busy.push_back(got[0]);
        }
      }
      if (rounds > 1) pooled_summary(s, fx, counts, ncounts, pooled, means);
      if (ceil_on || busy) ceiling_summary(s, fx, counts, ncounts, rd);
    }
  pool_fix_participants(0);
  gpu_set_scale(1);
  return bad;
}
