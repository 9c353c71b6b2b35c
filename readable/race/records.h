// The race engine's guest records: field offsets of the records the engine,
// the overlay's translated code and the host's trick gauge share, and the
// SBC1 addresses of the engine's globals. Every value here is SBC1's: an
// engine routine never uses one directly but through its overlay's map
// (O::rf for a RaceRider field, O::gl for a global, O::fn for a routine),
// so the same source runs at every overlay's layout (readable/race/engine.h).
// Offsets are bytes from the record's start; guest memory is little-endian.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace race {

// ---- RaceRider (18,716 bytes in SBC1) -----------------------------------------
namespace rr {
constexpr u32 SIZE = 18716;
constexpr u32 SEGMENT = 0;          // ptr, the CourseSegment stood on
constexpr u32 SEG_ORIGIN = 4;       // s32 x3
constexpr u32 SEG_NEIGHBOURS = 20;  // s16 x3
constexpr u32 JUMP_STATE = 26;      // s16: 0 riding .. 5 after the take-off animation
constexpr u32 SNAP_BUILD = 40;      // RiderSnapshot being built (the current one in the frame)
constexpr u32 SNAP_CUR = 128;       // the previous frame's at the end of the frame
constexpr u32 SNAP_PREV = 216;
constexpr u32 SNAP_RAIL = 304;      // the rail layer's contact record
constexpr u32 BODY_COORD = 392;     // GsCoordinate2: flag +392, matrix +396, translation +416
constexpr u32 ANGLE_X = 472, HEADING = 474, ANGLE_Z = 476;
constexpr u32 SHADOW_SPEED = 480;
constexpr u32 ANIM = 484;           // AnimModel, 1,268 bytes
constexpr u32 ANIM_LAST = 1732;     // s32 animation number last passed to the frame update
constexpr u32 VIEW = 1752;          // ptr RiderView
constexpr u32 STATS = 1756;         // 68-byte statistics block
constexpr u32 SPEED_LIMIT = 1788;   // s32
constexpr u32 GROUND_KIND = 1836;  // s16 ground kind under the rider (SOUND_KIND: the one applied)
constexpr u32 SOUND_KIND = 1838;
constexpr u32 ZONE_A = 1840, ZONE_B = 1842;
constexpr u32 CRASH_SUB = 1844, CRASH_KIND = 1848, CRASH_KIND_START = 1852;
constexpr u32 FLIPS = 1860, SPINS = 1864, HELD_TIME = 1876;
constexpr u32 JUMP_FLIPS = 1868, JUMP_SPINS = 1872, TRICK_HOLD = 1880;  // of the jump being scored
constexpr u32 SIDE_MARKER = 1978, SWITCH = 1984, BANNER = 1992, ZONE_JUMP = 2012;
constexpr u32 JUMP_SLOTS = 2120;    // ptr to the first of six (+3280)
constexpr u32 JUMP_CUR = 2124;      // JumpScore
constexpr u32 SLOTS_USED = 2178;    // s16
constexpr u32 COMBOS = 2184;        // 13 x 72 bytes
constexpr u32 PARAMS = 3120;        // ptr, the rider's row of the per-rider table
constexpr u32 TRICK_SLOTS = 3130;   // s16 trick and linked trick of slots 0 and 1 (+3130, +3132, +3134, +3136)
constexpr u32 REVERSE = 3148;       // s16
constexpr u32 HOLD = 3156;          // s32 hold counter
constexpr u32 ROOT_COORD = 3160;    // GsCoordinate2: flag +3160, matrix +3164, translation y +3188
constexpr u32 ROOT_ANGLE_X = 3240;   // s16 flip angle
constexpr u32 VIEW_FLIP = 3242;
constexpr u32 WOBBLE_A = 1856, WOBBLE_B = 1858;
constexpr u32 LATCHES = 1908;       // four RiderLatch of 12 bytes: spin, spin 2, flip, flip 2
constexpr u32 HEADING_OFS = 3244;   // s16 heading offset of the root record
constexpr u32 NO_XROT = 18684;      // s16: no x rotation in the air
constexpr u32 MODE = 18686;         // s16 rider mode
constexpr u32 TILT = 36;
constexpr u32 SPLITS_USED = 3246;
constexpr u32 REC_FRAMES = 3252;    // s32 frames whose pad word is recorded
constexpr u32 FRAME = 3256;         // s32 frame counter
constexpr u32 RECORD = 3260;        // 15,348-byte run record
constexpr u32 RECORD_SIZE = 15348;
constexpr u32 RECORD_SLOTS = 3280;  // six JumpScore
constexpr u32 RECORD_SPLITS = 3592;  // s32[4] score marks, then the pad words from +3608
constexpr u32 FORCE = 18640;        // s32 x3
constexpr u32 VEL = 18656;          // s32 x3 (+18668 pads)
constexpr u32 SPEED = 18672;
constexpr u32 CRASH_SPEED = 18676;
constexpr u32 EMITTER = 18700;
constexpr u32 MARK_A = 18608, MARK_B = 18616;  // marks of the wall test
constexpr u32 POST_TIMER = 1890, POST_LAST = 1892;
constexpr u32 RIDER_NO = 18710;     // s8: 0 the player
constexpr u32 CONTACT_TOL = 18680;  // s32 height tolerance of the contact test
constexpr u32 START_PLACE = 18708;
constexpr u32 ENTRANT = 18712;
constexpr u32 LAUNCH_DONE = 28;     // s16: 0 while the charged take-off is still to be given, -1 once given
constexpr u32 TILT_HIGH = 32;       // s32: the slope average's high half (TILT its low half)
constexpr u32 BODY_MATRIX = 396;    // the body coordinate's matrix
constexpr u32 BODY_OFFSET = 416;    // s32 x3: its translation, the rider's offset from the viewer while drawn into another view
constexpr u32 TURN_COUNT = 1824, CARVE_COUNT = 1828;  // s32 signed frames the turn has been held
constexpr u32 FLIP_LEVEL = 1884, SPIN_LEVEL = 1886;   // s16 display counters, -1 none
constexpr u32 STANCE_TIMER = 1888;  // s16, 15 frames
constexpr u32 RESET_MARKS = 1896;   // two s16 that a reset sets to 1 and -1
constexpr u32 JUMPS_TOTAL = 1900;   // s16 sum of the scores of the jumps put into slots
constexpr u32 HEADING_LOCK = 1902;  // s16 non-zero: a bump keeps the heading and the charge time
constexpr u32 BUMP_MARK = 1904;     // s16 -1 after every bump
constexpr u32 GROUND_COUNT = 1906;  // s16 ground countdown; 0 ends a pending zone jump
constexpr u32 AIR_SPIN = 1956, AIR_FLIP = 1960;  // s32 rotation accumulated in the air (4,096 a turn)
// Take-off, landing and trick marks, as the set-up, take-off and landing write them.
constexpr u32 MARK_BYTE = 1964;     // u8, 0 at set-up
constexpr u32 LANDING_MARK = 1968, LANDING_ANGLE = 1972;  // s32 90 and s16 -1,024 at a landing after a zone jump
constexpr u32 TAKEOFF_TIMER = 1974, TAKEOFF_ANGLE = 1976;  // s16 60 and 1,024 at a take-off
constexpr u32 SIDE_MARKER2 = 1980;  // s16, 1,024 at set-up like the side marker
constexpr u32 MARK_S16_A = 1982, MARK_S16_B = 1990;  // s16, 0 at set-up beside the switch flag
constexpr u32 TRICK_MARK = 1986;    // s16 cleared at landing and when a trick sequence is abandoned
constexpr u32 TAKEOFF_MARK = 1988;  // s16 0 at a take-off
// The HUD's items: a record the item's drawer keeps, -1 while hidden.
constexpr u32 ANNOUNCE_TIMER = 1996, ANNOUNCE = 2000;  // the announcement's item timer and code
constexpr u32 BANNER_ITEM = 2004;
constexpr u32 VALUE_ITEM = 2008;    // its value ZONE_JUMP
constexpr u32 GATE_ITEM = 2016;     // 0 restarts it
constexpr u32 SPLIT_ITEM = 2020, SPLIT_TIME = 2024;  // the split and its time against the reference
constexpr u32 INTRO_ITEM = 2028;
constexpr u32 ITEM_SPARE_A = 2032, ITEM_SPARE_B = 2036, ITEM_SPARE_C = 2040;  // -1, -1, 0 at set-up
constexpr u32 ICON_ITEM = 2044;     // the animated icon
constexpr u32 SECONDS = 2048;       // s32 milliseconds of the seconds counter, negative hidden
constexpr u32 ANGLE_ITEM = 2052;
constexpr u32 AIR_FLAG = 2056;      // s32 -1 in the air, 0 on the ground; the angle item's extra word
constexpr u32 JUMP_ITEM = 2060;     // the per-jump value display, cleared when a slot is taken
constexpr u32 ARROW_ITEM = 2064, ARROW_STATE = 2072;
constexpr u32 CRASH_TIMER = 2068;   // s32, 60 at a crash
constexpr u32 ARROW_OBJECT = 2076;  // ptr display object (the course model's at set-up)
constexpr u32 JUMP_ZONES = 2080, JUMP_ZONE_COUNT = 2104;    // s16[12] jump zones entered, their count
constexpr u32 SOUND_ZONES = 2106, SOUND_ZONE_COUNT = 2116;  // s16[5] sound zones entered, their count
constexpr u32 SLOTS = 2176;         // s16 jump slots available (SLOTS_USED those used)
constexpr u32 ZONE_JUMP_PENDING = 2180;  // s32 -1 while a zone jump waits to be scored
constexpr u32 LEAN = 3124, AIR_TIME = 3126;  // s16; air time in frames
constexpr u32 SOFT_LANDING = 3128;  // s16 -1 after a landing without the long-air test, 0 after one with it
constexpr u32 TRICK_HELD = 3146;    // s16, the last of the trick slots
constexpr u32 STANCE_REF = 3152;    // s32 the stance REVERSE is compared with
constexpr u32 SPLITS_PREV = 3248;   // s16 SPLITS_USED as the previous frame left it
constexpr u32 RECORD_FLAG = 3264;   // s32 after the run record's tag (FREE: 1 when the rider has a record of its own)
constexpr u32 RECORD_CRASHES = 3278;  // s16 crash count of the run record
constexpr u32 MARK_A2 = 18612;      // s32 between the wall test's marks
constexpr u32 RUN_FLAGS = 18620;    // s32 at +0, +4, +8, +16, cleared at set-up
constexpr u32 MODE_PREV = 18688;    // s16 MODE as the previous frame left it
constexpr u32 RAIL_HEADING = 18690, RAIL_BALANCE = 18692;  // s16; the balance in degrees
constexpr u32 RAIL_SIDE = 18694, RAIL_FLAG = 18696;        // s16
constexpr u32 RAIL_NO = 18698, RAIL_POINT = 18699;         // s8 rail number, its point index
constexpr u32 CRASH_COUNTING = 18704;  // s16: crashes are counted when non-zero
constexpr u32 RAIL_TRICK = 18706;   // s16 rail trick state: 0 none, 1 to 4
constexpr u32 SOUND_BYTE = 18711;   // u8 given with every queued sound; 0 silent
}  // namespace rr

