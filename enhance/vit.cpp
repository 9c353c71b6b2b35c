// Speed effects, capture and analysis. The game never says where the camera
// is or how fast the rider goes: every perspective transform reports its
// matrix and vertex here, and at the first transform of the next frame the
// frame's captures give the camera's rotation (the rotation most vertices
// share), its displacement (the median motion of the world objects drawn
// with it), the rider (the nearest small-scale group) and its feet. The
// particles then move in the new camera's space.
#include "enhance/vit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hw.h"
#include "core/machine.h"

// Groups transformed vertices by matrix load and turns each finished frame of groups into motion
// and particles. vit_rtp opens a group when the registers changed or the flip count moved, then
// adds its vertex. The first group after a flip runs analyse over the groups still held, then
// empties the list. analyse fills one of two camera slots, compares it with the other, and on
// success runs take_motion before particles, which reads the speed state just written. All state
// is file-wide and unlocked apart from the tuning values, so captures and analysis must not run at
// the same time.
float vit_alpha = 1;
int vit_course;

// Indexed by the VT_ enumerators, so entries must stay in exactly that order. vt() reads them as
// relaxed atomics.
TuneEntry vit_T[VT_N] = {{"v0", 500},   {"v1", 2300}, {"nair", 800}, {"amin", 0.12f}, {"zfar", 1500},
                         {"tube", 700}, {"fr", 2.5f}, {"fa", 1},     {"sh", 1},        {"coc", 2.2f},
                         {"fall", 60},  {"sp", 1},    {"spr", 13},   {"spa", 0.65f},   {"land", 1},
                         {"lens", 1},   {"rb", 0.03f}, {"vig", 0.16f}, {"ls", 0.35f},  {"dbg", 0}};

VitState vit_st;
VitParticle vit_air[VIT_AIR], vit_spr[VIT_SPRAY];
LensDrop vit_drop[VIT_DROPS];
// Two slots used in turn: vit_cc names the latest analysed frame, the other one is overwritten
// next.
VitCamera vit_cams[2];
int vit_cc;

static VitGroup gr[VIT_GROUPS];
// gcur is the group now receiving vertices, -1 while none is open. Vertices arriving then are
// dropped.
static int ng, gcur = -1;
// Flip count the held groups belong to. A different gpu_flips means that frame is complete.
static u32 gflip;
static int air_init;
static u32 rs = 0x2545F491u;
static int vit_dbg = -2;  // -2 not read yet, -1 absent

// Xorshift generator: the state must never be zero, or it would stay zero. The top 24 bits times
// 2^-24 give a value from 0 up to but not including 1, each exact in a float.
static inline float rnd(void) {
  rs ^= rs << 13;
  rs ^= rs >> 17;
  rs ^= rs << 5;
  return (float)(rs >> 8) * (1.0f / 16777216.0f);
}

// The exchange lets one call through, so later calls cost only an atomic operation and leave the
// table alone.
void vit_tune(void) {
  static std::atomic<int> done;
  if (done.exchange(1)) return;
  if (const char *e = getenv("VIT_TUNE")) fx_tune_apply(vit_T, VT_N, e);
}

int vit_dbg_frame(void) {
  if (vit_dbg == -2) {
    const char *e = getenv("VIT_DBG");
    vit_dbg = e ? atoi(e) : -1;
  }
  return vit_dbg;
}

void vit_reset(void) {
  // The seed is restored along with the rest so that equal input gives equal particles after a
  // reset.
  memset(gr, 0, sizeof gr);
  ng = 0;
  gcur = -1;
  // Taking the current count keeps the next group from analysing a capture that was just cleared.
  gflip = gpu_flips;
  air_init = 0;
  rs = 0x2545F491u;
  memset(&vit_st, 0, sizeof vit_st);
  // Up is -y until a camera is found. The capture needs a usable up vector at once to pick each
  // group's lowest vertex.
  vit_st.upv[1] = -1;
  memset(vit_air, 0, sizeof vit_air);
  memset(vit_spr, 0, sizeof vit_spr);
  memset(vit_drop, 0, sizeof vit_drop);
  memset(vit_cams, 0, sizeof vit_cams);
  vit_cc = 0;
  vit_gte_dirty = 1;
}

// ---- small vector helpers ----------------------------------------------------

