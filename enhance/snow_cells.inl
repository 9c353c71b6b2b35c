// The shading of several snow cells at once (snow.cpp), included once per
// lane width. Before the include: F, I, U (float, int and unsigned vectors
// of NL lanes), ldv, splatv, sel, anyv, truncv, tofloatv, sqrtv, floorv,
// noise_rows, grain_rows and pickv for that width. Every lane runs the operations
// of snow_view and snow_px in the same order and precision.
static inline F blendv(F e00, F e10, F e01, F e11, F sx, F sy) {
  return e00 + (e10 - e00) * sx + (e01 - e00) * sy + (e00 - e10 - e01 + e11) * sx * sy;
}
// Constants as vectors made once for a run of calls (left to the compiler,
// each use splats its constant again): the glints' hash multipliers and
// offsets, the octaves' fade polynomials' 6, 15, 10, 30 and 1, and each
// octave's rotation, scale and offsets.
struct LaneK {
  U m1, m2, kb, ka, p, a, b, ta, tb, s;
  F k6, k15, k10, k30, k1;
  F ck[4], sk[4], ih[4], po[4], qo[4];
};
template <class V>
static inline V opaque(V v) {
#if defined(__SSE2__)
  __asm__("" : "+x"(v));
#endif
  return v;
}
static inline LaneK lane_k(const SnowParams &sp) {
  LaneK K = {opaque(U{} + 0x2C1B3C6Du), opaque(U{} + 0x297A2D39u), opaque(U{} + 0xD8163841u),
             opaque(U{} + 0x8DA6B343u), opaque(U{} + 0x2188AB3Bu), opaque(U{} + 0x43115676u),
             opaque(U{} + 0x649A01B1u), opaque(U{} + 0x9E3779B1u), opaque(U{} + 0x85EBCA77u),
             opaque(U{} + 0x2C9277B5u), opaque(splatv(6.0f)),        opaque(splatv(15.0f)),
             opaque(splatv(10.0f)),     opaque(splatv(30.0f)),     opaque(splatv(1.0f)),
             {},                        {},                        {},
             {},                        {}};
  for (int k = 0; k < 4; k++) {
    K.ck[k] = opaque(splatv(RC[k]));
    K.sk[k] = opaque(splatv(RSN[k]));
    K.ih[k] = opaque(splatv(sp.ihs[k]));
    K.po[k] = opaque(splatv(5.1f * (f32)k));
    K.qo[k] = opaque(splatv(17.3f * (f32)k));
  }
  return K;
}
// Made once a pass, by snow_params.
static LaneK lane_kk;
static void lane_ks(const SnowParams &sp) { lane_kk = lane_k(sp); }
static inline F q5v(F t, const LaneK &K) { return ((K.k6 * t - K.k15) * t + K.k10) * t * t * t; }
static inline F dq5v(F t, const LaneK &K) { return K.k30 * t * t * (t - K.k1) * (t - K.k1); }
static inline U mixv(U x, const LaneK &K) {
  x ^= x >> 15;
  x *= K.m1;
  x ^= x >> 12;
  x *= K.m2;
  x ^= x >> 15;
  return x;
}
static inline F rndv(U x) { return tofloatv((I)(x >> 8)) * (1.0f / 16777216.0f); }
static inline F dot3v(const F *a, const F *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The noise of octave k as noise() computes it, its derivatives only.
__attribute__((always_inline)) static inline void noise_l(int k, F P, F Q, F *dP, F *dQ, const LaneK &K) {
  F fix = floorv(P), fiy = floorv(Q);
  I ix = truncv(fix), iy = truncv(fiy);
  F fx = P - fix, fy = Q - fiy;
  F c00, s00, c10, s10, c01, s01, c11, s11;
  noise_rows(ROWK[k], ix, iy, &c00, &s00, &c10, &s10, &c01, &s01, &c11, &s11);
  F d00 = c00 * fy + s00 * fx, d10 = c10 * fy + s10 * (fx - K.k1);
  F d01 = c01 * (fy - K.k1) + s01 * fx, d11 = c11 * (fy - K.k1) + s11 * (fx - K.k1);
  F sx = q5v(fx, K), sy = q5v(fy, K), k4 = d00 - d10 - d01 + d11;
  *dP = dq5v(fx, K) * ((d10 - d00) + k4 * sy) + blendv(s00, s10, s01, s11, sx, sy);
  *dQ = dq5v(fy, K) * ((d01 - d00) + k4 * sx) + blendv(c00, c10, c01, c11, sx, sy);
}

// What a view holds, one lane per pixel.
struct ViewV {
  F half[3], foot, inv2, lod, amp[4], grain, gw[2], gcell[2], gr2[2];
  U glv[2];
};

// snow_view from the eye vector V (before normalising), (f32) z and fp.
__attribute__((always_inline)) static inline void view_body(const SnowParams &sp, F *V, const F *n, const F *light, F z,
                                                            F fp, ViewV *o) {
  F d = sqrtv(dot3v(V, V));
  d = sel(d < 0.001f, splatv(0.001f), d);
  for (int a = 0; a < 3; a++) V[a] /= d;
  F c = (F)((I)dot3v(n, V) & 0x7FFFFFFF);
  c = sel(c < 0.06f, splatv(0.06f), c);
  F foot = z * fp * sp.step / sqrtv(sqrtv(c) * c);
  F inv2 = 0.5f / foot;
  F h[3] = {V[0] + light[0], V[1] + light[1], V[2] + light[2]};
  F hl = sqrtv(dot3v(h, h));
  hl = sel(hl < 1e-9f, splatv(1e-9f), hl);
  for (int a = 0; a < 3; a++) o->half[a] = h[a] / hl;
  F lv3 = 3.0f * foot / sp.cs;
  lv3 = sel(lv3 > 1.0f, lv3, splatv(1.0f));
  I bits = (I)lv3;
  I e = ((bits >> 23) & 255) - 127;
  F f = tofloatv(bits & 0x7FFFFF) * (1.0f / 8388608.0f);
  F lod = tofloatv(e) + f * (1.3466f - 0.3466f * f);
  o->foot = foot;
  o->inv2 = inv2;
  o->lod = lod;
  // What derive() makes of the footprint.
  for (int k = 0; k < 4; k++) {
    F fade = sp.h[k] * inv2 - 1.0f;
    fade = sel(fade > 1.0f, splatv(1.0f), fade);
    o->amp[k] = sp.p[k] == 0 ? splatv(0) : sel(fade <= 0.0f, splatv(0), 1.6f * fade * sp.p[k]);
  }
  F g = sp.gs * inv2 - 1.0f;
  o->grain = sel(g > 1.0f, splatv(1.0f), g);
  I L = truncv(lod);
  F r = 0.75f * foot, fr = lod - tofloatv(L);
  for (int i = 0; i < 2; i++) {
    I lv = L + i;
    F wt = i == 0 ? 1.0f - fr : fr;
    o->gw[i] = sel(wt <= 0.001f, splatv(0), wt);
    // 2^min(lv, 31) built from its exponent: exact, as (f32)(1u << lv).
    I lc = lv < 31;
    lc = (lv & lc) | (31 & ~lc);
    F cell = (F)((lc + 127) << 23) * sp.cs;
    F R5 = 0.05f * cell;
    F R = sel(R5 > r, R5, r);
    o->gcell[i] = cell;
    o->gr2[i] = R * R;
    o->glv[i] = (U)lv * 0xBEEADBF1u;
  }
}

// snow_px after its view. The triangle's fields (S.n(a), S.t1(a), S.t2(a),
// S.light(a)) and the view's (W.amp(k) ...) are read where they are used,
// so that they do not stay live across the octaves.
template <class SV, class WV>
__attribute__((always_inline)) static inline void shade_body(const SnowParams &sp, const LaneK &K, F A, F B,
                                                             const SV &S, const WV &W, u32 *out) {
  F G1 = splatv(0), G2 = splatv(0);
  // Unrolled, so that each octave's constants are known where it is worked.
#pragma GCC unroll 4
  for (int k = 0; k < 4; k++) {
    F a = W.amp(k);
    I on = a != 0.0f;
    if (!anyv(on)) continue;
    const F ck = K.ck[k], sk = K.sk[k];
    F P = K.ih[k] * (A * sk + B * ck) - K.po[k], Q = K.ih[k] * (A * ck - B * sk) + K.qo[k];
    F dP, dQ;
    noise_l(k, P, Q, &dP, &dQ, K);
    G1 = sel(on, G1 + a * (ck * dQ + sk * dP), G1);
    G2 = sel(on, G2 + a * (ck * dP - sk * dQ), G2);
  }
  F N[3];
  for (int c = 0; c < 3; c++) N[c] = S.n(c) - G1 * S.t1(c) - G2 * S.t2(c);
  F nl = sqrtv(dot3v(N, N));
  for (F &c : N) c /= nl;
  const F n[3] = {S.n(0), S.n(1), S.n(2)}, light[3] = {S.light(0), S.light(1), S.light(2)};
  F lit = dot3v(N, light), base = dot3v(n, light), zero = splatv(0);
  lit = sel(lit > 0.0f, lit, zero);
  base = sel(base > 0.0f, base, zero);
  F shade = (sp.amb + (1 - sp.amb) * lit) / (sp.amb + (1 - sp.amb) * base);
  F g = W.grain();
  I gon = g > 0.0f;
  if (anyv(gon)) {
    F X = sp.igs * B, Y = sp.igs * A, fX = floorv(X), fY = floorv(Y);
    I ix = truncv(fX), iy = truncv(fY);
    F fx = X - fX, fy = Y - fY;
    F c00, c10, c01, c11;
    grain_rows(ix, iy, &c00, &c10, &c01, &c11);
    F sx = (3.0f - 2.0f * fx) * fx * fx, sy = (3.0f - 2.0f * fy) * fy * fy;
    F val = c00 + (c10 - c00) * sx + (c01 - c00) * sy + (c00 - c01 - c10 + c11) * sx * sy;
    shade = sel(gon, shade * (1.0f + (val - 0.5f) * 2.0f * sp.ga * g), shade);
  }
  F sparkle = splatv(0);
  for (int i = 0; i < 2; i++) {
    F wt = W.gw(i);
    I on = wt != 0.0f;
    if (!anyv(on)) continue;
    F cell = W.gcell(i);
    F fa = floorv(A / cell), fb = floorv(B / cell);
    U cA = (U)truncv(fa), cB = (U)truncv(fb);
    U u = cB * K.kb ^ cA * K.ka, lvh = W.glv(i);
    U hp = mixv((lvh + K.p) ^ u, K);
    on &= ~(rndv(hp) > sp.sd);
    if (!anyv(on)) continue;
    U hA = mixv((lvh + K.a) ^ u, K), hB = mixv((lvh + K.b) ^ u, K);
    F cx = (rndv(hA) * 0.6f + fa + 0.2f) * cell, cy = (rndv(hB) * 0.6f + fb + 0.2f) * cell;
    F q = ((A - cx) * (A - cx) + (B - cy) * (B - cy)) / W.gr2(i);
    on &= q < 1.0f;
    if (!anyv(on)) continue;
    F tA = (rndv(hA * K.ta + 1) * 2.0f - 1.0f) * sp.st, tB = (rndv(hB * K.tb + 7) * 2.0f - 1.0f) * sp.st;
    F Fc[3];
    for (int c = 0; c < 3; c++) Fc[c] = N[c] + tA * S.t1(c) + tB * S.t2(c);
    const F half[3] = {W.half(0), W.half(1), W.half(2)};
    F e = dot3v(Fc, half) / sqrtv(dot3v(Fc, Fc));
    on &= e > sp.sl;
    F ep = (e - sp.sl) / (1 - sp.sl);
    sparkle = sel(on, sparkle + (0.45f + 0.55f * rndv(hp * K.s)) * (3.0f - 2.0f * ep) * ep * ep * wt * (1.0f - q) * (1.0f - q),
                  sparkle);
  }
  // Every lane's truncation gives what (int) gives on this machine
  // (0x80000000 out of range), clamped as there.
  I spv = truncv(sparkle * sp.si * 255.0f + 0.5f), sh = truncv(shade * 128.0f + 0.5f);
  const I lo = I{}, hi = I{} + 255;
  spv = spv > 255 ? hi : spv;
  spv = spv < 0 ? lo : spv;
  sh = sh < 0 ? lo : sh;
  sh = sh > 255 ? hi : sh;
  const U code = ((U)spv << 8 | (U)sh) | 0xC0000000u;
  memcpy(out, &code, sizeof code);
}

// How the lanes' triangles are read: one for all, two (each lane on the
// first or the last lane's, a select), or lane by lane.
enum { ONE_TRI, TWO_TRIS, MANY_TRIS };
typedef double D4 __attribute__((vector_size(32)));
typedef long long L4 __attribute__((vector_size(32)));
typedef f32 F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));
struct TriLanes {
  const FxTri *const *tp;
  I on1;  // lanes on the last lane's triangle (TWO_TRIS)
  // The same for each group of four lanes, as masks of floats and doubles.
  I4 on4[NL / 4];
  L4 on4d[NL / 4];
};
// The form for lanes tp[0 .. NL - 1], and its select mask: the pointers
// compared four at a time.
__attribute__((always_inline)) static inline int tri_form(const FxTri *const *tp, TriLanes *o) {
  typedef unsigned long long P4 __attribute__((vector_size(32)));
  const FxTri *const T0 = tp[0], *const T1 = tp[NL - 1];
  const P4 p0 = P4{} + (uintptr_t)T0, p1 = P4{} + (uintptr_t)T1;
  o->tp = tp;
  // Mostly every lane is on one triangle: told apart first, its mask unused.
  if (T0 == T1) {
    L4 same = ~L4{};
    for (int g = 0; g < NL; g += 4) {
      P4 p;
      memcpy(&p, tp + g, sizeof p);
      same &= (L4)(p == p0);
    }
    if (all_l4(same)) {
      o->on1 = I{};
      return ONE_TRI;
    }
  }
  alignas(32) int m[NL];
  L4 on = ~L4{};
  for (int g = 0; g < NL; g += 4) {
    P4 p;
    memcpy(&p, tp + g, sizeof p);
    const L4 e1 = (L4)(p == p1);
    on &= e1 | (L4)(p == p0);
    const I4 m4 = __builtin_convertvector(e1, I4);
    memcpy(m + g, &m4, sizeof m4);
    o->on4[g / 4] = m4;
    o->on4d[g / 4] = e1;
  }
  memcpy(&o->on1, m, sizeof o->on1);
  if (!all_l4(on)) return MANY_TRIS;
  return T0 == T1 ? ONE_TRI : TWO_TRIS;
}
// A float field of every lane's triangle.
template <int FORM, class G>
__attribute__((always_inline)) static inline F tri_f(const TriLanes &t, G get) {
  if constexpr (FORM == ONE_TRI) return splatv(get(t.tp[0]));
  else if constexpr (FORM == TWO_TRIS) return sel(t.on1, splatv(get(t.tp[NL - 1])), splatv(get(t.tp[0])));
  else {
    F r;
    for (int l = 0; l < NL; l++) r[l] = get(t.tp[l]);
    return r;
  }
}
// The same of lanes g .. g + 3, as floats or doubles.
template <int FORM, class G>
__attribute__((always_inline)) static inline F4 tri_f4(const TriLanes &t, int g, G get) {
  const FxTri *const *const p = t.tp + g;
  // (One triangle: the first lane's pointer, so that what the groups read
  // of it is read once.)
  if constexpr (FORM == ONE_TRI) {
    const f32 v = get(t.tp[0]);
    return F4{v, v, v, v};
  } else if constexpr (FORM == TWO_TRIS) {
    const f32 a = get(t.tp[0]), b = get(t.tp[NL - 1]);
    const I4 m = t.on4[g / 4];
    return m ? F4{b, b, b, b} : F4{a, a, a, a};
  } else {
    return F4{get(p[0]), get(p[1]), get(p[2]), get(p[3])};
  }
}
// (Given back through a pointer: a vector of doubles returned by value
// would take another calling convention in the four-lane form.)
template <int FORM, class G>
__attribute__((always_inline)) static inline void tri_d4(const TriLanes &t, int g, G get, D4 *o) {
  const FxTri *const *const p = t.tp + g;
  if constexpr (FORM == ONE_TRI) {
    const double v = get(t.tp[0]);
    *o = D4{v, v, v, v};
  } else if constexpr (FORM == TWO_TRIS) {
    const double a = get(t.tp[0]), b = get(t.tp[NL - 1]);
    const L4 m = t.on4d[g / 4];
    *o = m ? D4{b, b, b, b} : D4{a, a, a, a};
  } else {
    *o = D4{get(p[0]), get(p[1]), get(p[2]), get(p[3])};
  }
}