// ---- RaceRider in FREE's layout (18,724 bytes) -----------------------------------
// SBC1's record with 8 bytes of FREE's own at +2044: a field below keeps its
// offset, one from +2044 on lies 8 bytes further. FREE's own routines key
// their fields by these (O::rf<FreeRef>).
namespace frr {
constexpr u32 OWN = 2044;  // FREE's record: s32 -1, s16 25, s16 0 at set-up
constexpr u32 at(u32 sbc1) { return sbc1 < OWN ? sbc1 : sbc1 + 8; }
constexpr u32 SNAP_BUILD = rr::SNAP_BUILD, ANGLE_X = rr::ANGLE_X, ANIM = rr::ANIM;
constexpr u32 BANNER = rr::BANNER, GATE_ITEM = rr::GATE_ITEM, SPLIT_ITEM = rr::SPLIT_ITEM;
constexpr u32 SPLIT_TIME = rr::SPLIT_TIME, INTRO_ITEM = rr::INTRO_ITEM;
constexpr u32 SECONDS = at(rr::SECONDS);
constexpr u32 REVERSE = at(rr::REVERSE), STANCE_REF = at(rr::STANCE_REF), ROOT_COORD = at(rr::ROOT_COORD);
constexpr u32 GATES = at(rr::SPLITS_USED), GATES_PREV = at(rr::SPLITS_PREV);  // s16 gates passed (0 to 4)
constexpr u32 RECORD_FLAG = at(rr::RECORD_FLAG);
constexpr u32 GATE_TIMES = at(rr::RECORD_SPLITS);  // s32[4]
constexpr u32 VEL = at(rr::VEL), EMITTER = at(rr::EMITTER), START_PLACE = at(rr::START_PLACE);
}  // namespace frr