static inline void mv3(const f32 m[9], const f32 v[3], f32 o[3]) {
  f32 a = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
  f32 b = m[3] * v[0] + m[4] * v[1] + m[5] * v[2];
  f32 c = m[6] * v[0] + m[7] * v[1] + m[8] * v[2];
  o[0] = a;
  o[1] = b;
  o[2] = c;
}
// Writes o while still reading a and b, so o must be a separate array.
static inline void mm3(const f32 a[9], const f32 b[9], f32 o[9]) {
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) o[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}
static inline f32 dot3(const f32 *a, const f32 *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
static inline f32 len3(const f32 *a) { return sqrtf(dot3(a, a)); }
static inline void norm3(f32 *a) {
  f32 l = len3(a);
  // A vector of nearly no length is left as it is instead of being divided by zero.
  if (l > 1e-12f)
    for (int i = 0; i < 3; i++) a[i] /= l;
}
static inline void cross3(const f32 *a, const f32 *b, f32 *o) {
  f32 x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  o[0] = x;
  o[1] = y;
  o[2] = z;
}
// Smooth step clamped to 0..1, flat at both ends: S(0.5) = (3 - 1) * 0.25 = 0.5. Callers pass
// (value - start) / width to ramp an effect in.
static inline float S(float t) {
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return (3 - 2 * t) * t * t;
}
static inline float det3(const f32 m[9]) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}
// Compares two rotations with their scales divided out, each element within 0.01. Both scales must
// be non-zero; callers test them against 0.3 first.
static int close_rot(const f32 *a, float sa, const f32 *b, float sb) {
  for (int i = 0; i < 9; i++)
    if (fabsf(a[i] / sa - b[i] / sb) > 0.01f) return 0;
  return 1;
}

// ---- capture -----------------------------------------------------------------

static void analyse(void);

void vit_gte_group(const s16 rot[9], const i32 trans[3], i32 ofx, i32 ofy, u16 h) {
  vit_gte_dirty = 0;
  // Must come before the new group is stored: analyse reads the old groups, and the slot about to
  // be filled may hold one of them.
  if (gpu_flips != gflip) {
    analyse();
    gflip = gpu_flips;
    ng = 0;
  }
  // With the table full, vertices are ignored until the next group is requested, rather than being
  // added to the wrong one.
  if (ng >= VIT_GROUPS) {
    gcur = -1;
    return;
  }
  gcur = ng++;
  VitGroup &g = gr[gcur];
  // Matrix elements are fixed point with 12 fraction bits, so 4096 is 1.0. The offsets below have
  // 16.
  for (int i = 0; i < 9; i++) g.rot[i] = rot[i] / 4096.0f;
  for (int i = 0; i < 3; i++) {
    g.trans[i] = (f32)trans[i];
    g.sum[i] = 0;
    // Inverted bounds, so the first vertex replaces both.
    g.min[i] = 1e30f;
    g.max[i] = -1e30f;
    g.low_v[i] = 0;
  }
  g.ofx = ofx / 65536.0f;
  g.ofy = ofy / 65536.0f;
  g.h = h;
  g.n = 0;
  g.low = 1e30f;
  g.sx_min = g.sy_min = g.sx_max = g.sy_max = 0;
}

void vit_gte_vertex(double x, double y, double z, i32 sx, i32 sy) {
  if (gcur < 0) return;
  VitGroup &g = gr[gcur];
  f32 v[3] = {(f32)x, (f32)y, (f32)z};
  // The screen box has no inverted start value, so the first vertex sets it.
  if (g.n == 0) {
    g.sx_min = g.sx_max = sx;
    g.sy_min = g.sy_max = sy;
  } else {
    g.sx_min = std::min(g.sx_min, sx);
    g.sx_max = std::max(g.sx_max, sx);
    g.sy_min = std::min(g.sy_min, sy);
    g.sy_max = std::max(g.sy_max, sy);
  }
  g.n++;
  for (int i = 0; i < 3; i++) {
    g.sum[i] += v[i];
    g.min[i] = std::min(g.min[i], v[i]);
    g.max[i] = std::max(g.max[i], v[i]);
  }
  // Height along the up vector of the last motion analysis, since this frame's own camera is not
  // known yet. The smallest value marks the vertex that may become the rider's feet.
  f32 up = dot3(vit_st.upv, v);
  if (up < g.low) {
    g.low = up;
    memcpy(g.low_v, v, sizeof v);
  }
}

void vit_rtp(const u32 *cr, double x, double y, double z, i32 sx, i32 sy) {
  // The flip test matters even when the registers are unchanged: without it a new frame's vertices
  // would join the old frame's last group.
  if (vit_gte_dirty || gpu_flips != gflip) {
    // Each control word packs two signed 16-bit elements, low half first. The ninth sits alone in
    // word 4.
    s16 rot[9] = {(s16)cr[0], (s16)(cr[0] >> 16), (s16)cr[1], (s16)(cr[1] >> 16), (s16)cr[2],
                  (s16)(cr[2] >> 16), (s16)cr[3], (s16)(cr[3] >> 16), (s16)cr[4]};
    i32 t[3] = {(i32)cr[5], (i32)cr[6], (i32)cr[7]};
    vit_gte_group(rot, t, (i32)cr[24], (i32)cr[25], (u16)cr[26]);
  }
  vit_gte_vertex(x, y, z, sx, sy);
}

void vit_gte_projected(const u32 *cr, int n, const double *x, const double *y, const double *z, const s32 *sx,
                       const s32 *sy) {
  for (int i = 0; i < n; i++) vit_rtp(cr, x[i], y[i], z[i], sx[i], sy[i]);
}

// ---- particles ---------------------------------------------------------------