// The views k .. k + NL - 1, their fields stored for the cells.
template <int FORM>
__attribute__((always_inline)) static inline void views_f(const SnowParams &sp, const SnowViewCols &c, int k,
                                                          const TriLanes &t) {
  alignas(32) f32 Va[3][NL], za[NL];
  // The eye vectors in double precision, four lanes at a time: each lane
  // the operations of snow_view in their order.
  for (int g = 0; g < NL; g += 4) {
    const int o = k + g;
    D4 vx, vy, vw;
    memcpy(&vx, c.x + o, sizeof vx);
    memcpy(&vy, c.y + o, sizeof vy);
    memcpy(&vw, c.w + o, sizeof vw);
    const D4 z = 1.0 / vw;
    for (int a = 0; a < 3; a++) {
      D4 m0;
      tri_d4<FORM>(t, g, [a](const FxTri *T) { return T->m0[a]; }, &m0);
      D4 mx;
      tri_d4<FORM>(t, g, [a](const FxTri *T) { return T->mx[a]; }, &mx);
      D4 my;
      tri_d4<FORM>(t, g, [a](const FxTri *T) { return T->my[a]; }, &my);
      const F4 eye = tri_f4<FORM>(t, g, [a](const FxTri *T) { return T->eye[a]; });
      const F4 v = eye - __builtin_convertvector(z * (m0 + mx * vx + my * vy), F4);
      memcpy(&Va[a][g], &v, sizeof v);
    }
    const F4 zf = __builtin_convertvector(z, F4);
    memcpy(&za[g], &zf, sizeof zf);
  }
  F V[3], n[3], light[3];
  for (int a = 0; a < 3; a++) {
    V[a] = ldv(Va[a]);
    n[a] = tri_f<FORM>(t, [a](const FxTri *T) { return T->n[a]; });
    light[a] = tri_f<FORM>(t, [a](const FxTri *T) { return T->light[a]; });
  }
  const F fp = tri_f<FORM>(t, [](const FxTri *T) { return T->fp; });
  ViewV W;
  view_body(sp, V, n, light, ldv(za), fp, &W);
  // One store a field, in the order the cells read them.
  f32 *const o = c.made + k;
  auto st = [&](int i, F v) __attribute__((always_inline)) { memcpy(o + i * SNOW_VSTRIDE, &v, sizeof v); };
  st(0, W.half[0]), st(1, W.half[1]), st(2, W.half[2]);
  st(3, W.amp[0]), st(4, W.amp[1]), st(5, W.amp[2]), st(6, W.amp[3]);
  st(7, W.grain);
  st(8, W.gw[0]), st(9, W.gw[1]), st(10, W.gcell[0]), st(11, W.gcell[1]);
  st(12, W.gr2[0]), st(13, W.gr2[1]), st(14, (F)W.glv[0]), st(15, (F)W.glv[1]);
}