// SBC2's record holds two records of its own at +2044 ({s32 -1, s16 25, s16 0}
// each); every SBC1 field from there on lies 16 bytes further. SBC2's own
// routines key their fields by these (O::rf<Sbc2Ref>, s2f).
namespace s2r {
constexpr u32 OWN = 2044;
constexpr u32 at(u32 sbc1) { return sbc1 < OWN ? sbc1 : sbc1 + 16; }
constexpr u32 MARKERS = OWN;  // the two records: a marker slot for each of the other two full riders
constexpr u32 SEGMENT = at(rr::SEGMENT), SEG_NEIGHBOURS = at(rr::SEG_NEIGHBOURS), TILT = at(rr::TILT);
constexpr u32 SNAP_BUILD = at(rr::SNAP_BUILD), SNAP_CUR = at(rr::SNAP_CUR);
constexpr u32 BODY_COORD = at(rr::BODY_COORD), BODY_MATRIX = at(rr::BODY_MATRIX);
constexpr u32 ANGLE_X = at(rr::ANGLE_X), HEADING = at(rr::HEADING), ANGLE_Z = at(rr::ANGLE_Z);
constexpr u32 ANIM = at(rr::ANIM), ANIM_LAST = at(rr::ANIM_LAST), VIEW = at(rr::VIEW), STATS = at(rr::STATS);
constexpr u32 STATS_SLOW = STATS + 40;  // s32 the statistics' slow speed: the follow camera's and the arrow's threshold
constexpr u32 GROUND_KIND = at(rr::GROUND_KIND), SOUND_KIND = at(rr::SOUND_KIND);
constexpr u32 ZONE_A = at(rr::ZONE_A), ZONE_B = at(rr::ZONE_B);
constexpr u32 CRASH_SUB = at(rr::CRASH_SUB), CRASH_KIND = at(rr::CRASH_KIND);
constexpr u32 WOBBLE_A = at(rr::WOBBLE_A), WOBBLE_B = at(rr::WOBBLE_B);
constexpr u32 FLIPS = at(rr::FLIPS), SPINS = at(rr::SPINS), JUMP_SPINS = at(rr::JUMP_SPINS), HELD_TIME = at(rr::HELD_TIME);
constexpr u32 STANCE_TIMER = at(rr::STANCE_TIMER), JUMPS_TOTAL = at(rr::JUMPS_TOTAL);
constexpr u32 HEADING_LOCK = at(rr::HEADING_LOCK), BUMP_MARK = at(rr::BUMP_MARK);
constexpr u32 SIDE_MARKER = at(rr::SIDE_MARKER), SWITCH = at(rr::SWITCH), BANNER = at(rr::BANNER);
constexpr u32 ANNOUNCE_TIMER = at(rr::ANNOUNCE_TIMER), ANNOUNCE = at(rr::ANNOUNCE);
constexpr u32 GATE_ITEM = at(rr::GATE_ITEM), SPLIT_ITEM = at(rr::SPLIT_ITEM), SPLIT_TIME = at(rr::SPLIT_TIME);
constexpr u32 INTRO_ITEM = at(rr::INTRO_ITEM), ICON_ITEM = at(rr::ICON_ITEM), SECONDS = at(rr::SECONDS);
constexpr u32 ANGLE_ITEM = at(rr::ANGLE_ITEM), AIR_FLAG = at(rr::AIR_FLAG);
constexpr u32 ARROW_ITEM = at(rr::ARROW_ITEM), ARROW_STATE = at(rr::ARROW_STATE), ARROW_OBJECT = at(rr::ARROW_OBJECT);
constexpr u32 CRASH_TIMER = at(rr::CRASH_TIMER);  // also the frames the arrow stays shown
constexpr u32 JUMP_ZONES = at(rr::JUMP_ZONES), JUMP_ZONE_COUNT = at(rr::JUMP_ZONE_COUNT);
constexpr u32 SOUND_ZONES = at(rr::SOUND_ZONES), SOUND_ZONE_COUNT = at(rr::SOUND_ZONE_COUNT);
constexpr u32 JUMP_SLOTS = at(rr::JUMP_SLOTS), SLOTS = at(rr::SLOTS), SLOTS_USED = at(rr::SLOTS_USED);
constexpr u32 ZONE_JUMP_PENDING = at(rr::ZONE_JUMP_PENDING);
constexpr u32 PARAMS = at(rr::PARAMS), REVERSE = at(rr::REVERSE), ROOT_COORD = at(rr::ROOT_COORD);
constexpr u32 ROOT_ANGLE_X = at(rr::ROOT_ANGLE_X), VIEW_FLIP = at(rr::VIEW_FLIP), HEADING_OFS = at(rr::HEADING_OFS);
// SBC2 counts its gates in SBC1's split fields.
constexpr u32 GATES = at(rr::SPLITS_USED), GATES_PREV = at(rr::SPLITS_PREV);  // s16 gate index (0 to 4)
constexpr u32 GATE_TIMES = at(rr::RECORD_SPLITS);  // s32[4] race time at each gate index
constexpr u32 FINISH_TIME = GATE_TIMES + 12;       // the last of them: the race time at the finish
constexpr u32 RECORD = at(rr::RECORD), RECORD_CRASHES = at(rr::RECORD_CRASHES);  // the record begins with its name tag
constexpr u32 VEL = at(rr::VEL), SPEED = at(rr::SPEED), CRASH_SPEED = at(rr::CRASH_SPEED);
constexpr u32 CONTACT_TOL = at(rr::CONTACT_TOL), EMITTER = at(rr::EMITTER), CRASH_COUNTING = at(rr::CRASH_COUNTING);
constexpr u32 PLACE = at(rr::START_PLACE);  // s16 the rider's place in the race, kept by the ranking
constexpr u32 CONTROL = at(rr::RIDER_NO);   // s8 0 the player, a computer rider's character + 1
constexpr u32 SOUND_BYTE = at(rr::SOUND_BYTE), ENTRANT = at(rr::ENTRANT);
}  // namespace s2r