static void air_spawn(VitParticle *p, int far) {
  float zfar = vt(VT_ZFAR), tube = vt(VT_TUBE);
  p->pos[2] = far ? zfar - 0.1f * (zfar - 20) * rnd() : 20 + (zfar - 20) * rnd();
  p->pos[0] = tube * (2 * rnd() - 1);
  p->pos[1] = 0.7f * tube * (2 * rnd() - 1);
  memcpy(p->prev, p->pos, sizeof p->pos);
  for (float &v : p->vel) v = 30 * (2 * rnd() - 1);
  // Respawned far flakes start at age 0, those of a full refill at 1.
  p->age = far ? 0 : 1;
  p->life = 1e9f;
  // Cubing favours small flakes: a draw of 0.5 gives 1.3 * 0.125 + 0.35 = 0.51 before the tuning
  // factor, against nearly 1.65 at the top.
  float r = rnd();
  p->size = (1.3f * r * r * r + 0.35f) * vt(VT_FR);
  p->brightness = 0.45f * rnd() + 0.55f;
  p->active = 1;
}

void vit_drop_add(float x, float y, float strength) {
  int active = 0, slot = -1;
  for (int i = 0; i < VIT_DROPS; i++) {
    if (vit_drop[i].active) active++;
    else if (slot < 0) slot = i;
  }
  // No more than four drops live at once, although the array has more slots.
  if (active >= 4 || slot < 0) return;
  LensDrop &d = vit_drop[slot];
  d.x = x;
  d.y = y;
  d.size = (0.6f * strength + 0.7f) * (0.012f + 0.022f * rnd());
  d.age = 0;
  d.life = 0.5f + 0.7f * rnd();
  for (float &p : d.ph) p = 6.2831853f * rnd();
  d.active = 1;
}

static void spray_emit(int count, float out_speed, float spread, float up_speed, float side, int burst) {
  for (int c = 0; c < count; c++) {
    VitParticle *p = nullptr;
    // Eight random probes for a free slot bound the cost when the pool is crowded. If all fail,
    // the rest of the request is given up.
    for (int t = 0; t < 8 && !p; t++) {
      int i = (int)(rnd() * (float)VIT_SPRAY);
      if (i >= VIT_SPRAY) i = VIT_SPRAY - 1;
      if (!vit_spr[i].active) p = &vit_spr[i];
    }
    if (!p) return;
    float m = rnd();
    // Starts on a line across the direction of travel, up to 55 to either side of the feet and 6
    // above them.
    for (int j = 0; j < 3; j++) p->pos[j] = vit_st.feet[j] + 55 * (2 * m - 1) * vit_st.lat[j] + 6 * vit_st.up2[j];
    memcpy(p->prev, p->pos, sizeof p->pos);
    float th = 6.2831853f * rnd(), f[3];
    // lat is up2 x fwd, so this product points backwards along the travel. With lat it spans the
    // plane in which a burst spreads.
    cross3(vit_st.up2, vit_st.lat, f);
    if (burst) {
      float a = 0.4f + 0.6f * rnd(), b = 0.3f + 0.7f * rnd();
      float c0 = cosf(th), s0 = sinf(th);
      for (int j = 0; j < 3; j++)
        p->vel[j] = 0.6f * vit_st.v[j] + a * (vit_st.lat[j] * c0 + f[j] * s0) * out_speed + b * vit_st.up2[j] * up_speed;
    } else {
      // A trail keeps 0.55 to 0.85 of the camera's velocity and is thrown sideways by side, give
      // or take spread.
      float a = 0.55f + 0.3f * rnd(), sp = side + spread * (2 * rnd() - 1), b = 0.3f + 0.7f * rnd();
      float e = 0.5f * spread * (2 * rnd() - 1);
      for (int j = 0; j < 3; j++) p->vel[j] = a * vit_st.v[j] + sp * vit_st.lat[j] + b * vit_st.up2[j] * up_speed + e;
    }
    p->age = 0;
    p->life = 0.55f + 0.8f * rnd();
    p->size = (0.6f + 0.8f * rnd()) * vt(VT_SPR);
    p->brightness = 0.5f + 0.5f * rnd();
    p->active = 1;
  }
}

