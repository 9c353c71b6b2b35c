// Readable functions of the table game_main_sel_h: the menu's end of frame
// and the rider turn of the boarder card.
#define GAME_FILE main_sel_h
#include "readable/kit.h"
#include "readable/rows/main_sel_h.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

constexpr u32 card_riders = 0x8007B310, stat_label_ids = 0x8007B31C, rider_stats = 0x8007B328;
constexpr u32 stat_pos = 0x8007B37C, stat_colours = 0x8007B394, card_model_rot = 0x8007C410;
constexpr u32 card_model_pos = 0x8007C400, prim_cursor = 0x80058E0C, sfx_volume = 0x800582FA;
constexpr u32 draw_screen = 0x8005C2AC, rider_frame = 0x80062D30, title_sprite = 0x80063164;
constexpr u32 rider_portrait = 0x80063324, rider_name = 0x800637A4, stat_label = 0x8005CC78, stat_bar = 0x8005C6F4;
constexpr u32 board_player_tag = 0x8005CEF8, draw_rider_model = 0x80064BC4, anim_start = 0x80064B60;
constexpr u32 end_frame = 0x8005BFD0, sound_set_volumes = 0x80015F54, bank1_play = 0x80015EA4;

// A drawer at prim_cursor, its result stored back.
template <class... A>
static inline void draw(u32 fn, u32 ot, A... a) {
  wr32(prim_cursor, gcall_here(fn, ot, rd32(prim_cursor), a...));
}

// One frame of the turn's screen: the darker background, the card without
// its model.
static inline void rider_panel(u32 ot, u32 s, u32 r) {
  const u32 sp = gr(SP);
  draw(draw_screen, ot, 12u);
  wr32(sp + 16, 10);
  draw(rider_frame, ot, 4u, 16u);
  if ((s32)r <= 3) draw(title_sprite, ot);
  wr32(sp + 16, 10);
  wr32(sp + 20, r);
  draw(rider_portrait, ot, 220u, 16u);
  wr32(sp + 16, 10);
  wr32(sp + 20, r);
  draw(rider_name, ot, 257u, 58u);
  for (u32 i = 0; i < 6; i++) {
    const s32 x = rds16(stat_pos + 4 * i), y = rds16(stat_pos + 4 * i + 2);
    draw(stat_label, ot, x, y, (u32)rds16(stat_label_ids + 2 * i));
    const s32 g = (s16)(9 * rds16(rider_stats + 12 * r + 2 * i));
    draw(stat_bar, ot, i < 3 ? x + 80 : x, y, g, i < 3 ? 0u : 1u, stat_colours + 8 * (i % 3));
  }
  if (rds32(game_mode) == 3) draw(board_player_tag, ot, 16u, 32u, 10u, s, 1u);
}

static inline u32 model(u32 ot, u32 r, u32 anim, u32 hold) {
  const u32 sp = gr(SP);
  wr32(sp + 16, card_model_pos);
  wr32(sp + 20, card_model_rot);
  return gcall(draw_rider_model, ot, r, anim, hold);
}

}  // namespace

// Links the menu's own primitive, reads the pads, shows the buffer drawn,
// clears the other, and exchanges the choices over the cable.
// 0x8005BFD0 main_sel_end_frame
static void main_sel_end_frame_(void) {
  const u32 ot = gr(A0);
  frame_down(32);
  const u32 h = ot + 20 * active_buffer();
  ot_link(rd32(h + 4) + 14 * 4, frame_prim);
  gcall(pad_read);
  if (rd16(frame_hook_flag) != 0) gcall(frame_hook, 0xFFFFFFFFu);
  gcall(DrawSync, 0u);
  gcall(wait_vblank, (u32)s16v(rd16(frame_vblanks)));
  gcall(GsSwapDispBuff);
  gcall(GsSortClear, 0u, 0u, 0u, h);
  gcall(GsDrawOt, h);
  const u32 h2 = active_buffer();
  gcall(GsClearOt, 0u, 0u, ot + 20 * h2);
  gcall(GsSetWorkBase, rd32(packet_area + 4 * h2));
  if (rds32(game_mode) == 4 && rd8(link_status) != 255) {
    if (rds32(link_state) == -1) {
      wr8(link_value, 255);
      gcall(link_exchange, 0u, player_choices, player2_choice, 255u);
      gcall(link_reset);
    } else {
      const u32 c = gcall(link_exchange, (u32)rds16(game_course), player_choices, player2_choice,
                          (u32)rd8(link_value));
      wr16(game_course, (u16)c);
      wr8(link_status, (u8)gcall(link_poll));
    }
  }
  frame_up(32);
}

// The card's model turns to face the viewer, then plays its second
// animation and the rider's voice, the effects a little louder meanwhile.
// 0x80064300 main_sel_rider_turn
static void main_sel_rider_turn_(void) {
  const u32 ot = gr(A0), s = (u32)s16v(gr(A1));
  frame_down(112);
  auto rider = [s]() { return (u32)rds16(card_riders + 2 * s); };
  for (;;) {
    rider_panel(ot, s, rider());
    model(ot, rider(), 0, 1);
    gcall(end_frame, ot);
    const s32 a = rds16(card_model_rot + 2);
    if ((a & 0xFFF) == 0) break;
    // An angle off the 64-unit steps would never come round to 0 (the guest
    // turns for ever): it first goes to the next step.
    if (a & 63) departs();
    const s32 step = (a & 63) ? 64 - (a & 63) : 64 + ((a & 0x7F) == 0 ? 64 : 0);
    wr16(card_model_rot + 2, (u16)(a + step));
  }
  gcall(anim_start, rider(), 1u);
  const s32 v = rds16(sfx_volume);
  if (v != 0) gcall(sound_set_volumes, 0xFFFFFFFFu, (u32)(v >= 205 ? 255 : v + 50), 0xFFFFFFFFu);
  gcall(bank1_play, 0x10000u, rider() + 8);
  for (u32 i = 0; i != 10;) {
    rider_panel(ot, s, rider());
    const u32 g = model(ot, rider(), 1, i);
    gcall(end_frame, ot);
    if (g == 0) i++;
  }
  gcall(sound_set_volumes, 0xFFFFFFFFu, (u32)v, 0xFFFFFFFFu);
  frame_up(112);
}

const GameEntry game_main_sel_h[] = {
    GAME_ENTRY(main_sel_end_frame),
    GAME_ENTRY(main_sel_rider_turn),
    GAME_TABLE_END,
};