// ---- RiderSnapshot / ContactRecord (88 bytes) ----------------------------------
namespace cr {
constexpr u32 SIZE = 88;
constexpr u32 PAD = 0, X = 4, Y = 8, Z = 12, W = 16;
constexpr u32 SEG = 20;     // s16, negative = none
constexpr u32 STAGE = 22;   // s16 contact state: 0 ground, 1 and 2 airborne
constexpr u32 VALID = 24;   // s32 height-valid flag (-1)
constexpr u32 GROUND = 76;  // s32 ground height
constexpr u32 CODE = 80;    // s32 contact code
constexpr u32 PRIM = 84;    // s32 held triangle
constexpr u32 CORNERS = 28; // three corners of 8 bytes (s16 x, y, z, pad), then corner 0 again at +52
constexpr u32 NORMAL = 60;  // s32 nx, ny, nz
}  // namespace cr

// ---- RiderView (440 bytes) -------------------------------------------------------
namespace rv {
constexpr u32 MODE = 0, MODE_SAVED = 4, MODE_8 = 8, REFVIEW = 12, COORD = 52;
constexpr u32 SLOPE_ALONG = 136, SLOPE_ACROSS = 200;  // 16 s32 each
constexpr u32 TRANSITION = 8, PROJECTION = 10, EYE = 12, REF = 24, ROLL = 36, PARENT = 40;
constexpr u32 ANGLES = 44, CAM_COORD = 52, CAM_HEIGHT = 132, RISE_HEIGHT = 134;
constexpr u32 PITCH_HIST = 264, PITCH_HIST_PTR = 272, PITCH = 276, YAW = 280, HEIGHT = 284;
constexpr u32 SAMPLES = 300, NEWEST = 396, BUMP = 400;
constexpr u32 BUMP_ON = 404, BUMP_LEVEL = 408, BUMP_STEPS = 412, BUMP_PHASE = 416;
constexpr u32 SEGMENT = 420;  // the rider's segment index, refreshed by the cameras
}  // namespace rv

// ---- AnimModel (1,268 bytes), AnimObjectPool (16), AnimObject (24) -------------
namespace am {
constexpr u32 SIZE = 1268;
constexpr u32 POOL = 0, OBJECTS = 16, COORDS = 20, PARAMS = 24, ANIMS = 28, CMD_TABLE = 432;
constexpr u32 GROUP_COUNT = 436, FIRST_GROUP = 840, ROOT_Y = 1260, ROOT_COORD = 1264;
}  // namespace am
namespace ap {
constexpr u32 ENTRIES = 0, COUNT = 4, CAPACITY = 8, PMD = 12;
}
namespace ao {
constexpr u32 SIZE = 24;
constexpr u32 ATTR = 0, COORD = 4, MODEL = 8, ID = 20;
}

// ---- CourseSegment (56 bytes) ---------------------------------------------------
namespace cs {
constexpr u32 SIZE = 56;
constexpr u32 ORIGIN = 0, NEIGHBOURS = 12, MODEL_A = 24, MODEL_B = 28, OBJECTS = 32;
constexpr u32 WALLS = 20, EDGES = 22, WALL_LIST = 24, EDGE_LIST = 28, GROUND = 32, GROUND2 = 44;
}

// ---- RiderScoreEntry (168 bytes, eight), JumpScore (52), RaceSettings ----------
namespace se {
constexpr u32 SIZE = 168;
constexpr u32 COUNT = 0, STATS = 12, SCORE0 = 14, SCORE1 = 16, RUNS = 18, RUN_SIZE = 68, LIST = 160;
}
namespace js {
constexpr u32 SIZE = 52;
constexpr u32 SPEED_SC = 0, STANCE = 1, SPIN_DIR = 2, HOLD_SC = 3, TRICK1 = 4, TRICK2 = 5, LANDING = 6;
constexpr u32 SPIN_PTS = 10, FLIP_PTS = 12, BONUS = 14, DIST = 16, TOTAL = 20, SPEED = 24;
constexpr u32 COMBO1 = 28, COMBO2 = 30, SPINS = 32, FLIPS = 34, WOUND = 36, OPEN = 38, X = 40, Z = 44, PAD48 = 48;
constexpr u32 EXTRA1 = 7, EXTRA2 = 8;  // u8, cleared with the slot, outside its total
}
namespace rs {
constexpr u32 RIDER = 0, STATS = 2, TEXTURE = 8, KIND = 20, TABLE_SEL = 36, MIRROR = 38;
}

// The static trick-combination table: trick, then up to three part codes.
constexpr s16 COMBOS[13][4] = {
    {23, 26, -1, -1}, {24, 26, 28, -1}, {25, 0, 22, -1}, {26, 0, 24, -1}, {28, 2, 22, -1},
    {29, 2, 24, -1},  {27, 2, 28, -1},  {30, 0, 22, 28}, {31, 0, 24, 28}, {32, 2, 22, 26},
    {33, 2, 22, 28},  {34, 0, 0, 22},   {35, 2, 2, 24},
};