static void particles(const f32 Rrel[9], const f32 d[3], const f32 rot[9]) {
  float dt = vit_st.dt, zfar = vt(VT_ZFAR), tube = vt(VT_TUBE), fall = vt(VT_FALL), lens = vt(VT_LENS);
  f32 wind[3], w0[3] = {40, 0, 15};
  // The wind is fixed in the world, so it is turned into the new camera's axes each time.
  mv3(rot, w0, wind);
  int nair = std::min((int)vt(VT_NAIR), (int)VIT_AIR);
  for (int i = 0; i < nair; i++) {
    VitParticle &p = vit_air[i];
    // After a cut the old positions mean nothing in the new view, so the whole tube is refilled.
    if (vit_st.cut) {
      air_spawn(&p, 0);
      continue;
    }
    f32 np[3], rv[3];
    // Velocities are relative to the world. The flake moves in the old camera's axes, is turned
    // into the new ones by Rrel, then loses the camera's own displacement d.
    for (int j = 0; j < 3; j++) np[j] = p.pos[j] + p.vel[j] * dt;
    memcpy(p.prev, p.pos, sizeof p.pos);
    mv3(Rrel, np, p.pos);
    for (int j = 0; j < 3; j++) p.pos[j] -= d[j];
    // The rank shifts the phase so flakes sway out of step, and below it spreads their fall speed
    // from 0.6 to 1.4 times the tuned value.
    float ph = (p.rank + 0.7f) * vit_st.acc + 40 * p.rank;
    f32 target[3] = {25 * sinf(ph), 25 * sinf(ph + 2.1f), 25 * sinf(ph + 4.2f)};
    for (int j = 0; j < 3; j++) target[j] += wind[j] - (0.6f + 0.8f * p.rank) * fall * vit_st.upv[j];
    mv3(Rrel, p.vel, rv);
    // Share of the gap to the target speed closed this step: 0.04 at 50 Hz. The cap stops long
    // steps from overshooting.
    float a = std::min(2 * dt, 1.0f);
    for (int j = 0; j < 3; j++) p.vel[j] = rv[j] + (target[j] - rv[j]) * a;
    p.age += dt;
    // Flakes left well behind the camera come back at the far end.
    if (p.pos[2] < -150) {
      air_spawn(&p, 1);
      continue;
    }
    int wrapped = 0;
    if (p.pos[2] > zfar) {
      p.pos[2] -= zfar - 20;
      wrapped = 1;
    }
    if (p.pos[0] > tube || p.pos[0] < -tube) {
      p.pos[0] += p.pos[0] > tube ? -2 * tube : 2 * tube;
      wrapped = 1;
    }
    if (p.pos[1] > 0.7f * tube || p.pos[1] < -0.7f * tube) {
      p.pos[1] += p.pos[1] > 0.7f * tube ? -1.4f * tube : 1.4f * tube;
      wrapped = 1;
    }
    // The previous position must jump too, or the flake would appear to have crossed the whole
    // tube in one step.
    if (wrapped) {
      memcpy(p.prev, p.pos, sizeof p.pos);
      p.age = 0;
    }
  }
  // Draws are taken into named values: the order of a call's arguments is
  // left open, and x takes the first draw.
  if (!vit_st.cut && lens * 0.9f * vit_st.k * vit_st.k * dt > rnd()) {
    float rx = rnd(), ry = rnd();
    vit_drop_add(0.5f + 0.42f * (2 * rx - 1), 0.42f + 0.4f * (2 * ry - 1), vit_st.k);
  }
  bool riding = vit_st.rider && vit_cams[vit_cc].rider && !vit_st.cut && !vit_st.airborne;
  if (riding) {
    float sp = vit_st.speed, yaw = fabsf(vit_st.yaw);
    // prev_speed is still the last successful analysis's speed here, because analyse updates it
    // only after this function.
    float decel = std::max((vit_st.prev_speed - sp) / dt, 0.0f);
    // Particles per second from three sources: hard braking, plain speed, and turning at speed.
    float rate = 600 * S((decel - 400) / 2100) * S((sp - 200) / 600) + 260 * S((sp - 250) / 1550) +
                 900 * S((sp - 300) / 900) * S((yaw - 0.15f) / 0.85f);
    vit_st.carry += rate * vt(VT_SP) * dt;
    int n = (int)vit_st.carry;
    // The fraction is carried over so low rates still come out right: 260 a second at 0.02 s is
    // 5.2, which emits 5 and keeps 0.2.
    vit_st.carry -= n;
    if (n > 0) {
      float side = yaw <= 0.1f ? 0 : 250 + 500 * S((yaw - 0.15f) / 0.85f);
      // The spray goes to the side opposite the sign of the yaw.
      if (vit_st.yaw > 0) side = -side;
      // Anything above 120 is dropped, not carried over, since carry has already been reduced by
      // n.
      spray_emit(std::min(n, 120), 0, 180, 260 + 200 * S((yaw - 0.2f) / 0.8f), side, 0);
    }
    if (vit_st.land > 0) {
      float L = vit_st.land;
      spray_emit((int)(150 * L * vt(VT_LAND)), 500 * L + 700, 0, 380, 0, 1);
      // Adding a draw before truncation rounds by chance: 1.5 gives one or two drops equally
      // often.
      int nd = (int)(3 * L * lens + rnd());
      for (int i = 0; i < nd; i++) {
        float rx = rnd(), ry = rnd();
        vit_drop_add(0.5f + 0.4f * (2 * rx - 1), 0.55f + 0.35f * (2 * ry - 1), 1);
      }
    }
  }
  // Cleared even when no burst was emitted, so a landing cannot go off in a later frame.
  vit_st.land = 0;
  for (VitParticle &p : vit_spr) {
    if (!p.active) continue;
    if (vit_st.cut) {
      p.active = 0;
      continue;
    }
    f32 np[3], rv[3], old[3];
    // Kept because a particle that dies below may need its last place in front of the lens.
    memcpy(old, p.pos, sizeof old);
    for (int j = 0; j < 3; j++) np[j] = p.pos[j] + p.vel[j] * dt;
    memcpy(p.prev, p.pos, sizeof p.pos);
    mv3(Rrel, np, p.pos);
    for (int j = 0; j < 3; j++) p.pos[j] -= d[j];
    mv3(Rrel, p.vel, rv);
    float a = std::min(2.6f * dt, 1.0f);
    // Drag towards the wind, and a steady pull against the up vector.
    for (int j = 0; j < 3; j++) p.vel[j] = rv[j] + (wind[j] - rv[j]) * a - 260 * vit_st.upv[j] * dt;
    p.age += dt;
    p.size += 40 * dt;
    bool alive = p.age <= p.life && p.pos[2] >= 8;
    if (alive && vit_st.rider) {
      f32 rel[3] = {p.pos[0] - vit_st.feet[0], p.pos[1] - vit_st.feet[1], p.pos[2] - vit_st.feet[2]};
      // Powder more than 15 below the feet has sunk into the ground, so it gets at most 0.15 s
      // more. The minimum keeps later frames from extending that.
      if (dot3(rel, vit_st.up2) < -15) p.life = std::min(p.life, p.age + 0.15f);
    }
    if (!alive) {
      // Powder that passed the near plane inside the view may leave a drop on the lens where it
      // was last seen. old[2] > 8 protects the divisions, and a zero tanx or tany fails the test
      // before it is divided by.
      if (p.pos[2] < 8 && old[2] > 8 && fabsf(old[0] / old[2]) < vit_st.tanx && fabsf(old[1] / old[2]) < vit_st.tany &&
          rnd() < 0.12f * lens)
        vit_drop_add(0.5f + 0.5f * (old[0] / old[2]) / vit_st.tanx, 0.5f + 0.5f * (old[1] / old[2]) / vit_st.tany, 1);
      p.active = 0;
    }
  }
  for (LensDrop &dr : vit_drop) {
    if (!dr.active) continue;
    dr.age += dt;
    if (dr.age > dr.life) {
      dr.active = 0;
      continue;
    }
    // Drops hold still for a quarter of their life, then are pushed away from the picture's
    // centre, harder as k rises. The 4 here cancels against the 4 below.
    float g = dr.age / dr.life, q = S((g - 0.25f) / 0.35f) * vit_st.k / 4;
    dr.x += (dr.x - 0.5f) * q * 4 * dt;
    dr.y += dt * ((dr.y - 0.5f) * q * 4 + 0.02f * S((g - 0.3f) / 0.7f));
  }
  vit_st.ready = 1;
  // analyse has already switched vit_cc, so this is the frame just analysed.
  vit_st.frame = vit_cams[vit_cc].frame;
}

