// FREE's map. FREE's copies of the engine are keyed by SBC1's values (fns,
// gls, rfs), its copies of SBC2's routines by SBC2's (sbc2_fns...); FREE's own
// routines are the reference for the copies other overlays carry (OMT's
// ghost set-up), so its FREE-keyed tables are the identity. FREE's own code
// runs under the same map: the rows and traits its own routines need beyond
// the copies are part of it.
#pragma once
#include <array>
#include <cstddef>
#include <iterator>

#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"
#include "readable/race/traits_ctl.h"

namespace race {

// FREE's rider record holds 8 bytes of its own at +2044.
constexpr u32 FREE_RIDER_SIZE = rr::SIZE + 8;

// Where FREE put the routines the engine calls or passes on (entry points,
// and the sorters whose address the near-object sorter hands over).
inline constexpr MapPair FREE_FN_PAIRS[] = {
    {0x8005B280, 0x8005B318},  // free_init_race_
    {0x8005BB54, 0x8005BD64},  // free_counter_
    {0x8005BBF4, 0x8005BE04},  // free_set_setting_
    {0x8005BDC4, 0x8005BFD4},  // free_set_views_
    {0x8005D6A4, 0x8005D9C8},  // free_draw_player_view_
    {0x8005DAC8, 0x8005DDF4},  // draws one view for the frame end
    {0x8005DB88, 0x8005DEB4},  // free_fx_valid_
    {0x8005DC2C, 0x8005DF58},  // free_draw_scenery_
    {0x8005DD7C, 0x8005E0A8},  // free_draw_scene_obj_
    {0x8005E448, 0x8005E774},  // free_draw_objects_
    {0x8005E598, 0x8005E9B0},  // free_draw_fx_
    {0x8005E6D0, 0x8005EAE8},  // free_draw_track_sprites_
    {0x8005E810, 0x8005EC28},  // free_same_side_
    {0x8005EA98, 0x8005EEB0},  // free_rider_fx2_
    {0x8005EBEC, 0x8005F1AC},  // free_rider_fx_
    {0x8005F33C, 0x8005F960},  // computes the HUD score of HUD kind 4
    {0x8005F3A4, 0x8005F9C8},  // free_init_rider_
    {0x8005F7BC, 0x8005FDE0},  // free_attach_camera_
    {0x80060054, 0x800603FC},  // free_init_camera_
    {0x80060174, 0x8006051C},  // free_next_camera_
    {0x800601E0, 0x80060588},  // free_set_camera_mode_
    {0x80060478, 0x80060820},  // free_camera_push_
    {0x800604C4, 0x8006086C},  // free_camera_filter_
    {0x8006146C, 0x80061868},  // camera routine of the camera update
    {0x80061694, 0x80061A90},  // free_update_camera_
    {0x80061B04, 0x80061F34},  // free_apply_gravity_
    {0x80061ECC, 0x800622FC},  // free_limit_speed_
    {0x8006213C, 0x8006256C},  // free_steer_velocity_
    {0x800622F0, 0x80062720},  // free_slope_average_
    {0x80062458, 0x80062888},  // free_jump_start_
    {0x800624BC, 0x800628EC},  // free_rider_nudge_
    {0x80062660, 0x80062A90},  // free_rider_nudge_
    {0x80063418, 0x80063A9C},  // free_alloc_track_
    {0x800634C8, 0x80063C18},  // free_resetRecord_
    {0x80063510, 0x80063C60},  // free_setupLights_
    {0x80063758, 0x80063EA8},  // free_ringInit_
    {0x80063780, 0x80063ED0},  // free_80063780_
    {0x80063B04, 0x80064254},  // rider start routine of the rider set-up
    {0x80064050, 0x800647F4},  // free_resetRider_
    {0x8006491C, 0x800650E8},  // free_loadRacerModels_
    {0x80064ACC, 0x800652E0},  // free_spawnSegment_
    {0x80064B94, 0x800653A8},  // free_poolAlloc_
    {0x80064CA8, 0x8006679C},  // free_mirrorTextures_
    {0x8006500C, 0x80066B6C},  // free_anim_set_
    {0x80065244, 0x80066DA4},  // free_nop
    {0x8006524C, 0x80066DAC},  // free_riderStats_
    {0x80068E78, 0x8006AA5C},  // free_rider_rot_matrices_
    {0x80069010, 0x8006AB88},  // free_placeInSegment_
    {0x80069284, 0x8006ADFC},  // free_play_voice_
    {0x800692C8, 0x8006AE40},  // free_say_
    {0x80069E4C, 0x8006AEBC},  // free_jump_score_
    {0x8006A1EC, 0x8006B25C},  // free_8006A1EC_
    {0x8006A27C, 0x8006B2EC},  // free_checksum_
    {0x8006A2D4, 0x8006B344},  // free_readTrickCombos_
    {0x8006A544, 0x8006B5B4},  // free_riderAxes_
    {0x8006A78C, 0x8006B7FC},  // free_axisLatch_
    {0x8006A8C0, 0x8006B930},  // free_camera_clear_trail_
    {0x8006A8F4, 0x8006B964},  // free_initShadowPrim_
    {0x8006AA38, 0x8006BAA8},  // free_riderSpeed_
    {0x8006C35C, 0x8006D458},  // free_setupCourseSpecials_
    {0x8006C570, 0x8006D66C},  // free_rider_step_rail_
    {0x8006CE5C, 0x8006DF58},  // rail catch test of the rail step
    {0x8006CF6C, 0x8006E068},  // free_rider_move_
    {0x8006DC8C, 0x8006ED88},  // free_groundHeight_
    {0x8006DF90, 0x8006F08C},  // free_seg_subdiv_
    {0x8006EB98, 0x8006FC94},  // free_object_collide_
    {0x8006F508, 0x80070604},  // free_findSegment_
    {0x8006F5F4, 0x800706F0},  // free_groundProbe_
    {0x8006F6E8, 0x800707E4},  // free_projectOnGround_
    {0x8006FD50, 0x80070E4C},  // free_slopeAngle_
    {0x8006FF70, 0x8007106C},  // free_groundContact_
    {0x800701BC, 0x800712B8},  // rail entry test of the rail step
    {0x80070418, 0x80071514},  // moves the rider along a rail piece
    {0x800706D0, 0x800717CC},  // free_col_mesh_set_
    {0x8007071C, 0x80071818},  // free_col_reset_
    {0x80070868, 0x80071964},  // free_collide_
    {0x80070DA8, 0x80071EA4},  // free_zone_edges_
    {0x80071478, 0x800725C0},  // free_short_edge_hit_
    {0x80071BA4, 0x80072CEC},  // free_col_seen_clear_
    {0x80071D38, 0x80072E80},  // free_segment_cross_
    {0x8007232C, 0x80073474},  // bump response of the rider move and the collision pass
    {0x80072CA0, 0x80073DE8},  // bump response of edge kinds 6 and 76
    {0x80073D60, 0x80074DB0},  // free_menu_cursor_clear_
    {0x80074848, 0x80075898},  // free_player_select_
    {0x80074894, 0x800758E4},  // first mirroring routine of a mirrored course
    {0x800748F0, 0x80075940},  // free_record_init_
    {0x80074AA8, 0x80075AF8},  // free_slot_clear_
    {0x80075584, 0x800765D4},  // free_pads_clear_
    {0x80075A94, 0x80076AE4},  // free_screen_sprite2_set_
    {0x80075CD0, 0x80076D20},  // free_hud_draw_at_
    {0x80075D8C, 0x80076DDC},  // free_hud_draw_panel_
    {0x80076024, 0x80077074},  // free_hud_draw_kind_
    {0x8007617C, 0x800771CC},  // free_draw_marker_
    {0x800764FC, 0x8007754C},  // free_screen_sprite_set_
    {0x8007663C, 0x8007768C},  // free_quad_set_
    {0x80076778, 0x800777C8},  // free_sprite_add_
    {0x80076B6C, 0x80077BBC},  // free_draw_number3_red_
    {0x80077174, 0x800781C4},  // free_draw_time_
    {0x800778F4, 0x80078944},  // free_draw_time_text_
    {0x80077A64, 0x80078AB4},  // free_hud_draw_score_
    {0x80077E80, 0x80078ED0},  // free_hud_records_
    {0x80078790, 0x800797E0},  // free_dome_init_
    {0x800789BC, 0x80079A0C},  // free_draw_sky_
    {0x800795A0, 0x8007A5F0},  // free_release_dome
    {0x80079694, 0x8007A6E4},  // free_draw_snow_
    {0x80079B14, 0x8007AB64},  // free_particles_new_
    {0x80079C28, 0x8007AC78},  // free_particles_emit_
    {0x8007A058, 0x8007B0A8},  // free_particles_draw_
    {0x8007A5D8, 0x8007B628},  // free_particles_reset_
    {0x8007A660, 0x8007B6B0},  // free_release_ptr
    {0x8007A680, 0x8007B6D0},  // free_banner_draw_
    {0x8007A930, 0x8007B980},  // free_banner_frame_
    {0x8007AB0C, 0x8007BB5C},  // free_banner_shatter_
    {0x8007D6F0, 0x8007E740},  // gauge level of gauge kind 5
    {0x8007D77C, 0x8007E7CC},  // gauge level of gauge kind 6
    {0x8007D814, 0x8007E864},  // gauge level of gauge kind 8
    {0x8007D8A8, 0x8007E8F8},  // gauge level of gauge kind 9
    {0x8007DBA8, 0x8007EBF8},  // free_slide_sound_
    {0x8007EB44, 0x8007FB94},  // routine of the rider set-up taking four words, its result
    {0x8007ECE4, 0x8007FD34},  // scenery effect of the course-2 table entries
    {0x8007F4C8, 0x80080518},  // free_fx_quads_init_
    {0x8007FA78, 0x80080AC8},  // second mirroring routine of a mirrored course
    {0x80080218, 0x80081268},  // free_texture_scroll_
    {0x80080348, 0x80081398},  // free_clut_restore_
    {0x800804C0, 0x80081510},  // sets up the extra model of courses 3 and 4
    {0x80080788, 0x800817D8},  // draws the track sprites of courses 3 and 4
    {0x800809E8, 0x80081A38},  // scenery effect of the course-7 table entries
    {0x80080AD4, 0x80081B24},  // scenery effect of the course-9 table entries
    {0x80080B94, 0x80081BE4},  // extra effect of course 9 on segments 142..144 and 180..184
    {0x80083DC0, 0x8008F878},  // free_reloc_table_
    {0x80083F4C, 0x8008FA04},  // free_sort_obj_near_
    {0x80084A20, 0x800904D8},  // screen-edge code of a point
    {0x80084A98, 0x80090550},  // free_points_close_
    {0x80084C44, 0x800906FC},  // free_sort_ft3_nl_
    {0x80085000, 0x80090AB8},  // per-primitive step of the sorter of unlit textured triangl
    {0x800854F0, 0x80090FA8},  // second per-primitive step of the sorter of unlit textured
    {0x80085768, 0x80091220},  // passed on: sorter of gouraud-textured unlit triangles
    {0x80086230, 0x80091CE8},  // passed on: sorter of gouraud lit triangles
    {0x800868BC, 0x80092374},  // free_sort_gt3_
    {0x800870C0, 0x80092B78},  // per-primitive step of the sorter of gouraud-textured trian
    {0x800873CC, 0x80092E84},  // free_sort_ft3_
    {0x80087B40, 0x800935F8},  // per-primitive step of the sorter of textured triangles
    {0x80087ECC, 0x80093984},  // free_length_2d_
    {0x80087F24, 0x800939DC},  // free_dist2d_
    {0x800886BC, 0x80094174},  // free_text_sprt_
    {0x8008882C, 0x800942E4},  // free_print_
    {0x800888C0, 0x80094378},  // free_print_
    {0x80088BE8, 0x800946A0},  // free_set_prim_color_
    {0x80088C3C, 0x800946F4},  // free_rotate_vector_l_
    {0x80088F1C, 0x800949D4},  // free_rotate_vector_
    {0x80089044, 0x80094AFC},  // free_set_rotation_
    {0x80089250, 0x80094D08},  // free_preset_packets_
    {0x80089690, 0x80095148},  // free_add_sprt_
    {0x80089714, 0x800951CC},  // free_add_mode_
    {0x80089944, 0x800953FC},  // free_init_objects_
    {0x80089A10, 0x800954C8},  // free_set_lights_
    {0x80089AB8, 0x80095570},  // free_anim_group_
    {0x8008A144, 0x80095BFC},  // free_find_object_
    {0x8008A24C, 0x80095D04},  // free_alloc_object_
    {0x8008A318, 0x80095DD0},  // called with
    {0x8008A3B4, 0x80095E6C},  // free_swap_objects_
    {0x8008A4E0, 0x80095F98},  // free_reloc_offsets_
    {0x8008A534, 0x80095FEC},  // free_anim_group_undo_
};

// Globals and records, one row each: every address inside a row moves by the
// same amount. A row runs up to the next one (tables of unstated length, fields
// the rows leave unnamed) but never onto a place FREE gives another row.
inline constexpr MapRun FREE_GL_RUNS[] = {
    {0x8008AA88, 0x8008AAAC, 0xBAA8},  // scenery effect table
    {0x8008AAAC, 0x8008ABA4, 0xBAB8},  // four bytes copied to the guest stack and passed
    {0x8008ABB4, 0x8008ABBC, 0xBAA8},  // three gravity words
    {0x8008ABBC, 0x8008ABC0, 0xBAA8},  // gravity word for rider states 1 and 2
    {0x8008ABC0, 0x8008AC38, 0xBAA8},  // two jump impulse words
    {0x8008AC38, 0x8008AC58, 0xBAA8},  // initial value of the record pointer word
    {0x8008AC58, 0x8008AD30, 0xBAA8},  // course light table
    {0x8008AD30, 0x8008ADF0, 0xBAA8},  // start table
    {0x8008ADF0, 0x8008B2A4, 0xBAA8},  // second start table with the same indexing
    {0x8008B2A4, 0x8008B2F8, 0xBAEC},  // 32-byte table of VRAM rectangles copied to the guest stack
    {0x8008B2F8, 0x8008B358, 0xBAFC},  // s32 steering gain applied to the other turn counter
    {0x8008B4E0, 0x8008B4EC, 0xB974},  // nine bytes of text copied into the HUD text buffer
    {0x8008B4EC, 0x8008BA2C, 0xB974},  // eight bytes copied to the guest stack by the shadow drawing
    {0x8008BA2C, 0x8008BD28, 0xB974},  // three s16 sound-command numbers for the zone sound of course 8
    {0x8008BD28, 0x8008BD48, 0xB974},  // text drawn by the pause menu two columns left of the selected
    {0x8008BD48, 0x8008BE80, 0xB974},  // banner parameter block
    {0x8008BE80, 0x8008BE94, 0xB974},  // wind and slide sound table
    {0x8008BE94, 0x8008BEA8, 0xB974},  // wind and slide sound table
    {0x8008BEA8, 0x8008BEBC, 0xB974},  // slide sound table
    {0x8008BEBC, 0x8008BED0, 0xB974},  // slide sound table
    {0x8008BED0, 0x8008BEE4, 0xB974},  // slide sound table
    {0x8008BEE4, 0x8008BF08, 0xB974},  // slide sound table
    {0x8008BF08, 0x8008BF38, 0xB974},  // effect-quad vertex table A
    {0x8008BF38, 0x8008C2D8, 0xB974},  // effect-quad vertex table B
    {0x8008C2D8, 0x8008C2DC, 0xBEB4},  // scale shift byte
    {0x8008C2DC, 0x8008C2E0, 0xBEB4},  // scratch index word
    {0x8008C2E0, 0x8008C6E0, 0xBEB4},  // course table
    {0x8008C6E0, 0x8008C7A0, 0xBEB4},  // three colour bytes read by the frame end
    {0x8008C7A0, 0x8008C7CC, 0xBEB4},  // race counter
    {0x8008C7CC, 0x8008C7FC, 0xBEB4},  // object layout table used by the track-object set-up
    {0x8008C7FC, 0x8008C818, 0xBEB4},  // object layout table used by the track-object set-up
    {0x8008C818, 0x8008C898, 0xBEB4},  // guest address stored at rider +3120 by the rider set-up
    {0x8008C898, 0x8008C89D, 0xBEB4},  // s16 set to 1 once the extra model of courses 3 and 4 is set up
    {0x8008C89D, 0x8008C904, 0xBEB4},  // byte table read by the track-object set-up
    {0x8008C904, 0x8008C90C, 0xBEB4},  // course mirror flag
    {0x8008C90C, 0x8008C940, 0xBEB4},  // jump-score word table indexed by the jump slot
    {0x8008C940, 0x8008C960, 0xBEB4},  // jump-score table
    {0x8008C960, 0x8008C970, 0xBEB4},  // jump-score byte table indexed by the jump angle
    {0x8008C970, 0x8008C9FC, 0xBEB4},  // trick-link table
    {0x8008C9FC, 0x8008CADC, 0xBEB4},  // rider statistics table
    {0x8008CADC, 0x8008CADE, 0xBEB4},  // s16 x offset added to both positions before the wall test
    {0x8008CADE, 0x8008CAE0, 0xBEB4},  // s16 z offset added to both positions before the wall test
    {0x8008CAE0, 0x8008CC98, 0xBEB4},  // rail point tables of the courses
    {0x8008CC98, 0x8008CD10, 0xBEB4},  // table of 12-byte per-course collision records indexed
    {0x8008CD10, 0x8008CD18, 0xBEB4},  // pause-menu highlight
    {0x8008CD18, 0x8008E848, 0xBEB4},  // table of 696-byte player slot records
    {0x8008E848, 0x8008E8FE, 0xBEB4},  // table of 12-byte player slot records
    {0x8008E8FE, 0x8008E928, 0xBEB4},  // banner table
    {0x8008E928, 0x8008E9C0, 0xBEB4},  // gauge kinds table
    {0x8008E9C0, 0x8008E9DC, 0xBEB4},  // texture scroll call counter
    {0x8008E9DC, 0x8008EA00, 0xF818},  // pad button masks, s16 each
    {0x8008EA00, 0x8008EA08, 0xF818},  // scale vector {4096, 4096, 4096, 0}
    {0x8008EA08, 0x8008EA1C, 0xF818},  // vector of three s16 4096 >> shift
    {0x8008EA54, 0x8008EA58, 0xF7E0},  // race state word
    {0x8008EA58, 0x8008EA5C, 0xF7E0},  // word written by the race initialisation
    {0x8008EA5C, 0x8008EA60, 0xF7E0},  // race-setting word, stored by the setting routine
    {0x8008EA60, 0x8008EA68, 0xF7E0},  // pointer to the player rider's 440-byte view block
    {0x8008EA68, 0x8008FCF0, 0x11CF4},  // work record given to the player's rider initialisation as a1
    {0x8008FCF0, 0x8008FD18, 0x12F7C},  // ordering-table headers of the two display buffers
    {0x8008FD18, 0x8008FD20, 0x12F7C},  // pointers to the entry arrays of the two ordering tables
    {0x8008FD20, 0x8008FD34, 0x12F7C},  // view-layout record
    {0x8008FD34, 0x8008FD38, 0x12F7C},  // number of segments drawn this frame
    {0x8008FD38, 0x8008FD40, 0x12F7C},  // pointer to the 20-word list of segments drawn this frame
    {0x8008FD40, 0x8008FD44, 0x12F7C},  // pointer into the course table
    {0x8008FD44, 0x8008FD48, 0x12F7C},  // word set to -1 by the race initialisation
    {0x8008FD48, 0x8008FD4C, 0x12F7C},  // s16 copy of the course number
    {0x8008FD4C, 0x8008FD6C, 0x12F7C},  // two full-screen fade-tile primitives set by the race
    {0x8008FD6C, 0x8008FD84, 0x12F7C},  // draw-mode primitive of fade tile 0
    {0x8008FD84, 0x8008FD9C, 0x12F7C},  // snow flag
    {0x8008FD9C, 0x8008FDA0, 0x12F7C},  // segment whose scenery is being drawn
    {0x8008FDA0, 0x8008FDA4, 0x12F80},  // relocated table pointer read by the track-object set-up
    {0x8008FDA4, 0x8008FDA8, 0x12F80},  // second relocated table pointer read by the track-object set-up
    {0x8008FDA8, 0x8008FDAC, 0x12F80},  // course file pointer
    {0x8008FDAC, 0x8008FDB0, 0x12F80},  // course file word +4
    {0x8008FDB0, 0x8008FDB4, 0x12F80},  // course file word +8
    {0x8008FDB4, 0x8008FDC4, 0x12F80},  // course file word +12
    {0x8008FDC4, 0x8008FDC8, 0x12F88},  // course file word
    {0x8008FDC8, 0x8008FDD8, 0x12F88},  // track display object
    {0x8008FDD8, 0x8008FE28, 0x12F88},  // GsCoordinate2 of the track display object
    {0x8008FE28, 0x8008FE30, 0x12F88},  // extra model of courses 3 and 4
    {0x8008FE40, 0x8008FE68, 0x12F78},  // shadow primitive template
    {0x8008FE68, 0x8008FE78, 0x12F78},  // HUD text buffer of 9 bytes
    {0x8008FE78, 0x8008FE80, 0x12F78},  // flag word
    {0x8008FE80, 0x8008FE84, 0x12F78},  // course limit word
    {0x8008FE84, 0x8008FE88, 0x12F78},  // number of rails of the course
    {0x8008FE88, 0x8008FE8C, 0x12F78},  // pointer to the point list of rail 0
    {0x8008FE8C, 0x8008FE90, 0x12F78},  // pointer to the point list of rail 1
    {0x8008FE90, 0x8008FE94, 0x12F78},  // point count of rail 0
    {0x8008FE94, 0x8008FE98, 0x12F78},  // point count of rail 1
    {0x8008FE98, 0x8008FE9C, 0x12F78},  // pointer to the course's zone-edge vertex table
    {0x8008FE9C, 0x8008FEA0, 0x12F78},  // pointer to the course's zone-edge table
    {0x8008FEA0, 0x8008FEA4, 0x12F78},  // s16 from the collision mesh header +4
    {0x8008FEA4, 0x8008FEA8, 0x12F78},  // s16 from the collision mesh header +6
    {0x8008FEA8, 0x8008FEAC, 0x12F78},  // s32 countdown decremented by every zone-edge pass
    {0x8008FEAC, 0x8008FEB0, 0x12F78},  // s32 zone-voice timer
    {0x8008FEB0, 0x8008FEB4, 0x12F78},  // s32 zone-voice enable
    {0x8008FEB4, 0x8008FEB8, 0x12F78},  // s32 index of the next zone-voice entry
    {0x8008FEB8, 0x8008FEBC, 0x12F78},  // pointer to the zone-voice entries
    {0x8008FEBC, 0x8008FFC0, 0x12F78},  // collision seen list
    {0x8008FFC0, 0x8008FFC8, 0x12F78},  // pause-menu cursor
    {0x8008FFC8, 0x8008FFD0, 0x12F78},  // pointer to the selected player slot's 696-byte record
    {0x8008FFD0, 0x8008FFD4, 0x12F78},  // combined pad word
    {0x8008FFD4, 0x8008FFF8, 0x12F78},  // pad buffer of port 0
    {0x8008FFF8, 0x80090020, 0x12F78},  // pad buffer of port 1
    {0x80090020, 0x80090024, 0x12F78},  // pointer to the second HUD set's 18 sprite primitives
    {0x80090024, 0x80090028, 0x12F78},  // pointer to the second HUD set's 18 draw-mode primitives
    {0x80090028, 0x8009002C, 0x12F78},  // pointer to the first HUD set's 9 sprite primitives
    {0x8009002C, 0x80090030, 0x12F78},  // pointer to the first HUD set's 9 draw-mode primitives
    {0x80090030, 0x80090034, 0x12F78},  // pointer to the first HUD set's 9 screen positions
    {0x80090034, 0x80090068, 0x12F78},  // HUD gouraud-textured quad primitive
    {0x80090068, 0x8009006C, 0x12F78},  // pointer to the sky dome vertex table
    {0x8009006C, 0x80090078, 0x12F78},  // sky colour bytes r, g, b
    {0x80090078, 0x8009007C, 0x12F78},  // wind sound word
    {0x8009007C, 0x80090080, 0x12F78},  // slide sound
    {0x80090080, 0x80090084, 0x12F78},  // slide and wind sound
    {0x80090084, 0x80090088, 0x12F78},  // slide and wind sound
    {0x80090088, 0x8009010C, 0x12F78},  // slide and wind sound
    {0x8009010C, 0x80090258, 0x12F78},  // effect-quad records
    {0x80090258, 0x800903A0, 0x12F78},  // texture scroll save buffer
    {0x800903A0, 0x800903E0, 0x12F78},  // CLUT save buffer 1
    {0x800903E0, 0x80090AC8, 0x12F78},  // CLUT save buffer 2
    {0x80090AC8, 0x80090AD8, 0x12FA8},  // draw-mode primitive
    {0x80090AD8, 0x80090D98, 0x12FA8},  // near-plane clipping context record, set up by the view set-up
    {0x80090D98, 0x80090DC8, 0x12FA8},  // flat light slots 0, 1 and 2 of the scripted objects
    {0x80090DC8, 0x80090DCC, 0x12FA8},  // pointer to the selected player slot's 12-byte record
    {0x80090DCC, 0x80090DD0, 0x12FA8},  // engine status word
    {0x80090DD0, 0x80090DD4, 0x12FA8},  // CourseSegment table pointer
    {0x80090DD4, 0x80090DD8, 0x12FA8},  // the view's near depth limit
    {0x80090DD8, 0x80090DE0, 0x12FA8},  // random point count
    {0x80090DE0, 0x80090DE8, 0x12FA8},  // rotation angles for which the rotation matrix at 0x80091048
    {0x80090DE8, 0x80090DEC, 0x12FA8},  // pointer to the table of per-section reference times
    {0x80090DEC, 0x80090DF0, 0x12FA8},  // display-object buffer of the track model
    {0x80090DF0, 0x80090DF4, 0x12FB0},  // player rider pointer
    {0x80090DF4, 0x80090DFC, 0x12FB4},  // word cleared at race start
    {0x80090DFC, 0x80090E00, 0x12FB4},  // left edge of the screen rectangle
    {0x80090E00, 0x80090E04, 0x12FB4},  // top edge of the screen rectangle
    {0x80090E04, 0x80090E08, 0x12FB4},  // right edge of the screen rectangle
    {0x80090E08, 0x80090E0C, 0x12FB4},  // bottom edge of the screen rectangle
    {0x80090E0C, 0x80090E10, 0x12FB4},  // count of extra HUD sprites
    {0x80090E10, 0x80090FB0, 0x12FB8},  // extra HUD sprite table
    {0x80090FB0, 0x80090FE0, 0x12FB8},  // flat-light records of the course lights
    {0x80090FE0, 0x80090FE4, 0x12FB8},  // pointer to the random point table
    {0x80090FE4, 0x80090FE8, 0x12FB8},  // current ordering-table header pointer
    {0x80090FE8, 0x80090FF0, 0x12FB8},  // collision word cleared by the collision reset
    {0x80090FF0, 0x80090FF4, 0x12FB8},  // coordinate buffer of the track model
    {0x80090FF4, 0x80090FF8, 0x12FB8},  // record pointer word
    {0x80090FF8, 0x80090FFC, 0x12FB8},  // s16 default surface kind of the course, written to rider +1840
    {0x80090FFC, 0x80091000, 0x12FB8},  // shadow word cleared by the shadow set-up
    {0x80091000, 0x80091004, 0x12FB8},  // index of the first extra HUD sprite of the HUD set-up
    {0x80091004, 0x80091008, 0x12FB8},  // course effect word
    {0x80091008, 0x8009100C, 0x12FB8},  // s16 default second surface kind of the course, written
    {0x8009100C, 0x80091010, 0x12FB8},  // index of the second extra HUD sprite of the HUD set-up
    {0x80091010, 0x80091014, 0x12FB8},  // run-record counter word cleared by the run-record reset
    {0x80091014, 0x80091018, 0x12FB8},  // the reset's fifth counter, between its neighbours
    {0x80091018, 0x80091020, 0x12FB8},  // word cleared by the run-record reset and by the reset button
    {0x80091020, 0x80091028, 0x12FB8},  // run-record counter word cleared by the run-record reset
    {0x80091028, 0x8009102C, 0x12FB8},  // pointer to the option words
    {0x8009102C, 0x80091034, 0x12FB8},  // particle colour word
    {0x80091034, 0x80091038, 0x12FB8},  // race settings pointer
    {0x80091038, 0x8009103C, 0x12FB8},  // first screen-offset word, filled by ReadGeomOffset_
    {0x8009103C, 0x80091040, 0x12FB8},  // scenery level
    {0x80091040, 0x80091048, 0x12FB8},  // second screen-offset word, filled by ReadGeomOffset_
    {0x80091048, 0x80091070, 0x12FB8},  // rotation matrix
    {0x80091070, 0x80091078, 0x12FB8},  // current rotation angles
    {0x80091078, 0x80091184, 0x12FB8},  // word cleared by the run-record reset and by the reset button
    {0x80091184, 0x8009118C, 0x12FB8},  // pad status words of port 0 and port 1
    {0x8009118C, 0x80091190, 0x12FB8},  // course file word
    {0x80091190, 0x800911B0, 0x12FB8},  // second 32-byte matrix, reset to the identity by the rotation
    {0x800911B0, 0x800911D0, 0x12FB8},  // word set by the view set-up from its a1
    {0x800911D0, 0x800911D8, 0x12FB8},  // word cleared by the rider view set-up and by the rider set-up
    {0x800911D8, 0x800911DC, 0x12FB8},  // light-mode word
};

// The same places keyed by SBC2's values, for FREE's copies of SBC2's routines: rows
// scattered over SBC2's layout, each only as wide as its users read.
inline constexpr MapPair FREE_SBC2_FN_PAIRS[] = {
    {0x800702B4, 0x8006FFEC},  // free_model_edge_hit_
    {0x80073414, 0x80073174},  // free_segment_cross16_
    {0x80073714, 0x80073474},  // the FREE value of SBC1 0x8007232c
    {0x80074088, 0x80073DE8},  // the FREE value of SBC1 0x80072ca0
    {0x80077928, 0x80077A00},  // free_draw_number_
    {0x80078E58, 0x80078FC0},  // free_draw_value_pair_
    {0x8007B568, 0x8007BE08},  // free_draw_banner_
    {0x8007E078, 0x8007E1E0},  // free_strip_banner_draw_
    {0x8007E264, 0x8007E3CC},  // follows the strip banner drawing
    {0x80081D14, 0x8008D004},  // free_draw_intro_
    {0x8008AE58, 0x80094174},  // free_text_sprt_
    {0x8008AFC8, 0x800942E4},  // free_print_
    {0x8008BE2C, 0x80095148},  // free_add_sprt_
    {0x8008BEB0, 0x800951CC},  // free_add_mode_
    {0x8008C2F8, 0x80095614},  // free_anim_command_
    {0x8008CD74, 0x80096090},  // free_anim_command_undo_
};
inline constexpr MapRun FREE_SBC2_GL_RUNS[] = {
    {0x8008E540, 0x8008E54A, 0x92A4},  // sprite record of the strip banner, copied to its frame
    {0x8008EC0C, 0x8008EC10, 0x9584},  // scratch index word
    {0x800912DE, 0x800912FE, 0x94D4},  // banner table: s16 offsets of frames 5 to 15
    {0x8009ABD8, 0x8009ABDC, 0x83C0},  // pointer to the second HUD set's 18 sprite primitives
    {0x8009ABDC, 0x8009ABE0, 0x83C0},  // pointer to the second HUD set's 18 draw-mode primitives
    {0x8009ABE0, 0x8009ABE4, 0x83C0},  // pointer to the first HUD set's 9 sprite primitives
    {0x8009ABE4, 0x8009ABE8, 0x83C0},  // pointer to the first HUD set's 9 draw-mode primitives
    {0x8009ABE8, 0x8009ABEC, 0x83C0},  // pointer to the first HUD set's 9 screen positions
    {0x8009B988, 0x8009B98C, 0x83F0},  // CourseSegment table pointer
    {0x8009B9D0, 0x8009BB70, 0x83F8},  // extra HUD sprites, the race fonts: 8 records of 52 bytes
    {0x8009BBA8, 0x8009BBAC, 0x83F8},  // collision word cleared by the collision reset
    {0x8009BBC0, 0x8009BBC4, 0x83F8},  // index of the first extra HUD sprite of the HUD set-up
    {0x8009BBFC, 0x8009BC00, 0x83F0},  // race settings pointer
    {0x8009BC48, 0x8009BD48, 0x83F0},  // banner break-up table
};

// The rider record: 8 bytes of FREE's own at +2044, the rest further on.
inline constexpr MapRun FREE_RF_RUNS[] = {{0, 2044, 0}, {2044, rr::SIZE, 8}};
// SBC2's 16 inserted bytes have no counterpart; what follows them lies 8 lower.
inline constexpr MapRun FREE_SBC2_RF_RUNS[] = {{0, 2044, 0}, {2060, SBC2_RIDER_SIZE, -8}};

// Rows FREE's own routines reach beyond its copies of the engine: the
// animation commands the engine's group runner calls, and the engine's
// callees that FREE's own camera, first-person view, object reset and
// shadow stand in for in its camera update and object drawing.
inline constexpr MapPair FREE_OWN_FN_ROWS[] = {
    {0x80089B5C, 0x80095614}, {0x8008A5D8, 0x80096090},  // animation command, its undo
    {0x80060CE0, 0x80061088}, {0x800606B4, 0x80060A5C},  // follow camera, first person
    {0x8005E93C, 0x8005ED54}, {0x8006ACA0, 0x8006BD10},  // object reset, shadow
};
// SBC2's camera filter, and what SBC2's form of the teardown frees.
inline constexpr MapPair FREE_OWN_SBC2_FN_ROWS[] = {
    {0x8006220C, 0x8006086C}, {0x8007B548, 0x8007B6B0}, {0x8007A488, 0x8007A5F0}};
inline constexpr MapRun FREE_OWN_SBC2_GL_ROWS[] = {
    {0x8009B9A8, 0x8009B9B0, 0x83F8},  // the rider table (FREE's two of SBC2's three)
    {0x8009145C, 0x80091464, 0xCDE4},  // the riders' 440-byte buffers
    {0x8009A8D4, 0x8009A8DC, 0x83C0},  // the two 8,384-byte buffers
    {0x8009A8F4, 0x8009A8F8, 0x83C0},  // the 80-byte buffer
};
inline constexpr auto FREE_FNS = map_rows_join(FREE_FN_PAIRS, FREE_OWN_FN_ROWS);
inline constexpr auto FREE_SBC2_FNS = map_rows_join(FREE_SBC2_FN_PAIRS, FREE_OWN_SBC2_FN_ROWS);
inline constexpr auto FREE_SBC2_GLS = map_rows_join(FREE_SBC2_GL_RUNS, FREE_OWN_SBC2_GL_ROWS);

struct FreeMap : OverlayBase, LateControlTraits {
  static constexpr const char *name = "free";
  static constexpr u32 rider_size = FREE_RIDER_SIZE;
  // Characters 5 and 6 ride boards 12 and 13, 5 without a texture of its
  // own, 6 with the model tables' second layout. The race load keeps the two
  // riders' model files and a second image (200-byte frame); models 2 and 3
  // are the darkened copies, loaded by entrants 2 and 3; the rider record
  // holds FREE's own record at +2044.
  static constexpr s32 small_rider = 5, small_board = 12;
  static constexpr s32 second_model_rider = 6, second_board = 13;
  static constexpr bool rider_model_files = true, second_race_image = true;
  static constexpr u32 load_frame = 200, load_rect = 120;
  static constexpr u32 racers_frame = 1088;
  static constexpr bool racers_model_by_entrant = true, racers_stats_kind0 = true, rider_free_record = true;
  // Keyed by SBC1's values: FREE's copies of the engine.
  static constexpr MapTable fns{FREE_FNS.data(), (int)FREE_FNS.size(), nullptr, 0, false, 0, 0};
  static constexpr MapTable gls{nullptr, 0, FREE_GL_RUNS, (int)std::size(FREE_GL_RUNS), false, 0, 0};
  static constexpr MapTable rfs{nullptr, 0, FREE_RF_RUNS, (int)std::size(FREE_RF_RUNS), false, 0, 0};
  // Keyed by SBC2's values: FREE's copies of SBC2's routines.
  static constexpr MapTable sbc2_fns{FREE_SBC2_FNS.data(), (int)FREE_SBC2_FNS.size(), nullptr, 0, false, 0, 0};
  static constexpr MapTable sbc2_gls{nullptr, 0, FREE_SBC2_GLS.data(), (int)FREE_SBC2_GLS.size(), false, 0, 0};
  static constexpr MapTable sbc2_rfs{nullptr, 0, FREE_SBC2_RF_RUNS, (int)std::size(FREE_SBC2_RF_RUNS), false, 0, 0};
  // Keyed by FREE's own values.
  static constexpr MapTable free_fns{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable free_gls{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable free_rfs{nullptr, 0, nullptr, 0, true, 0, FREE_RIDER_SIZE};

  // The player control is LateControlTraits', with a voice for the score of
  // a zone jump landed upright.
  template <class C>
  static void ctl_zone_landing(const C &c, s32 outcome) {
    if (outcome < 0) return;
    s32 v = 10;
    if (outcome > 0) {
      const u32 sc = (u32)c.score;
      v = c.score < 600 ? 5 : sc < 700 ? 6 : sc < 800 ? 7 : sc < 900 ? 8 : 9;
    }
    if (c.rider_no == 0 && c.sound != 0) gcall(Overlay<FreeMap>::fn(fn::play_voice), v);
  }
  // The zone edges: a larger frame, the three gates, voice 10 for an opened
  // jump slot, and the fifth sound zone saved and announced with 26.
  static constexpr u32 zone_frame = 208;
  static constexpr bool zone_gates = true, zone_fifth_saves = true;
  static constexpr s32 zone_jump_voice = 10, zone_fifth_voice = 26;
  // FREE races two riders and keeps the player view's result in the frame
  // end's own frame, where it may also force two blanks a frame.
  static constexpr u32 speed_riders = 2;
  static constexpr u32 freed_riders = 2;
  static constexpr bool end_frame_stores_view_result = true;
  static constexpr bool frame_interval_reset = true;
  // First person levels the rider first. (The camera's fifth mode, the
  // riders' scale words, the darkened models and the text block's two words
  // are FREE's own rows, frk, which its identity rows serve.)
  static constexpr bool first_person_level = true;
  // The player view draws both riders.
  static constexpr bool two_full_riders = true;
  // The race set-up makes two riders on four entrants with FREE's own
  // entrant and rider routines (a 72-byte allocation frame, an 88-byte
  // initialisation frame), reads FREE's character flags, seeds no score
  // entries, takes the dome's course from the race settings, leaves r1 alone
  // and ends the race start with the ghost.
  static constexpr u32 race_riders = 2;
  static constexpr u32 rider_flag_table = 0x80010AB4u;
  static constexpr u32 init_frame = 88, alloc_frame = 72;
  static constexpr u32 race_start_word = 0;
  static constexpr bool score_defaults = false, colour_by_kind = true, r1_data_base = false;
  static constexpr bool sets_ghost = true;
};
using Free = Overlay<FreeMap>;

// The two routines FREE keeps twice with another table or callee: maps
// derived from FREE's that differ only there.

// The second copy of the CLUT restore, whose two saved CLUTs are each
// other's: the same code under a map that swaps them.
inline constexpr MapPair FREE_CLUT_SWAP[] = {{0x800903A0, 0x800A3358}, {0x800903E0, 0x800A3318}};
struct FreeClutSwapMap : FreeMap {
  static constexpr MapTable gls{FREE_CLUT_SWAP, (int)std::size(FREE_CLUT_SWAP), nullptr, 0, false, 0, 0};
};
using FreeClutSwap = Overlay<FreeClutSwapMap>;

// The second banner wrapper: the same code calling FREE's own banner routine
// in place of its copy of the engine's.
inline constexpr MapPair FREE_OWN_BANNER[] = {{0x8007A680, 0x8007BE08}};
struct FreeOwnBannerMap : FreeMap {
  static constexpr MapTable fns{FREE_OWN_BANNER, (int)std::size(FREE_OWN_BANNER), nullptr, 0, false, 0, 0};
};
using FreeOwnBanner = Overlay<FreeOwnBannerMap>;

}  // namespace race