// ---- The overlay address table: SBC1's global rows -----------------------------
namespace g {
constexpr u32 rider_ptrs = 0x80090DF0, view_flag = 0x80090DF4, segment_table = 0x80090DD0;
constexpr u32 score_table = 0x80090FEC, race_settings = 0x80091034, race_options = 0x80091028;
constexpr u32 entrant = 0x8008EA68;
constexpr u32 entrant_view = 0x8008EA64;  // the entrant's copy of the view-block pointer
constexpr u32 obj_buffers[3] = {0x8008EAE8, 0x8008EDE8, 0x8008F7E8};
constexpr u32 race_block_a = 0x8008EA60, race_block_b = 0x8008FD38;
constexpr u32 ot_headers[2] = {0x8008FCF0, 0x8008FD04}, ot_blocks[2] = {0x8008FD18, 0x8008FD1C};
constexpr u32 current_ot = 0x80090FE4, work_bases = 0x8008FD2C, views = 0x8008FD20;
constexpr u32 screen_rect = 0x80090DFC;  // the clip window: left, top, right, bottom words
constexpr u32 near_depth = 0x80090DD4, view_arg = 0x800911B0;  // the view set-up's two words
constexpr u32 clip_context = 0x80090AD8, screen_scale = 0x8008EA00, frame_interval = 0x8008EA5C;
constexpr u32 race_counter = 0x8008C7A0, course_number = 0x8008FD48, course_colours = 0x8008C6E0;
constexpr u32 dome_params = 0x8008C760, fade_tiles[2] = {0x8008FD4C, 0x8008FD5C};
constexpr u32 fade_modes[2] = {0x8008FD6C, 0x8008FD78}, fade_flags[2] = {0x80091068, 0x80091030};
constexpr u32 pad_state = 0x8008FFD0, pad_buffers[2] = {0x8008FFD4, 0x8008FFF8};
constexpr u32 pad_flags[2] = {0x80091184, 0x80091188}, anim_sources[2] = {0x8008FDA0, 0x8008FDA4};
constexpr u32 course_data = 0x8008FDA8, course_model = 0x8008FDC4;
// The course file's entries +4, +8, +12 as loaded: its objects, its segments, its collision edges.
constexpr u32 course_parts[3] = {0x8008FDAC, 0x8008FDB0, 0x8008FDB4};
constexpr u32 offset_table = 0x8008FDBC;  // the riders' first animation offset table
constexpr u32 course_model_b = 0x8009118C, kind_model = 0x80091004;
constexpr u32 track_blocks[2] = {0x80090DEC, 0x80090FF0};
constexpr u32 hud_blocks[5] = {0x80090020, 0x80090024, 0x80090028, 0x8009002C, 0x80090030};
constexpr u32 model_sources[2] = {0x8008FDB8, 0x8008FDC0}, anim_course_map = 0x8008C89D;
constexpr u32 anim_cmd_tables[2] = {0x8008C7CC, 0x8008C7FC};
constexpr u32 racer_tables[4] = {0x8008AEB0, 0x8008AED0, 0x8008B150, 0x8008B290};
constexpr u32 racer_table_sel = 0x8008C908, stats_defaults = 0x8008AA70;
constexpr u32 camera_event_mask = 0x8008E9E4, action_buttons = 0x8008E9DC, sky_slot = 0x8008C2DC;
constexpr u32 course_mirror = 0x8008C904, kind_rows = 0x8008C2E0, course_specials = 0x8008FE80;
constexpr u32 kind_setup[2] = {0x8008FE28, 0x8008C898}, start_option = 0x8008FD3C;
constexpr u32 view_effect = 0x8008FD84, kind_count = 0x8009103C, particle_colour = 0x8008AAAC;
// Rider physics.
constexpr u32 gravity_fast = 0x8008ABB4, gravity_slow = 0x8008ABB8, gravity_air = 0x8008ABBC;
constexpr u32 rider_params = 0x8008C818;
// Collision mesh and walls.
constexpr u32 col_vertices = 0x8008FE98, col_edges = 0x8008FE9C, col_count_a = 0x8008FEA0;
constexpr u32 col_count_b = 0x8008FEA4, col_timer = 0x8008FEA8, cue_limit = 0x8008FEAC, cue_on = 0x8008FEB0;
constexpr u32 cue_index = 0x8008FEB4, cue_rows = 0x8008FEB8, col_seen_count = 0x8008FEBC, col_seen = 0x8008FEC0;
constexpr u32 col_flag = 0x80090FE8, zone_default_a = 0x80090FF8, zone_default_b = 0x80091008;
constexpr u32 cue_row_table = 0x8008CC98;
// Rider set-up and statistics.
constexpr u32 rider_stat_table = 0x8008C9FC, start_x = 0x8008AD30, start_z = 0x8008ADF0;
constexpr u32 extra_coord_ref = 0x8008FDC8, extra_coord = 0x8008FDD8;
// Orientation, latches, take-off.
constexpr u32 jump_impulse = 0x8008ABC0;
// Scripted objects.
constexpr u32 anim_lights = 0x80090D98, sort_shift = 0x8008C2D8;
// Camera.
constexpr u32 screen_ofs[2] = {0x80091038, 0x80091040}, view_reset = 0x800911D0;
// Jump scoring and the run record.
constexpr u32 speed_scores = 0x8008C940, landing_scores = 0x8008C960, trick_values = 0x8008C90C;
constexpr u32 trick_names = 0x8008CA90, flip_names = 0x8008CAC4;
constexpr u32 txt_stance = 0x8008B694, txt_bonus = 0x8008B6A0, txt_degrees = 0x8008B6AC, txt_join = 0x8008B6B0;
constexpr u32 score_marks = 0x80090DC8, race_status = 0x80090DCC;
constexpr u32 record_ptr = 0x80090FF4, record_default = 0x8008AC38;
constexpr u32 record_words[5] = {0x80091018, 0x80091020, 0x80091078, 0x80091010, 0x80091014};
// Player control and zone edges.
constexpr u32 turn_rate = 0x8008B2F4, carve_rate = 0x8008B2F8, jump_voices = 0x8008C9F4;
constexpr u32 trick_links = 0x8008C970, zone_sounds = 0x8008BA2C;
// The race font, the pause menu, the lights and rotation cache, the wind
// and slide sounds.
constexpr u32 font_slots = 0x80090E10;  // the race-font slots, 52 bytes each
constexpr u32 font_slot = 0x8009100C;   // the slot the race font prints with
constexpr u32 menu_cursor = 0x8008FFC0, menu_mark_text = 0x8008BD28;
constexpr u32 menu_blink_dir = 0x8008CD10, menu_blink_level = 0x8008CD12;
constexpr u32 player_entrant = 0x8008FFC8, entrants = 0x8008CD18;  // the chosen one, 696 bytes each
constexpr u32 flat_lights = 0x80090FB0;  // three 16-byte flat-light records
constexpr u32 light_rows = 0x8008AC58;   // the light table, 12 bytes a row
constexpr u32 fog_on = 0x800911D8;
constexpr u32 rot_angles = 0x80091070, rot_cache = 0x80090DE0;  // three s16 angles; those the matrices hold
constexpr u32 rot_matrix = 0x80091048, rot_matrix_back = 0x80091190;
constexpr u32 sound_kinds = 0x8008BE80;  // six tables of 20 bytes by sound kind
constexpr u32 wind_level = 0x8009007C, wind_noise = 0x80090088, noise_clock = 0x80090084;
constexpr u32 slide_kind = 0x80090080;
// The saved CLUTs, the scrolled texture, the turned textures' rectangles,
// the sky dome.
constexpr u32 saved_clut_a = 0x800903A0, saved_clut_b = 0x800903E0;
// The texture scroll: frames since its last step, the two columns moved round.
constexpr u32 scroll_count = 0x8008E9C0, scroll_column = 0x80090258;
constexpr u32 mirror_rects = 0x8008B2A4;  // the two texture rectangles turned at race set-up
constexpr u32 dome = 0x80090068, dome_rgb = 0x8009006C;  // the dome's directions; its r, g, b bytes
constexpr u32 score_mark_rows = 0x8008E848;  // the score marks, 12 bytes a player
// The race font's three records the results and points displays print with.
constexpr u32 text_font = 0x8008E9C8, digit_font = 0x8008E9D0, text_colour = 0x8008E9D8;
// The templates a result row copies into its frame, and the text of a value
// not yet known.
constexpr u32 row_sprites = 0x8008C118, row_separator = 0x8008C168, row_badges = 0x8008C174;
constexpr u32 row_labels = 0x8008C1A4, row_colours = 0x8008C1B8, row_missing = 0x8008C1B4;
// The templates the results board copies into its frame.
constexpr u32 board_sprites = 0x8008C004, board_banners = 0x8008C07C, board_font = 0x8008C090;
constexpr u32 board_colour = 0x8008C098, board_heads = 0x8008C09C;
// The emitter's colour, the random points, the effect triggers and quads.
constexpr u32 emitter_colour = 0x8009102C;  // r, g, b of the particles being emitted
constexpr u32 rpoints_count = 0x80090DD8, rpoints = 0x80090FE0;  // the points and their 12-byte block
constexpr u32 fx_triggers = 0x8008AA88;  // four (kind, segment) pairs that start an effect
constexpr u32 fx_quad_template_a = 0x8008BF08, fx_quad_template_b = 0x8008BF38, fx_quads = 0x8009010C;
// The race initialisation's own words.
constexpr u32 race_words[2] = {0x8008EA54, 0x8008EA58};  // the first cleared, the second the start word
constexpr u32 kind_row = 0x8008FD40, kind_row_flag = 0x8008FD44;  // the race kind's row; set to -1 with it
constexpr u32 start_clears = 0x8008FD88;  // five words cleared last
constexpr u32 far_scale = 0x8008EA08;  // the second screen-scale record (three s16)
constexpr u32 text_ptrs = 0x800911B8;  // six words: 0, 0, the first target, two extras, the second
constexpr u32 text_targets[2] = {0x8008AA98, 0x8008AAA4};
constexpr u32 data_base = 0x80090000;  // the upper half the set-up routines leave in r1
constexpr u32 special_lists[6] = {0x8008CAE0, 0x8008CB08, 0x8008CB6C,  // the course specials' lists
                                  0x8008CBE4, 0x8008CC20, 0x8008CC70};
// The course walk.
constexpr u32 listed_count = 0x8008FD34, current_segment = 0x8008FD9C, draw_mode = 0x80090AC8;
// The shadows, and the text a split row without a time prints (9 bytes, set
// from its template at race start).
constexpr u32 shadow_prim = 0x8008FE40, shadow_vertex = 0x8008B4EC, shadows_on = 0x8008FE78;
constexpr u32 shadow_word = 0x80090FFC;  // cleared with the shadow set-up
constexpr u32 blank_text = 0x8008FE68, blank_text_init = 0x8008B4E0;
// The race HUD.
constexpr u32 race_phase = 0x8008EA50;  // 6 and 7: the start-phase item shows
constexpr u32 hud_slot = 0x80091000;  // the sprite slot the HUD's texts print with
constexpr u32 hud_quad = 0x80090034;  // the HUD's textured quadrilateral
constexpr u32 font_count = 0x80090E0C;  // race-font slots in use
constexpr u32 result_times = 0x80090DE8;  // the results' time table the HUD's closing step reads
constexpr u32 gauge_table = 0x8008E928;  // by kind: the maximum, the full-scale value
constexpr u32 banner_shape = 0x8008BD48;  // the banner's 10-byte shape record
constexpr u32 banner_skews = 0x8008E908;  // s16 skews of the banner's steps 5 to 15
// The templates of the points row, its values, the big number and the total box.
constexpr u32 points_row_sprites = 0x8008BF68, points_row_colour = 0x8008BFA4;
constexpr u32 points_digit = 0x8008BFAC, points_mark = 0x8008BFB8, points_colours = 0x8008BFC4;
constexpr u32 big_digit = 0x8008BFCC, big_mark = 0x8008BFD8, big_colour = 0x8008BFE4;
constexpr u32 total_sprite = 0x8008C1C0, total_colour = 0x8008C1CC, total_text = 0x8008C1D0;
constexpr u32 text_advance = 0x8008E9CC;  // s16: the race font's character step
constexpr u32 wind_pitch = 0x80090078;
}  // namespace g