// ---- analysis ----------------------------------------------------------------

// The camera of this frame: the rotation that most transformed vertices share
// (groups of scale sc 0.3 and more), its inverse, and the translations of the
// groups drawn with it; 1 when there is one.
static int find_camera(VitCamera &C, const float *sc) {
  int best = -1, bsup = 0;
  for (int i = 0; i < ng; i++) {
    if (sc[i] < 0.3f || gr[i].n <= 0) continue;
    // A rotation identical to its neighbour's would gather the same votes, so the inner loop is
    // skipped.
    if (i > 0 && !memcmp(gr[i].rot, gr[i - 1].rot, sizeof gr[i].rot)) continue;
    int sup = 0;
    // Each group votes with its vertex count, so large scenery outweighs many tiny objects. On a
    // tie the earlier group stays.
    for (int j = 0; j < ng; j++)
      if (sc[j] >= 0.3f && close_rot(gr[i].rot, sc[i], gr[j].rot, sc[j])) sup += gr[j].n;
    if (sup > bsup) {
      bsup = sup;
      best = i;
    }
  }
  // At least 30 vertices must agree before the rotation counts as the camera.
  int camera = best >= 0 && bsup > 29;
  if (camera) {
    // Dividing out the scale leaves a plain rotation, which makes inverses and products comparable
    // between frames.
    for (int e = 0; e < 9; e++) C.rot[e] = gr[best].rot[e] / sc[best];
    const f32 *m = C.rot;
    float det = det3(m), id = fabsf(det) < 1e-12f ? 1e12f : 1 / det;
    // Inverse as adjugate over determinant, rather than the transpose, as rounded matrix elements
    // are not exactly orthogonal.
    C.inv[0] = (m[4] * m[8] - m[5] * m[7]) * id;
    C.inv[1] = (m[2] * m[7] - m[1] * m[8]) * id;
    C.inv[2] = (m[1] * m[5] - m[2] * m[4]) * id;
    C.inv[3] = (m[5] * m[6] - m[3] * m[8]) * id;
    C.inv[4] = (m[0] * m[8] - m[2] * m[6]) * id;
    C.inv[5] = (m[2] * m[3] - m[0] * m[5]) * id;
    C.inv[6] = (m[3] * m[7] - m[4] * m[6]) * id;
    C.inv[7] = (m[1] * m[6] - m[0] * m[7]) * id;
    C.inv[8] = (m[0] * m[4] - m[1] * m[3]) * id;
    for (int i = 0; i < ng && C.count < 64; i++) {
      const VitGroup &g = gr[i];
      if (sc[i] < 0.3f || !close_rot(g.rot, sc[i], C.rot, 1)) continue;
      // A translation of almost zero sits at the camera itself and says nothing about its motion.
      if (fabsf(g.trans[0]) + fabsf(g.trans[1]) + fabsf(g.trans[2]) < 1) continue;
      int dup = 0;
      // An object drawn in several groups is kept once, so it does not weigh more in the median.
      for (int k = 0; k < C.count && !dup; k++)
        dup = !memcmp(C.trans[k], g.trans, sizeof g.trans) && C.sc[k] == sc[i];
      if (dup) continue;
      memcpy(C.trans[C.count], g.trans, sizeof g.trans);
      C.sc[C.count++] = sc[i];
    }
    // camera_motion needs two matches, so fewer than two translations can never be enough.
    C.valid = C.count >= 2;
  }
  return camera;
}

