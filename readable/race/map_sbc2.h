// SBC2's map: SBC2's own routines are the reference for the copies that BP,
// FREE and HP carry, so its SBC2-keyed tables are the identity; its
// SBC1-keyed tables place SBC2's copies of the engine.
#pragma once
#include <iterator>

#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"

namespace race {

// Where SBC2 put the routines the engine calls (entry points, and the four
// return points a sorter hands to the subdivision routine).
inline constexpr MapPair SBC2_FN_PAIRS[] = {
      // What the player view, the course walk and the speed update call; SBC2
      // draws its HUD part B where SBC1 draws the rider's effects.
      {0x8005EA98, 0x8005F254}, {0x80060174, 0x80061EBC}, {0x80061694, 0x80063430},
      {0x8005DC2C, 0x8005E354}, {0x8005DB88, 0x8005E2B0}, {0x800789BC, 0x800798A4},
      {0x80079694, 0x8007A57C}, {0x8007A058, 0x8007AF40}, {0x8005E448, 0x8005EC04},
      {0x8005E6D0, 0x8005EE8C}, {0x8005DD7C, 0x8005E4C4}, {0x8005E810, 0x8005EFCC},
      {0x8005E598, 0x8005ED54}, {0x80083F4C, 0x800866E8}, {0x8006AA38, 0x8006BBCC},
      // What the player control calls (the launch push is SBC2's second copy of
      // the nudge; the matrices are rebuilt by SBC2's own routine).
      {0x8006A2D4, 0x8006B468}, {0x800624BC, 0x80064278}, {0x80062660, 0x8006441C},
      {0x80062458, 0x80064214}, {0x80061ECC, 0x80063C88}, {0x8006A544, 0x8006B6D8},
      {0x8006213C, 0x80063EF8}, {0x80069E4C, 0x8006AFE0}, {0x800692C8, 0x8006AFB8},
      {0x80069284, 0x8006AF74}, {0x800622F0, 0x800640AC}, {0x8006A8C0, 0x8006BA54},
      {0x80068E78, 0x8006ABD4},
      // The others.
      {0x8005D6A4, 0x8005DC38}, {0x8005DAC8, 0x8005E1F0}, {0x8005E93C, 0x8005F0F8},
      {0x8005EBEC, 0x8005F4D8}, {0x8005F7BC, 0x80060548}, {0x80060054, 0x80061D9C},
      {0x800601E0, 0x80061F28}, {0x80060478, 0x800621C0}, {0x80061B04, 0x800638C0},
      {0x80063780, 0x8006545C}, {0x80063B04, 0x800657E0}, {0x80064050, 0x80065DAC},
      {0x80064B94, 0x80066894}, {0x8006500C, 0x80066D50}, {0x8006524C, 0x80066F90},
      {0x80069010, 0x8006AD00}, {0x8006A1EC, 0x8006B380}, {0x8006A27C, 0x8006B410},
      {0x8006A78C, 0x8006B920}, {0x8006ACA0, 0x8006BE34}, {0x8006C35C, 0x8006D720},
      {0x8006C570, 0x8006D934}, {0x8006CE5C, 0x8006E220}, {0x8006CF6C, 0x8006E330},
      {0x8006DC8C, 0x8006F050}, {0x8006DF90, 0x8006F354}, {0x8006EB98, 0x8006FF5C},
      {0x8006F508, 0x800708CC}, {0x8006F5F4, 0x800709B8}, {0x8006F6E8, 0x80070AAC},
      {0x8006FD50, 0x80071114}, {0x8006FF70, 0x80071334}, {0x800701BC, 0x80071580},
      {0x80070418, 0x800717DC}, {0x80070868, 0x80071C2C}, {0x80070DA8, 0x8007216C},
      {0x80071478, 0x80072860}, {0x80071BA4, 0x80072F8C}, {0x80071D38, 0x80073120},
      {0x8007232C, 0x80073714}, {0x80072CA0, 0x80074088}, {0x80074894, 0x800758BC},
      {0x80074AA8, 0x80075AD0}, {0x80075A94, 0x80076ABC}, {0x80075CD0, 0x80076CF8},
      {0x8007617C, 0x800770F4}, {0x800764FC, 0x80077474}, {0x8007663C, 0x800775B4},
      {0x80076778, 0x800776F0}, {0x80076B6C, 0x80077AE4}, {0x80079C28, 0x8007AB10},
      {0x8007A5D8, 0x8007B4C0}, {0x8007A680, 0x8007B568}, {0x8007A930, 0x8007B818},
      {0x8007AB0C, 0x8007B9F4}, {0x8007D6F0, 0x8007E5D8}, {0x8007D77C, 0x8007E664},
      {0x8007D814, 0x8007E6FC}, {0x8007D8A8, 0x8007E790}, {0x8007DBA8, 0x8007EA90},
      {0x8007EB44, 0x8007FA2C}, {0x8007ECE4, 0x8007FBCC}, {0x8007FA78, 0x80080960},
      {0x80080218, 0x80081100}, {0x80080788, 0x80081670}, {0x800809E8, 0x800818D0},
      {0x80080AD4, 0x800819BC}, {0x80080B94, 0x80081A7C}, {0x80084A20, 0x800871BC},
      {0x80084A98, 0x80087234}, {0x80084C44, 0x800873E0}, {0x80085000, 0x8008779C},
      {0x800854F0, 0x80087C8C}, {0x80085768, 0x80087F04}, {0x80086230, 0x800889CC},
      {0x800868BC, 0x80089058}, {0x800870C0, 0x8008985C}, {0x800873CC, 0x80089B68},
      {0x80087B40, 0x8008A2DC}, {0x80087ECC, 0x8008A668}, {0x80087F24, 0x8008A6C0},
      {0x800886BC, 0x8008AE58}, {0x800888C0, 0x8008B05C}, {0x80088BE8, 0x8008B384},
      {0x80088C3C, 0x8008B3D8}, {0x80088F1C, 0x8008B6B8}, {0x80089044, 0x8008B7E0},
      {0x80089250, 0x8008B9EC}, {0x80089690, 0x8008BE2C}, {0x80089714, 0x8008BEB0},
      {0x80089AB8, 0x8008C254}, {0x80089B5C, 0x8008C2F8}, {0x8008A144, 0x8008C8E0},
      {0x8008A24C, 0x8008C9E8}, {0x8008A318, 0x8008CAB4}, {0x8008A3B4, 0x8008CB50},
      {0x8008A534, 0x8008CCD0}, {0x8008A5D8, 0x8008CD74},
};

// Globals that lie outside the records below, each on its own.
inline constexpr MapPair SBC2_GL_PAIRS[] = {
    {0x80090DF4, 0x8009B9B4},  // view flag, after SBC2's three rider pointers
    {0x80091028, 0x8009BBE8},  // race options pointer
    {0x8008EA60, 0x8009145C},  // player's view block pointer
    {0x8008EA64, 0x80091468},  // its copy
    {0x8008EA68, 0x8009146C},  // player's entrant
    {0x8008EAE8, 0x800914EC},  // entrant 0's object, coordinate and parameter buffers
    {0x8008EDE8, 0x800917EC},
    {0x8008F7E8, 0x800921EC},
    {0x8008FD4C, 0x8009A908},  // fade rectangles and draw modes
    {0x8008FD5C, 0x8009A918},
    {0x8008FD6C, 0x8009A928},
    {0x8008FD78, 0x8009A934},
    {0x8008FD84, 0x8009A940},  // per-view effect switch
    {0x8008FDA0, 0x8009A968},  // animation record tables
    {0x8008FDA4, 0x8009A96C},
    {0x8008FD9C, 0x8009A960},  // the course walk's current segment
    {0x8008FDC4, 0x8009A988},  // course model, its display object and coordinates
    {0x8008FDC8, 0x8009A98C},
    {0x8008FDD8, 0x8009A99C},
    {0x8008FE28, 0x8009A9EC},  // race-kind set-up argument
    {0x8008C898, 0x8008F278},  // race-kind set-up done
    {0x8008C7CC, 0x8008F1AC},  // animation command table
    {0x8008C818, 0x8008F1F8},  // per-rider rows
    {0x8008C908, 0x8008F2E8},  // entrant table selector
    {0x8008C2E0, 0x8008EC10},  // per-race-kind rows
    {0x8008AAAC, 0x8008D3BC},  // player's particle colour
    {0x8008B2F4, 0x8008DC10},  // turn and carve gains
    {0x8008B2F8, 0x8008DC14},
};

// One row per record: every address inside it moves by the same amount.
// Widths the record's contents give; a table of rows of unstated count runs
// up to the next record.
inline constexpr MapRun SBC2_GL_RUNS[] = {
    {0x8008AA88, 0x8008AA98, 0x279C},  // scene-effect (kind, sub-kind) pairs
    {0x8008ABB4, 0x8008ABBC, 0x293C},  // gravity by vertical velocity
    {0x8008ABBC, 0x8008ABC0, 0x293C},  // gravity on the ground
    {0x8008ABC0, 0x8008ABC8, 0x293C},  // jump impulse factors
    {0x8008AC38, 0x8008AC58, 0x293C},  // run-record buffer
    {0x8008AC58, 0x8008B4E0, 0x293C},  // light table
    {0x8008B4E0, 0x8008B4EC, 0x2794},  // shadow primitive source
    {0x8008B4EC, 0x8008B4F4, 0x2794},  // shadow vertex template
    {0x8008BD28, 0x8008BD48, 0x26D4},  // pause-menu cursor mark
    {0x8008BD48, 0x8008BD52, 0x26D0},  // banner strip template
    {0x8008BE80, 0x8008BEF8, 0x26D0},  // slide and wind sound parameters
    {0x8008BF08, 0x8008BF68, 0x26D0},  // effect-quadrilateral vertices
    {0x8008C2D8, 0x8008C2DC, 0x28B0},  // ordering-table shift base
    {0x8008C2DC, 0x8008C2E0, 0x2930},  // scratchpad slot of the track sprites
    {0x8008C6E0, 0x8008C7A0, 0x2930},  // clear and dome colours, dome angles
    {0x8008C7A0, 0x8008C7A4, 0x29E0},  // race counter
    {0x8008C904, 0x8008C908, 0x29E0},  // course variant (mirror)
    {0x8008C90C, 0x8008C940, 0x29E0},  // values by trick combination
    {0x8008C940, 0x8008C960, 0x29E0},  // jump score table
    {0x8008C960, 0x8008C970, 0x29E0},  // landing-angle table
    {0x8008C970, 0x8008C984, 0x29E0},  // trick numbers and values
    {0x8008C9F4, 0x8008C9FA, 0x29E0},  // take-off voices
    {0x8008C9FC, 0x8008CADC, 0x29E0},  // rider statistics
    {0x8008CADC, 0x8008CAE0, 0x29E0},  // wall pass offsets
    {0x8008CAE0, 0x8008CC98, 0x29E0},  // course-special lists
    {0x8008CC98, 0x8008CD10, 0x29E0},  // collision course table
    {0x8008CD10, 0x8008CD14, 0x29E0},  // pause-menu highlight pulse
    {0x8008CD18, 0x8008E848, 0x29E0},  // player slots
    {0x8008E848, 0x8008E8FE, 0x29E0},  // player-slot small records
    {0x8008E8FE, 0x8008E928, 0x29E0},  // banner shake
    {0x8008E928, 0x8008E9C0, 0x29E0},  // gauge table
    {0x8008E9C0, 0x8008E9C2, 0x29E0},  // texture-scroll frame counter
    {0x8008E9DC, 0x8008EA5C, 0x29E8},  // pad button masks, screen scale
    {0x8008EA5C, 0x8008EA60, 0x29FC},  // race setting
    {0x8008FCF0, 0x8008FD4A, 0xABBC},  // ordering-table headers, view layout
    {0x8008FDA8, 0x8008FDB4, 0xABC8},  // track-model argument, track headers
    {0x8008FE40, 0x8008FFBC, 0xABB8},  // shadow primitive, rails, collision
    {0x8008FFBC, 0x8008FFFC, 0xABB8},  // menu cursor, player slot, pads
    {0x80090000, 0x80090004, 0x10000},  // the value r1 is left with
    {0x80090020, 0x8009008C, 0xABB8},  // HUD buffers, sky dome, wind
    {0x8009010C, 0x8009022C, 0xABB8},  // effect quadrilaterals
    {0x80090258, 0x800902AA, 0xABB8},  // texture-scroll columns
    {0x800903A0, 0x800903C0, 0xABB8},  // saved CLUTs
    {0x800903E0, 0x80090400, 0xABB8},
    {0x80090AC8, 0x80090AD8, 0xABB8},  // semi-transparent triangle mode
    {0x80090AD8, 0x80090ADC, 0xABB8},  // clip set-up record
    {0x80090D98, 0x80090DC8, 0xABB8},  // flat lights
    {0x80090DC8, 0x80090DF4, 0xABB8},  // player slot, status, segments, riders
    {0x80090DFC, 0x80090FB0, 0xABC0},  // view rectangle, text slots
    {0x80090FB0, 0x80091024, 0xABC0},  // lights, pointers, counters
    {0x8009102C, 0x8009107C, 0xABC8},  // particle colour, settings, matrices
    {0x80091184, 0x800911DC, 0xABC8},  // pad flags, matrices, view words
};

// The rider record: 16 bytes of SBC2's own at +2044, the rest further on.
inline constexpr MapRun SBC2_RF_RUNS[] = {{0, 2044, 0}, {2044, rr::SIZE, 16}};

struct Sbc2Map : Sbc2Traits {
  static constexpr const char *name = "sbc2";
  static constexpr u32 rider_size = SBC2_RIDER_SIZE;
  // The end of frame keeps the player view's result in its frame (sp+24).
  static constexpr bool end_frame_stores_view_result = true;
  // The HUD label sprite 1 is taken from texture x 376.
  static constexpr u16 hud2_label1_tex_x = 0x178;
  // The player view and the speed update serve the three full riders; the
  // course walk records how deep it came to each competitor.
  static constexpr bool three_full_riders = true, walk_view_depths = true;
  static constexpr u32 speed_riders = 3;
  // The player control: its frame, no ground countdown, a case argument to
  // the launch push, announcer samples two further on, its fall voices, halved
  // tilts around the matrices, this frame's slope as the tilt outputs in the
  // air too, and the long-air landing at the current speed.
  static constexpr u32 ctl_frame = 352;
  static constexpr bool ctl_ground_countdown = false, ctl_nudge_arg = true, ctl_half_tilts = true;
  static constexpr bool ctl_air_entry_outputs = false;
  static constexpr s32 ctl_say_shift = 2;
  struct FallVoice {
    s32 say, play;
  };
  static constexpr FallVoice ctl_fall_voices[5] = {{44, 31}, {-1, 32}, {-1, 32}, {46, 5}, {46, 5}};
  static constexpr bool ctl_landing_speed_now = true;
  // Keyed by SBC1's values: SBC2's copies of the engine.
  static constexpr MapTable fns{SBC2_FN_PAIRS, (int)std::size(SBC2_FN_PAIRS), nullptr, 0, false, 0, 0};
  static constexpr MapTable gls{SBC2_GL_PAIRS, (int)std::size(SBC2_GL_PAIRS), SBC2_GL_RUNS,
                                (int)std::size(SBC2_GL_RUNS), false, 0, 0};
  static constexpr MapTable rfs{nullptr, 0, SBC2_RF_RUNS, (int)std::size(SBC2_RF_RUNS), false, 0, 0};
  // Keyed by SBC2's own values.
  static constexpr MapTable sbc2_fns{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable sbc2_gls{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable sbc2_rfs{nullptr, 0, nullptr, 0, true, 0, SBC2_RIDER_SIZE};
};
using Sbc2 = Overlay<Sbc2Map>;

// SBC2 keeps a second copy of the CLUT restore whose two saved CLUTs are
// each other's: the same code under a map that swaps them.
inline constexpr MapPair SBC2_CLUT_SWAP[] = {{0x800903A0, 0x8009AF98}, {0x800903E0, 0x8009AF58}};
struct Sbc2ClutSwapMap : Sbc2Map {
  static constexpr MapTable gls{SBC2_CLUT_SWAP, (int)std::size(SBC2_CLUT_SWAP), nullptr, 0, false, 0, 0};
};
using Sbc2ClutSwap = Overlay<Sbc2ClutSwapMap>;

}  // namespace race