// Main-executable data the engine reads: one address in every overlay.
namespace mainx {
constexpr u32 identity_matrix = 0x80059160;
constexpr u32 course_number = 0x80057458, race_mode = 0x80057420;
constexpr u32 screen_w = 0x80059150, screen_h = 0x80059158, packet_ptr = 0x80058E0C;
constexpr u32 rider_mirror_flags = 0x80010CE4, point_values = 0x800480E0;
// Routines of the main executable.
constexpr u32 SquareRoot12 = 0x8001FCAC, RotMatrixY = 0x80020BAC, RotMatrixX = 0x80020A0C;
constexpr u32 RotMatrixZ = 0x80020D4C, cordic_atan = 0x8001F818;
constexpr u32 RotMatrix = 0x8002077C, ScaleMatrix = 0x8002007C, TransMatrix = 0x8002004C;
constexpr u32 GsSetFlatLight = 0x8002EF40, GsLinkObject3 = 0x80031390;
constexpr u32 GsGetLws = 0x8003053C, GsGetLs = 0x80030268, GsSetLsMatrix = 0x8002E6D0, GsSortObject3 = 0x80031414;
constexpr u32 ratan2 = 0x80025630, rsin = 0x8001F6AC, rcos = 0x8001F778;
constexpr u32 SquareRoot0 = 0x8001F97C, bzero = 0x80044D00, strcpy = 0x80044CE0, strcat = 0x80044CB0;
constexpr u32 strlen = 0x80044CF0, sprintf = 0x80044D60, memset = 0x80044D20;
constexpr u32 GsSetProjection = 0x8002EF10, GsInitCoordinate2 = 0x8002E628, GsSetRefView2 = 0x8002F830;
constexpr u32 GsSetRefView2L = 0x80030984, ReadGeomOffset = 0x800201FC;
constexpr u32 GsLinkObject4 = 0x8003285C, StoreImage = 0x80029BE0, cmdq_add = 0x800168EC;
constexpr u32 record_unpack = 0x8001EA38;  // a stored run record into a heap block
// The main program's other routines and data that several engine headers use.
constexpr u32 sprite_add = 0x800129C0, tpage_add = 0x80012BDC, sprite_rot_add = 0x800133B0;
constexpr u32 sprite_skew3_add = 0x800136C4, reverse8 = 0x80013A34, reverse4 = 0x80013A90, sfx_play = 0x80015BFC;
constexpr u32 sndq_clear = 0x80016730, sndq_add = 0x80016768, cmdq_clear = 0x80016890, cmdq_add_bank1 = 0x80016AB0;
constexpr u32 tim_load = 0x8001EE44, upload_image = 0x8001F0B4, heap_alloc = 0x8001F270, heap_free = 0x8001F448;
constexpr u32 PushMatrix = 0x8001FEAC, PopMatrix = 0x8001FF4C, SetRotMatrix = 0x800201AC, GetTPage = 0x80028B0C;
constexpr u32 GetGraphType = 0x800297A0, DrawSync = 0x800298B8, LoadImage = 0x80029B7C, SetDrawMode = 0x8002A7C4;
constexpr u32 GsSetLightMatrix = 0x8002E700, GsMapModelingData = 0x8002EE98, GsSortObject4J = 0x800329D8;
constexpr u32 vsync_wait = 0x8003BE30, rand = 0x80044D30, world_screen = 0x80059220;
}  // namespace mainx