// The rider: the groups of small scale within reach of the nearest one, their
// centroid, box and lowest vertex.
static void find_rider(VitCamera &C, const float *sc) {
  int near = -1;
  float nd = 0;
  for (int i = 0; i < ng; i++) {
    const VitGroup &g = gr[i];
    // The reference group must have more than two vertices and lie at least 50 in front. The
    // gathering loop below also accepts smaller groups.
    if (sc[i] < 0.1f || sc[i] >= 0.3f || g.n <= 2 || g.trans[2] < 50) continue;
    float d = len3(g.trans);
    if (near < 0 || d < nd) {
      near = i;
      nd = d;
    }
  }
  if (near >= 0 && nd < 2500) {
    float s[3] = {0, 0, 0}, low = 1e30f;
    int n = 0;
    for (int j = 0; j < 3; j++) {
      C.box_min[j] = 1e30f;
      C.box_max[j] = -1e30f;
    }
    for (int i = 0; i < ng; i++) {
      const VitGroup &g = gr[i];
      if (sc[i] < 0.1f || sc[i] >= 0.3f || g.n <= 0) continue;
      f32 dd[3] = {g.trans[0] - gr[near].trans[0], g.trans[1] - gr[near].trans[1], g.trans[2] - gr[near].trans[2]};
      // Parts within 400 of the nearest group are taken as one body.
      if (len3(dd) > 400) continue;
      n += g.n;
      for (int j = 0; j < 3; j++) {
        s[j] += g.sum[j];
        C.box_min[j] = std::min(C.box_min[j], g.min[j]);
        C.box_max[j] = std::max(C.box_max[j], g.max[j]);
      }
      // The lowest vertex of all the parts becomes the feet.
      if (g.low < low) {
        low = g.low;
        memcpy(C.feet, g.low_v, sizeof C.feet);
      }
    }
    for (int j = 0; j < 3; j++) C.centroid[j] = s[j] / (n ? n : 1);
    C.rider = 1;
  }
}

// The projection's distance and offsets, from the first large group that has
// them.
static void find_projection(VitCamera &C, const float *sc) {
  for (int i = 0; i < ng; i++)
    if (gr[i].h > 0 && sc[i] >= 0.3f && gr[i].n > 3) {
      C.h = gr[i].h;
      C.ofx = gr[i].ofx;
      C.ofy = gr[i].ofy;
      break;
    }
}

// The camera's move since the last frame's camera O, W frames before: Rrel the
// rotation between the two, d the median of the differences between the
// translations matched across them (in the new camera's frame); 0 when fewer
// than two matched.
static int camera_motion(const VitCamera &C, const VitCamera &O, int W, f32 Rrel[9], f32 d[3]) {
  // Undoes the old rotation and applies the new one, so Rrel takes old view coordinates to new
  // ones.
  mm3(C.rot, O.inv, Rrel);
  static f32 dx[64], dy[64], dz[64];
  int nrec = 0;
  for (int i = 0; i < C.count; i++) {
    float G = C.sc[i], bd = 0;
    int bj = -1;
    f32 bdiff[3];
    for (int j = 0; j < O.count; j++) {
      // Only objects whose scales agree within 3 % may be the same one.
      if (fabsf(O.sc[j] - G) > 0.03f * G) continue;
      f32 r[3], df[3];
      mv3(Rrel, O.trans[j], r);
      // For an object at rest, the turned old position minus the new one is exactly the camera's
      // displacement in the new axes.
      for (int q = 0; q < 3; q++) df[q] = r[q] - C.trans[i][q];
      float dl = len3(df);
      if (bj < 0 || dl < bd) {
        bj = j;
        bd = dl;
        memcpy(bdiff, df, sizeof df);
      }
    }
    // Closest pairs further apart than 150 per elapsed frame are taken as mismatches and left out.
    if (bj >= 0 && bd < 150.0f * W) {
      dx[nrec] = bdiff[0];
      dy[nrec] = bdiff[1];
      dz[nrec] = bdiff[2];
      nrec++;
    }
  }
  if (nrec < 2) return 0;
  // Each axis is sorted by itself, so d need not equal any one object's difference. Moving objects
  // and wrong pairs end up at the ends: of five values the third is used, of four also the third.
  std::sort(dx, dx + nrec);
  std::sort(dy, dy + nrec);
  std::sort(dz, dz + nrec);
  d[0] = dx[nrec / 2];
  d[1] = dy[nrec / 2];
  d[2] = dz[nrec / 2];
  return 1;
}

