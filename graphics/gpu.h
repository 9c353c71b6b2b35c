// GPU: command ports GP0/GP1, status, VRAM transfers, display registers,
// the primitive records every drawing command turns into, and the rasteriser.
#pragma once
#include "core/state.h"
#include "core/types.h"

typedef int32_t i32;
typedef int64_t i64;

// One vertex of a primitive. Positions xs/ys/xp/yp are in 1/256 pixel.
struct GpuVertex {
  i32 x, y;
  i32 r, g, b;
  i32 u, v;
  i32 xs, ys;  // drawn position (what the rasteriser uses)
  i32 xp, yp;  // precise position (equal to xs/ys unless a projection matched)
  f32 depth;   // view depth, >= 1 for a three-dimensional vertex, else 0
  u32 tag;     // identity for in-between frames, 0 = none
  f32 view_x, view_y, view_z;
  f32 src_x, src_y, src_z;
  i32 precise;
};

enum { PRIM_TRI = 0, PRIM_RECT = 1, PRIM_FILL = 2 };

// One decoded primitive, self-contained so it can be drawn again later by any
// thread with the same result. Plain data: copied by value into every queue.
struct GpuPrim {
  i32 kind;
  i32 tp_x, tp_y, tp_depth;
  i32 pclut_x, pclut_y;
  i32 tw_mx, tw_ox, tw_my, tw_oy;
  i32 smode;
  i32 mask_set, mask_check;
  i32 pdx1, pdy1, pdx2, pdy2;
  GpuVertex v[3];
  i32 bias[3];
  i32 gouraud, textured, rawtex, semi, dithered, persp;
  i32 box_x0, box_y0, box_x1, box_y1;
  i32 w, h;
  i32 hflip, vflip;
  u16 fill;
  // Annotations of the higher-resolution copy; zero from the builders.
  i32 hd_first, hd_col, hd_row, hd_cols, hd_rows;
  const u16 *img;
  i32 img_u, img_v, img_w, img_h, img_scale;
  i32 sky;
  i32 cls;
};

// One entry of the 2-D primitive list written by the graphics dump.
struct Dump2dEntry {
  i32 x, y, w, h;
  i32 page_x, page_y, page_depth;
  i32 clut_x, clut_y;
  i32 umin, vmin, umax, vmax;
  i32 kind;  // 0 triangle, 1 rectangle, 3 three-dimensional triangle
  i32 semi, raw;
  i32 r, g, b;
};
static_assert(sizeof(Dump2dEntry) == 76, "dump entry is 19 words");

// The GPU registers. Shared by the GPU modules (core, command decoder,
// primitive set-up); nothing outside graphics/ should touch them.
struct GpuState {
  i32 stat_;
  i32 tex_x, tex_y, tex_depth, semi_mode, dither, draw_display, tex_disable;
  i32 flip_x, flip_y;
  i32 tw_mask_x, tw_mask_y, tw_off_x, tw_off_y;
  i32 da_x1, da_y1, da_x2, da_y2;
  i32 off_x, off_y;
  i32 set_mask, check_mask;
  i32 disp_x, disp_y;
  i32 h1, h2, v1, v2;
  i32 disp_mode, disp_off;
  i32 dma_dir, irq;
  u32 cmd[16];
  i32 ncmd, need;
  i32 poly_line;
  i32 load_active, load_x, load_y, load_w, load_h, load_i;
  i32 store_active, store_x, store_y, store_w, store_h, store_i;
  u32 read_latch;
  i32 pg_x, pg_y, pg_depth;
  i32 clut_x, clut_y;
};
extern GpuState gpu_regs;

enum { VRAM_W = 1024, VRAM_H = 512 };

extern u16 *gpu_vram;       // native VRAM, 1024 x 512, RGB555 + mask bit
extern const u16 *gpu_tex_src;  // VRAM texels are read from (native, or a snapshot)
extern u32 gpu_flips;       // display-start changes: the graphics frame count
extern int gpu_d2on;        // 0 no dump list, 1 textured 2-D, 2 also 3-D triangles