// SBC1's engine routines that engine code calls by address.
namespace fn {
constexpr u32 set_rotation = 0x80089044, findSegment = 0x8006F508, rider_step_rail = 0x8006C570;
constexpr u32 groundHeight = 0x8006DC8C, camera_push = 0x80060478, anim_set = 0x8006500C;
constexpr u32 particles_emit = 0x80079C28, projectOnGround = 0x8006F6E8, slopeAngle = 0x8006FD50;
constexpr u32 apply_gravity = 0x80061B04;
constexpr u32 crash_penalty = 0x8006A1EC, checksum = 0x8006A27C, slot_clear = 0x80074AA8;
constexpr u32 groundProbe = 0x8006F5F4, seg_subdiv = 0x8006DF90, segment_exit = 0x8006EB98;
constexpr u32 post_hit = 0x80071478, wall_response = 0x8007232C, wall_response_b = 0x80072CA0;
constexpr u32 set_camera_mode = 0x800601E0, camera_follow = 0x80060CE0, camera_filter = 0x800604C4;
constexpr u32 camera_first = 0x800606B4, camera_place = 0x8006146C;
constexpr u32 axisLatch = 0x8006A78C, speed_number = 0x80076B6C, speed_label = 0x80075CD0;
constexpr u32 rotate_vector = 0x80088F1C, rotate_vector_l = 0x80088C3C, length_2d = 0x80087ECC;
constexpr u32 placeInSegment = 0x80069010, init_camera = 0x80060054, riderStats = 0x8006524C;
constexpr u32 resetRider = 0x80064050;
constexpr u32 find_object = 0x8008A144, alloc_object = 0x8008A24C, swap_objects = 0x8008A3B4;
constexpr u32 anim_group = 0x80089AB8, anim_command = 0x80089B5C, anim_group_undo = 0x8008A534;
constexpr u32 reset_objects = 0x8005E93C, drawShadow = 0x8006ACA0;
constexpr u32 anim_command_undo = 0x8008A5D8, obj_release = 0x8008A318, preset_packets = 0x80089250;
constexpr u32 col_seen_clear = 0x80071BA4, collide = 0x80070868, dist2d = 0x80087F24, segment_cross = 0x80071D38;
// Without a readable version (the race flow's).
constexpr u32 end_frame_alt = 0x8005DAC8, place_rider = 0x80063B04, track_setup_a = 0x80074894;
constexpr u32 track_setup_b = 0x8007FA78, view_effect = 0x80079694, seg_position = 0x8007EB44;
constexpr u32 kind_setup = 0x800804C0;
// Player control and zone edges.
constexpr u32 readTrickCombos = 0x8006A2D4, rider_nudge = 0x800624BC, rider_nudge2 = 0x80062660;
constexpr u32 jump_start = 0x80062458, limit_speed = 0x80061ECC, riderAxes = 0x8006A544;
constexpr u32 steer_velocity = 0x8006213C, jump_score = 0x80069E4C, say = 0x800692C8, play_voice = 0x80069284;
constexpr u32 slope_average = 0x800622F0, camera_clear_trail = 0x8006A8C0, riderMatrices = 0x80068E78;
constexpr u32 zone_edges = 0x80070DA8;
// Rider movement and rails.
constexpr u32 rider_move = 0x8006CF6C, groundContact = 0x8006FF70;
constexpr u32 rail_find_point = 0x8006CE5C, rail_cross_test = 0x800701BC, rail_advance = 0x80070418;
// The other engine routines engine code calls, by their registered names
// (the start banner's by the name most overlays register it by).
constexpr u32 sort_start_banner = 0x8006BB44;
constexpr u32 init_race = 0x8005B280, counter = 0x8005BB54, set_setting = 0x8005BBF4, set_views = 0x8005BDC4;
constexpr u32 draw_player_view = 0x8005D6A4, fx_valid = 0x8005DB88, draw_scenery = 0x8005DC2C;
constexpr u32 draw_scene_obj = 0x8005DD7C, draw_objects = 0x8005E448, draw_track_sprites = 0x8005E6D0;
constexpr u32 rider_fx2 = 0x8005EA98, rider_fx = 0x8005EBEC, init_rider = 0x8005F3A4, attach_camera = 0x8005F7BC;
constexpr u32 next_camera = 0x80060174, update_camera = 0x80061694, allocTrackBuffers = 0x80063418;
constexpr u32 resetRecord = 0x800634C8, setupLights = 0x80063510, ringInit = 0x80063758, initRacers = 0x80063C68;
constexpr u32 rider_setup = 0x8006418C, initTrackObjects = 0x8006491C, spawnSegment = 0x80064ACC;
constexpr u32 poolAlloc = 0x80064B94, mirrorTextures = 0x80064CA8, nop = 0x80065244, initShadowPrim = 0x8006A8F4;
constexpr u32 riderSpeed = 0x8006AA38, marker_slide = 0x8006AC38, drawRaceHud = 0x8006BE38;
constexpr u32 setupCourseSpecials = 0x8006C35C, col_mesh_set = 0x800706D0, col_reset = 0x8007071C;
constexpr u32 menu_cursor_clear = 0x80073D60, player_select = 0x80074848, record_init = 0x800748F0;
constexpr u32 pads_clear = 0x80075584, screen_sprite2_set = 0x80075A94, draw_marker = 0x8007617C;
constexpr u32 screen_sprite_set = 0x800764FC, quad_set = 0x8007663C, sprite_add = 0x80076778, dome_init = 0x80078790;
constexpr u32 draw_sky = 0x800789BC, free_dome = 0x800795A0, particles_new = 0x80079B14, particles_draw = 0x8007A058;
constexpr u32 particles_reset = 0x8007A5D8, free_ptr = 0x8007A660, banner_draw = 0x8007A680;
constexpr u32 slide_sound = 0x8007DBA8, fx_quads_init = 0x8007F4C8, texture_scroll = 0x80080218;
constexpr u32 clut_restore = 0x80080348, draw_points_row = 0x80080DB8, draw_points_value = 0x80080FF4;
constexpr u32 draw_big_number = 0x80081294, draw_result_row = 0x800831F0, draw_total_box = 0x80083888;
constexpr u32 reloc_table = 0x80083DC0, points_close = 0x80084A98, text_sprt = 0x800886BC, print = 0x800888C0;
constexpr u32 set_prim_color = 0x80088BE8, add_sprt = 0x80089690, add_mode = 0x80089714, init_objects = 0x80089944;
constexpr u32 set_lights = 0x80089A10, reloc_offsets = 0x8008A4E0, view_reset = 0x80063780;
constexpr u32 same_side = 0x8005E810, draw_fx = 0x8005E598, sort_obj_near = 0x80083F4C, outcode_xy = 0x80084A20;
constexpr u32 sort_ft3 = 0x800873CC, sort_ft3_nl = 0x80084C44, sort_g3 = 0x80086230;
constexpr u32 sort_gt3 = 0x800868BC, sort_gt3_nl = 0x80085768;
constexpr u32 banner_frame = 0x8007A930, banner_shatter = 0x8007AB0C;
// Guest routines without a readable version, by what their callers ask of them.
constexpr u32 start_phase_item = 0x8006ABB8, jump_slot_item = 0x8006B54C;  // the riders' items
// The race HUD's panel: its value, mode label, the value of mode 4, the
// times, the texts of rows without one, the closing step's time and count.
constexpr u32 hud_value = 0x80077A64, hud_mode_label = 0x80075D8C, hud_run_value = 0x8005F33C;
constexpr u32 hud_total_time = 0x80077174, hud_split_time = 0x800778F4, hud_text = 0x8008882C;
constexpr u32 hud_result_time = 0x80077E80, hud_split_count = 0x80076024;
// The gauge levels of kinds 5, 6, 8 and 9.
constexpr u32 gauge_level5 = 0x8007D6F0, gauge_level6 = 0x8007D77C, gauge_level8 = 0x8007D814;
constexpr u32 gauge_level9 = 0x8007D8A8;
// The course effects of kinds 2, 7 and 9 and kind 9's closing one; the track sprite.
constexpr u32 fx_kind2 = 0x8007ECE4, fx_kind7 = 0x800809E8, fx_kind9 = 0x80080AD4, fx_kind9_end = 0x80080B94;
constexpr u32 track_sprite = 0x80080788;
// Where the triangle subdivision returns to inside the sorters.
constexpr u32 ft3_nl_resume = 0x80085000, ft3_nl_clip_resume = 0x800854F0, gt3_resume = 0x800870C0;
constexpr u32 ft3_resume = 0x80087B40;
}  // namespace fn

// SBC2's rows that several engine headers read (SBC2's values: the routines
// some overlays copied from SBC2 look them up through Sbc2Ref).
namespace g2 {
constexpr u32 segment_table = 0x8009B988, rider_ptrs = 0x8009B9A8, race_settings = 0x8009BBFC;
constexpr u32 score_table = 0x8009BBAC, entrants = 0x8009146C, course_mirror = 0x8008F2E4;
constexpr u32 ot_blocks = 0x8009A8D4, leader_splits = 0x8009A944, scratch_index = 0x8008EC0C;
constexpr u32 anims = 0x8009A968, models = 0x8009A980, kind_model = 0x8009A9EC, clut_choice = 0x8009B9B4;
}  // namespace g2
namespace fn2 {
constexpr u32 init_rider = 0x80060130, rank_ahead = 0x80060CAC, loadRacerModels = 0x800666A4;
constexpr u32 riderStats = 0x80066F90, play_voice = 0x8006AF74, draw_time_text = 0x8007886C;
constexpr u32 gauge_level = 0x8007E4B0, clut_restore = 0x80081230, print = 0x8008AFC8;
constexpr u32 set_rotation = 0x8008B7E0, add_mode = 0x8008BEB0;
}  // namespace fn2

}  // namespace race