// Views k .. n - 1 (n a whole number of calls from k). The tuning values
// are a local copy, so that what is made of them stays out of the loop.
__attribute__((always_inline)) static inline void views(const SnowViewCols &c, int k, int n) {
  const SnowParams sp = snow_par;
  if (sp.dbg == 1) return;
  for (; k < n; k += NL) {
    TriLanes t;
    const int form = tri_form(c.t + k, &t);
    if (form == ONE_TRI) views_f<ONE_TRI>(sp, c, k, t);
    else if (form == TWO_TRIS) views_f<TWO_TRIS>(sp, c, k, t);
    else views_f<MANY_TRIS>(sp, c, k, t);
  }
}

// The codes of cells k .. k + NL - 1, their views made.
template <int FORM>
__attribute__((always_inline)) static inline void cells_f(const SnowParams &sp, const LaneK &K, const SnowCellCols &c,
                                                          const f32 *made, int k, const TriLanes &t, u32 *out) {
  alignas(32) f32 Aa[NL], Ba[NL];
  // The positions in double precision, four lanes at a time: each lane
  // the operations of snow_px in their order.
  for (int g = 0; g < NL; g += 4) {
    const int o = k + g;
    D4 x, y, w;
    memcpy(&x, c.x + o, sizeof x);
    memcpy(&y, c.y + o, sizeof y);
    memcpy(&w, c.w + o, sizeof w);
    const D4 zs = 1.0 / w;
    D4 sc;
    tri_d4<FORM>(t, g, [](const FxTri *T) { return T->sc; }, &sc);
    F4 AB[2];
    for (int i = 0; i < 2; i++) {
      D4 m0;
      tri_d4<FORM>(t, g, [i](const FxTri *T) { return T->m0[i ? T->axis2 : T->axis1]; }, &m0);
      D4 mx;
      tri_d4<FORM>(t, g, [i](const FxTri *T) { return T->mx[i ? T->axis2 : T->axis1]; }, &mx);
      D4 my;
      tri_d4<FORM>(t, g, [i](const FxTri *T) { return T->my[i ? T->axis2 : T->axis1]; }, &my);
      AB[i] = __builtin_convertvector(sc * zs * (m0 + mx * x + my * y), F4);
    }
    memcpy(&Aa[g], &AB[0], sizeof AB[0]);
    memcpy(&Ba[g], &AB[1], sizeof AB[1]);
  }
  struct {
    const TriLanes &t;
    F n(int a) const { return tri_f<FORM>(t, [a](const FxTri *T) { return T->n[a]; }); }
    F light(int a) const { return tri_f<FORM>(t, [a](const FxTri *T) { return T->light[a]; }); }
    F t1(int a) const { return tri_f<FORM>(t, [a](const FxTri *T) { return T->t1[a]; }); }
    F t2(int a) const { return tri_f<FORM>(t, [a](const FxTri *T) { return T->t2[a]; }); }
  } const S = {t};
  // Each lane's view: the cells' views are consecutive from the first
  // lane's, so they lie within the NL entries from it.
  I vi;
  memcpy(&vi, c.view + k, sizeof vi);
  const f32 *const m = made + vi[0];
  const I d = vi - vi[0];
  struct {
    const f32 *m;
    I d;
    F pk(int i) const { return pickv(m + i * SNOW_VSTRIDE, d); }
    F half(int a) const { return pk(a); }
    F amp(int k) const { return pk(3 + k); }
    F grain() const { return pk(7); }
    F gw(int i) const { return pk(8 + i); }
    F gcell(int i) const { return pk(10 + i); }
    F gr2(int i) const { return pk(12 + i); }
    U glv(int i) const { return (U)pk(14 + i); }
  } const W = {m, d};
  shade_body(sp, K, ldv(Aa), ldv(Ba), S, W, out);
}

// The codes of cells k .. n - 1 (n a whole number of calls from k) into
// out[k ..], the tuning values a local copy as in views.
__attribute__((always_inline)) static inline void cells(const SnowCellCols &c, const f32 *made, int k, int n, u32 *out) {
  const SnowParams sp = snow_par;
  if (sp.dbg == 1) {
    for (; k < n; k++) out[k] = 0xC000FF28u;
    return;
  }
  const LaneK &K = lane_kk;
  for (; k < n; k += NL) {
    TriLanes t;
    const int form = tri_form(c.t + k, &t);
    if (form == ONE_TRI) cells_f<ONE_TRI>(sp, K, c, made, k, t, out + k);
    else if (form == TWO_TRIS) cells_f<TWO_TRIS>(sp, K, c, made, k, t, out + k);
    else cells_f<MANY_TRIS>(sp, K, c, made, k, t, out + k);
  }
}
