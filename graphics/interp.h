// Frame records and in-between pictures: every primitive of the last
// finished frames kept with the identity of its 3-D vertices and a snapshot of
// VRAM, so that the last frame can be drawn again with its vertices slid back
// along their motion since the frame before, or re-rendered for the settings
// preview with one setting forced.
#pragma once
#include "graphics/gpu.h"

// One vertex of a record's vertex table, position relative to the record's
// display start in 1/256 pixel. It counts only while gen equals the table's.
struct TagEntry {
  u32 tag;
  u32 gen;
  i32 x, y;
  f32 depth;
};

struct FrameRecord {
  GpuPrim *prims;  // the frame's primitives in submission order
  i32 count, cap;
  i32 valid;         // 1 while the frame can be drawn again from the record
  i32 org_x, org_y;  // display start the closing flip set
  u32 vblank;        // vertical-blank count at that flip
  TagEntry *vtab;    // one slot per vertex identity, made at the first close
  i32 gen;
  u16 *vram;  // native VRAM at the close
};

// One entry of the motion map: a drawn vertex position (1/256 pixel, VRAM
// coordinates) and its motion since the previous frame.
struct MotionEntry {
  i32 x, y;
  u32 gen;
  double dx, dy, dz;
};

extern FrameRecord interp_recs[3];
extern int interp_last, interp_prev;  // last record closed; the one before (-1 none)

// The in-between picture buffer, (1024 s) x (512 s) for s = iv_scale.
extern u16 *gpu_ivram;
extern int interp_scale;
// Primitives drawn into the last in-between or re-rendered picture, and its
// back weight (0: the last frame exactly).
extern GpuPrim *interp_list;
extern int interp_list_n;
extern double interp_back;
// Re-render state of the settings preview: mode bits (0 outside), count.
extern int interp_rr_mode, interp_rr_n;

// 0: no picture can be made from the records; 1: an in-between picture can
// be made (*field = vertical-blank count of the last record, *period = the
// fields between the last two, 1..4); 2: only the last frame can be drawn
// again (*field set, *period = 1).
int gpu_interp_info(u32 *field, u32 *period);
// Draw into gpu_ivram the picture at time t between the previous record
// (t = 0) and the last one (t = 1). *x, *y receive the last record's display
// start. 1 on success, 0 when nothing was drawn.
int gpu_interp_render(double t, int *x, int *y);
// Draw the last record again at scale (clamped to 1..4) with the mode bits
// (1 sub-pixel off, 2 sub-pixel on, 4 perspective off, 8 perspective on,
// 16 powder snow off), and measure the primitives of class cls into box
// (x0, y0, x1, y1 relative to *x, *y). Result 0, or 1 | 2 when the class was
// found | 4 when the picture slid.
int gpu_rerender(int scale, int mode, int cls, double t, int *x, int *y, int box[4]);

// Hooks of the GPU, each only while recording (gpu_interp or gpu_record):
// a submitted primitive; a VRAM load or copy writing the rectangle; the flip
// (close with the new display start, then rotate once the batch is handled).
void interp_rec_append(const GpuPrim *p);
void interp_rec_vram_write(int x, int y, int w, int h);
void interp_rec_close(int org_x, int org_y);
void interp_rec_rotate(void);
// A quick-save load: no record of the frames before it counts.
void interp_rec_forget(void);

// The background job: runs of rows handed out to whichever participant asks.
void interp_bg_part(int part, int nparts);