// Switches set by the host shell.
extern int gpu_subpixel, gpu_perspective, gpu_interp, gpu_record;
extern int gpu_interp_display;

// Higher-resolution copy and its batch queue. At x1 there is no copy.
extern int gpu_scale;
extern u16 *gpu_hvram;
extern GpuPrim *hv_batch;
extern int hv_nbatch, hv_stale;
enum { BATCH_N = 8192 };

// 2-D dump lists: d2c is the one being filled, the other holds the last frame.
enum { D2_MAX = 16384 };
extern Dump2dEntry gpu_d2[2][D2_MAX];
extern int gpu_d2n[2];
extern int gpu_d2c;

// Ports and lifecycle.
void gpu_reset(void);
u32 gpu_stat(void);
void gpu_gp0(u32 word);
void gpu_gp1(u32 word);
u32 gpu_read(void);
void gpu_dma(u32 madr, u32 bcr, u32 chcr);
void gpu_vblank(void);
void gpu_state(StateFn fn, int loading);
void gpu_display_rect(int *x, int *y, int *w, int *h, int *is24);
void gpu_draw_offset(int *x, int *y);
int gpu_dump2d(const char *path);

// Draw the queued primitives into the higher-resolution copy now.
void gpu_flush(void);
void gpu_render_list(GpuPrim *list, int n, u16 *target);

// Command decoder: a complete drawing command in the FIFO, or one word of a
// poly-line while one is being received.
void gpu_draw_cmd(void);
void gpu_polyline_word(u32 w);
void gpu_polyline_restart(void);
struct PreciseCandidate;
extern int (*gpu_precise_src)(u32 word, PreciseCandidate out[8]);

// Primitive set-up and submission.
void prim_triangle(GpuVertex *a, GpuVertex *b, GpuVertex *c, int gouraud, int textured, int raw, int semi);
// Winding, pixel box and biases of a triangle record; 0 when it has no area.
int prim_tri_setup(GpuPrim *p);
// Powder-snow class of a triangle at x2 to x4; a snow triangle's model
// positions are made to agree with its view-space shape (fx_fix, under tag).
int gpu_snow_class(GpuPrim *p, u32 tag);
void prim_line_seg(GpuVertex *a, GpuVertex *b, int shaded, int semi);
void prim_submit(const GpuPrim *p);
void prim_regs(GpuPrim *p);

// The drawing's parts: at scale s, row Y belongs to part gpu_row_part(Y, s, n)
// of n, each part holding every n-th run of 8 native rows (8 s rows). A
// part's rows lie together, so a triangle meets few parts and the rows stay
// in the cache of the participant drawing them. What the drawing job does
// beside the drawing (the background, the planes' clear, the snow, the
// conversion) takes each part's rows by the same rule.
enum { PART_ROWS = 8 };
static inline int gpu_row_part(int y, int s, int nparts) { return nparts < 2 ? 0 : y / (PART_ROWS * s) % nparts; }

// Rasteriser: the rows of the part (gpu_row_part).
void raster_draw_prim(u16 *buf, int stride, int scale, const GpuPrim *p, int part, int nparts);
// A list drawn in several parts sets each triangle up once: raster_prepare
// takes the list (0 when there is no room for its set-ups, or nparts is not
// 1 to 32: draw_prim then) and notes the parts of nparts each record can
// reach. raster_draw_part draws a part's records, each as draw_prim would,
// a triangle from the set-up made by the first part that needed it;
// raster_draw_prepared draws one record. raster_prepare_part(k, n) makes the
// set-ups of the k-th of n runs of the list ahead, for parts that would
// rather not. All until raster_unprepare. The list, the surface planes and
// the switches the set-up reads stay as they are in between.
int raster_prepare(const GpuPrim *list, int n, int stride, int scale, int nparts);
void raster_prepare_part(int part, int nparts);
void raster_draw_prepared(u16 *buf, int i, int part, int nparts);
void raster_draw_part(u16 *buf, int part, int nparts);
void raster_unprepare(void);
// Test hook: nonzero draws every higher-resolution triangle that takes the
// per-pixel hooks through the one general span, for comparison.
extern int raster_plain_spans;