// The speed state from the camera's move d over W frames (Rrel, C as found):
// velocity, yaw and cuts, the projection, the focus and the rider's axes, and
// the air and landing (dbg, now: the debug trace's frames).
static void take_motion(const VitCamera &C, const f32 Rrel[9], const f32 d[3], int W, int dbg, u32 now) {
  float hz = hw_hz ? (float)hw_hz : 50.0f;
  // Displacement to units per second: 10 over 2 frames at 50 Hz is 250.
  f32 vnew[3] = {d[0] / W * hz, d[1] / W * hz, d[2] / W * hz};
  f32 down[3] = {0, -1, 0};
  // World -y turned into view space is the up vector used everywhere here.
  mv3(C.rot, down, vit_st.upv);
  norm3(vit_st.upv);
  f32 vprev[3];
  // The stored velocity is in the old camera's axes and must be turned before it is compared or
  // averaged.
  mv3(Rrel, vit_st.v, vprev);
  f32 dv[3] = {vnew[0] - vprev[0], vnew[1] - vprev[1], vnew[2] - vprev[2]};
  // consec changes below, while the air test needs to know whether an earlier vy existed to take a
  // difference from.
  int consec_before = vit_st.consec;
  float yaw;
  // A cut is a sudden turn, or a velocity jump above 2500 when the last analysis had motion. The
  // element differences are twice the sine of the angle, so 0.25 is about 7 degrees in this step.
  if (fabsf(Rrel[2] - Rrel[6]) > 0.25f || fabsf(Rrel[7] - Rrel[5]) > 0.25f || (vit_st.motion && len3(dv) > 2500)) {
    vit_st.cut = 1;
    yaw = 0;
    vit_st.consec = 0;
  } else {
    vit_st.cut = 0;
    // Half the difference is the sine, close to the angle when small: 0.02 over one frame at 50 Hz
    // gives 0.5 radians a second.
    yaw = (Rrel[2] - Rrel[6]) * 0.5f * hz / W;
  }
  // Averages with the previous value only in an unbroken run. After a cut or a failed analysis the
  // new value is taken as is.
  if (vit_st.consec > 0) {
    for (int j = 0; j < 3; j++) vit_st.v[j] = (vnew[j] + vprev[j]) / 2;
    vit_st.yaw = (yaw + vit_st.yaw) / 2;
  } else {
    memcpy(vit_st.v, vnew, sizeof vnew);
    vit_st.yaw = yaw;
  }
  vit_st.speed = len3(vit_st.v);
  vit_st.motion = 1;
  vit_st.consec++;
  vit_st.W = W;
  vit_st.dt = W / hz;
  vit_st.acc += vit_st.dt;
  // Without a usable projection the last one stays in force.
  if (C.h > 0) {
    vit_st.h = C.h;
    vit_st.ofx = C.ofx;
    vit_st.ofy = C.ofy;
    // Tangent of half the view angle, with a 320 x 240 picture assumed until the native size is
    // set.
    vit_st.tanx = (vit_st.native_w > 0 ? vit_st.native_w / 2.0f : 160.0f) / C.h;
    vit_st.tany = (vit_st.native_h > 0 ? vit_st.native_h / 2.0f : 120.0f) / C.h;
  }
  float v0 = vt(VT_V0), v1 = vt(VT_V1);
  // Eases 35 % of the way per analysis: at 1400, halfway from 500 to 2300, the goal is 0.5 and k
  // goes from 0 to 0.175.
  vit_st.k += 0.35f * (S((vit_st.speed - v0) / (v1 - v0)) - vit_st.k);
  vit_st.rider = C.rider;
  if (C.rider) {
    // The first rider sets the focus outright, later ones pull it by 30 %, so it does not start by
    // sweeping in from zero.
    if (!vit_st.focus_set) vit_st.focus = C.centroid[2];
    else vit_st.focus += 0.3f * (C.centroid[2] - vit_st.focus);
    vit_st.focus_set = 1;
    // Raised by 18 along the up vector from the lowest vertex.
    for (int j = 0; j < 3; j++) vit_st.feet[j] = C.feet[j] + 18 * vit_st.upv[j];
  } else if (!vit_st.focus_set) {
    vit_st.focus = 600;
    vit_st.focus_set = 1;
  }
  // At low speed the direction is mostly noise and the division could be by zero, so the view axis
  // stands in.
  if (vit_st.speed < 50) {
    vit_st.fwd[0] = vit_st.fwd[1] = 0;
    vit_st.fwd[2] = 1;
  } else {
    for (int j = 0; j < 3; j++) vit_st.fwd[j] = vit_st.v[j] / vit_st.speed;
  }
  float uf = dot3(vit_st.upv, vit_st.fwd);
  // Removes the part of up along the travel, so that fwd, up2 and lat are at right angles.
  for (int j = 0; j < 3; j++) vit_st.up2[j] = vit_st.upv[j] - uf * vit_st.fwd[j];
  norm3(vit_st.up2);
  cross3(vit_st.up2, vit_st.fwd, vit_st.lat);
  norm3(vit_st.lat);
  float vy = dot3(vit_st.upv, vit_st.v), a = (vy - vit_st.vy) / vit_st.dt;
  int air_before = vit_st.air_n;
  if (consec_before > 0) {
    // Free fall shows as a moderate downward acceleration in two analyses running. Each further
    // one counts, and airborne starts at a count of 2. A value above -150 ends it.
    if (a < -150 && a > -2500 && vit_st.prev_a < -150) vit_st.air_n++;
    else if (a > -150) vit_st.air_n = 0;
    vit_st.airborne = vit_st.air_n > 1;
    // A landing is a strong upward jolt after a counted fall; vit_st.vy still holds the speed
    // before impact. The jolt has also reset air_n above, so airborne is clear and particles can
    // emit the burst. A jolt of 4000 at speed 1400 gives 0.65.
    if (air_before >= 2 && a > 2500 && vit_st.vy < -200)
      vit_st.land = std::min((a - 2500) / 6000 + 0.4f, 1.0f) * S((vit_st.speed - 300) / 1100);
  }
  vit_st.vyr = a;
  vit_st.prev_a = a;
  float vy_prev = vit_st.vy;
  vit_st.vy = vy;
  (void)vy_prev;
  if (dbg >= 0 && now >= (u32)dbg && now <= (u32)dbg + 599)
    fprintf(stderr,
            "%u ok=%d cut=%d |v|=%.0f vy=%.0f vyr=%.0f yaw=%.3f k=%.2f air=%d land=%.2f rider=%d feet=(%.0f %.0f %.0f) "
            "acc=%.0f\n",
            now, vit_st.motion, vit_st.cut, vit_st.speed, vit_st.vy, vit_st.vyr, vit_st.yaw, vit_st.k, vit_st.airborne, vit_st.land, vit_st.rider,
            vit_st.feet[0], vit_st.feet[1], vit_st.feet[2], vit_st.acc);
}

static void analyse(void) {
  vit_tune();
  int dbg = vit_dbg_frame();
  if (!air_init) {
    for (int i = 0; i < VIT_AIR; i++) {
      // Ranks are spread evenly between 0 and 1 and set only here, before the first spawn.
      vit_air[i].rank = (i + 0.5f) / (float)VIT_AIR;
      air_spawn(&vit_air[i], 0);
    }
    air_init = 1;
  }

  // Without a machine the count stays 0, so W is 0 and no motion is derived.
  u32 now = zel_mach ? zel_mach->vblank_count : 0;
  if (dbg >= 0 && now >= (u32)dbg && now <= (u32)dbg + 3)
    for (int i = 0; i < ng; i++) {
      const VitGroup &g = gr[i];
      float n = (float)std::max(g.n, 1);
      fprintf(stderr, "g%d h=%.0f n=%d sc=%.3f t=(%.0f %.0f %.0f) moy=(%.0f %.0f %.0f) ecran x %d..%d y %d..%d\n", i,
              g.h, g.n, cbrtf(fabsf(det3(g.rot))), g.trans[0], g.trans[1], g.trans[2], g.sum[0] / n, g.sum[1] / n,
              g.sum[2] / n, g.sx_min, g.sx_max, g.sy_min, g.sy_max);
    }
  int oc = vit_cc ^ 1;
  VitCamera &C = vit_cams[oc];
  const VitCamera &O = vit_cams[vit_cc];
  // The find functions rely on this: count starts at 0, and valid and rider stay 0 unless they set
  // them.
  memset(&C, 0, sizeof C);
  C.frame = now;
  static float sc[VIT_GROUPS];
  // A uniform scale s gives a determinant of s cubed, so the cube root recovers it: 0.125 gives
  // 0.5.
  for (int i = 0; i < ng; i++) sc[i] = cbrtf(fabsf(det3(gr[i].rot)));
  const int camera = find_camera(C, sc);
  find_rider(C, sc);
  find_projection(C, sc);
  // Switched before the checks, so the next frame is compared with this one even if no motion is
  // found now.
  vit_cc = oc;
  int W = (int)(C.frame - O.frame);
  // W divides below and must not be 0, and beyond 8 frames the gap is too long to match. On this
  // exit the particles stay where they are.
  if (!(camera && C.valid && O.valid && W >= 1 && W <= 8)) {
    vit_st.motion = 0;
    vit_st.consec = 0;
    return;
  }
  f32 Rrel[9], d[3];
  if (!camera_motion(C, O, W, Rrel, d)) {
    vit_st.motion = 0;
    vit_st.consec = 0;
    return;
  }
  // Must run before particles, which uses the dt, cut flag, axes, feet and landing set here.
  take_motion(C, Rrel, d, W, dbg, now);
  particles(Rrel, d, C.rot);
  // Updated last, as particles compares it with the new speed to detect braking.
  vit_st.prev_speed = vit_st.speed;
}

void vit_analyse_now(void) {
  analyse();
  // Leaves no capture behind, so the next group does not analyse it twice. The dirty flag makes
  // vit_rtp open a new group, without which its vertices would be dropped.
  gflip = gpu_flips;
  ng = 0;
  gcur = -1;
  vit_gte_dirty = 1;
}
