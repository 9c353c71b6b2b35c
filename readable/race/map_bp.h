// BP's map: where BP placed the engine's routines and globals, each address
// looked up on its own (BP moved its code and data by many amounts, so no
// neighbour tells where an address went); BP's rider record is the engine's.
// BP also carries copies of a few SBC2 routines (race HUD panel, object
// collision) and FREE routines (announcement, powder snow), keyed by those
// overlays' own values.
#pragma once
#include <array>
#include <cstddef>
#include <iterator>

#include "readable/race/engine.h"
#include "readable/race/traits_ctl.h"

namespace race {

// Engine routine entry points and the return points the sorters hand on.
inline constexpr MapPair BP_FN_PAIRS[] = {
    {0x8005B280, 0x8005B274}, {0x8005B7C0, 0x8005B7E4}, {0x8005B9F8, 0x8005BA60},
    {0x8005BB54, 0x8005BBBC}, {0x8005BBF4, 0x8005BC5C}, {0x8005BDC4, 0x8005BE2C},
    {0x8005D6A4, 0x8005D680}, {0x8005DB88, 0x8005DB64}, {0x8005DC2C, 0x8005DC08},
    {0x8005DD7C, 0x8005DD58}, {0x8005E448, 0x8005E424}, {0x8005E598, 0x8005E660},
    {0x8005E6D0, 0x8005E798}, {0x8005E810, 0x8005E8D8}, {0x8005E93C, 0x8005EA04},
    {0x8005E97C, 0x8005EA44}, {0x8005EA98, 0x8005EB60}, {0x8005EBEC, 0x8005ECA0},
    {0x8005EC70, 0x8005ED68}, {0x8005F270, 0x8005F368}, {0x8005F33C, 0x8005F434},
    {0x8005F3A4, 0x8005F49C}, {0x8005F7BC, 0x8005F8B4}, {0x80060054, 0x8005FB1C},
    {0x80060174, 0x8005FC3C}, {0x800601E0, 0x8005FCA8}, {0x80060478, 0x8005FF40},
    {0x800604C4, 0x8005FF8C}, {0x800606B4, 0x8006017C}, {0x80060CE0, 0x800607A8},
    {0x8006146C, 0x80060F88}, {0x80061694, 0x800611B0}, {0x80061B04, 0x80061620},
    {0x80061ECC, 0x800619E8}, {0x8006213C, 0x80061C58}, {0x800622F0, 0x80061E0C},
    {0x80062458, 0x80061F74}, {0x800624BC, 0x80061FD8}, {0x80062660, 0x8006217C},
    {0x80062C28, 0x80062744}, {0x80062ED8, 0x800629FC}, {0x80063418, 0x80063030},
    {0x80063490, 0x800630A8}, {0x800634C8, 0x800630E0}, {0x80063510, 0x80063128},
    {0x80063758, 0x80063370}, {0x80063780, 0x80063398}, {0x800637D8, 0x800633F0},
    {0x80063B04, 0x8006371C}, {0x80063C68, 0x80063880}, {0x80064050, 0x80063C8C},
    {0x8006418C, 0x80063DC8}, {0x8006491C, 0x80064558}, {0x80064ACC, 0x80064708},
    {0x80064B94, 0x800647D0}, {0x80064CA8, 0x800648E4}, {0x8006500C, 0x80064CB4},
    {0x80065244, 0x80064EEC}, {0x8006524C, 0x80064EF4}, {0x80065648, 0x800652F0},
    {0x80068E78, 0x80068B70}, {0x80069010, 0x80068C9C}, {0x80069284, 0x80068F10},
    {0x800692C8, 0x80068F24}, {0x80069E4C, 0x80068FA0}, {0x8006A1EC, 0x80069340},
    {0x8006A27C, 0x800693D0}, {0x8006A2D4, 0x80069428}, {0x8006A544, 0x80069698},
    {0x8006A78C, 0x800698E0}, {0x8006A8C0, 0x80069A14}, {0x8006A8F4, 0x80069A48},
    {0x8006AA38, 0x80069B8C}, {0x8006ABB8, 0x80069D0C}, {0x8006AC38, 0x80069D8C},
    {0x8006ACA0, 0x80069DF4}, {0x8006BB44, 0x8006AA40}, {0x8006BE38, 0x8006AD34},
    {0x8006C35C, 0x8006B460}, {0x8006C570, 0x8006B674}, {0x8006CE5C, 0x8006BF60},
    {0x8006CF6C, 0x8006C070}, {0x8006DC8C, 0x8006CD90}, {0x8006DF90, 0x8006D094},
    {0x8006EB98, 0x8006DC9C}, {0x8006F5F4, 0x8006E6F8}, {0x8006F6E8, 0x8006E7EC},
    {0x8006FD50, 0x8006EE54}, {0x8006FF70, 0x8006F074}, {0x800701BC, 0x8006F2C0},
    {0x80070418, 0x8006F51C}, {0x800706D0, 0x8006F7D4}, {0x8007071C, 0x8006F820},
    {0x80070868, 0x8006F974}, {0x80070DA8, 0x8006FEE4}, {0x80071478, 0x80070308},
    {0x80071BA4, 0x80070A34}, {0x80071D38, 0x80070BC8}, {0x8007232C, 0x800711BC},
    {0x80072CA0, 0x80071B24}, {0x80073D60, 0x80072A4C}, {0x80074280, 0x80072F6C},
    {0x80074848, 0x80073534}, {0x80074894, 0x80073580}, {0x800748F0, 0x800735DC},
    {0x80074AA8, 0x80073794}, {0x80075584, 0x80074270}, {0x800755A4, 0x80074290},
    {0x80075658, 0x80074344}, {0x80075660, 0x8007434C}, {0x80075A94, 0x80074780},
    {0x80075BC8, 0x800748B4}, {0x80075C10, 0x800748FC}, {0x80075CD0, 0x800749BC},
    {0x8007617C, 0x80074DB8}, {0x80076274, 0x80074EB0}, {0x800764FC, 0x80075138},
    {0x8007663C, 0x80075278}, {0x80076778, 0x800753B4}, {0x80076908, 0x80075544},
    {0x80076968, 0x800755A4}, {0x80076B6C, 0x800757A8}, {0x80077174, 0x80075DB0},
    {0x800778F4, 0x80076530}, {0x80078790, 0x8007733C}, {0x800789BC, 0x80077568},
    {0x800795A0, 0x8007814C}, {0x800795C8, 0x80078174}, {0x80079694, 0x80078240},
    {0x80079AEC, 0x80078698}, {0x80079B14, 0x800786C0}, {0x80079C28, 0x800787D4},
    {0x8007A058, 0x80078C04}, {0x8007A5D8, 0x80079184}, {0x8007A660, 0x8007920C},
    {0x8007A680, 0x8007922C}, {0x8007A930, 0x800794DC}, {0x8007AB0C, 0x800796B8},
    {0x8007D5C8, 0x8007C174}, {0x8007D6F0, 0x8007C29C}, {0x8007D77C, 0x8007C328},
    {0x8007D814, 0x8007C3C0}, {0x8007D8A8, 0x8007C454}, {0x8007DA58, 0x8007C604},
    {0x8007DBA8, 0x8007C754}, {0x8007EB44, 0x8007D6F0}, {0x8007ECE4, 0x8007D890},
    {0x8007F4C8, 0x8007E074}, {0x8007FA78, 0x8007E624}, {0x800802D8, 0x8007EE84},
    {0x80080348, 0x8007EEF4}, {0x800804C0, 0x8007F06C}, {0x80080788, 0x8007F334},
    {0x800809E8, 0x8007F594}, {0x80080AD4, 0x8007F680}, {0x80080B94, 0x8007F740},
    {0x80083DC0, 0x8008EFF0}, {0x80083F4C, 0x8008F17C}, {0x80084A20, 0x8008FC50},
    {0x80084A98, 0x8008FCC8}, {0x80084C44, 0x8008FE74}, {0x80085000, 0x80090230},
    {0x800854F0, 0x80090720}, {0x80085768, 0x80090998}, {0x80086230, 0x80091460},
    {0x800868BC, 0x80091AEC}, {0x800870C0, 0x800922F0}, {0x800873CC, 0x800925FC},
    {0x80087DE4, 0x80093014}, {0x80087ECC, 0x800930FC}, {0x80087F24, 0x80093154},
    {0x800886BC, 0x800938EC}, {0x8008882C, 0x80093A5C}, {0x800888C0, 0x80093AF0},
    {0x80088BE8, 0x80093E18}, {0x80088C3C, 0x80093E6C}, {0x80088F1C, 0x8009414C},
    {0x80089044, 0x80094274}, {0x80089250, 0x80094480}, {0x80089690, 0x800948C0},
    {0x80089714, 0x80094944}, {0x80089944, 0x80094B74}, {0x80089A10, 0x80094C40},
    {0x80089AB8, 0x80094CE8}, {0x80089B5C, 0x80094D8C}, {0x8008A144, 0x80095374},
    {0x8008A24C, 0x8009547C}, {0x8008A318, 0x80095548}, {0x8008A3B4, 0x800955E4},
    {0x8008A4E0, 0x80095710}, {0x8008A534, 0x80095764}, {0x8008A5D8, 0x80095808},
};

// Engine globals, a group of one record or one routine's words per comment.
inline constexpr MapPair BP_GL_PAIRS[] = {
    // CourseSegment table pointer
    {0x80090DD0, 0x8009FE00},
    // race settings pointer
    {0x80091034, 0x800A006C},
    // player rider pointer
    {0x80090DF0, 0x8009FE24},
    // course mirror flag
    {0x8008C904, 0x80097F7C},
    // object-pool status word
    {0x80090DCC, 0x8009FDFC},
    // track buffers
    {0x80090FF0, 0x800A0028}, {0x80090DEC, 0x8009FE1C},
    // track-buffer set-up words of bp_allocTrackBuffers_
    {0x8008FDAC, 0x8009ED94}, {0x8008FDB0, 0x8009ED98},
    // upper half of a data address, left in guest register r1 by bp_allocTrackBuffers_
    {0x80090000, 0x800A0000},
    // mirrored-course argument of bp_buildTrackModel_
    {0x8008FDA8, 0x8009ED90},
    // view-layout block of bp_set_views_
    {0x8008FD20, 0x8009ED08}, {0x8008FD22, 0x8009ED0A}, {0x8008FD24, 0x8009ED0C}, {0x8008FD28, 0x8009ED10},
    {0x8008FD2A, 0x8009ED12}, {0x8008FD2C, 0x8009ED14}, {0x8008FD2E, 0x8009ED16}, {0x8008FD30, 0x8009ED18},
    {0x8008FD32, 0x8009ED1A},
    // scenery drawing state
    {0x8008FD34, 0x8009ED1C}, {0x8008FD38, 0x8009ED20}, {0x8008FD9C, 0x8009ED84},
    // centre-segment argument of bp_draw_scenery_
    {0x8009103C, 0x800A0074},
    // counter of bp_counter_
    {0x8008C7A0, 0x80097E18},
    // race-setting word of bp_set_setting_
    {0x8008EA5C, 0x8009DA44},
    // effect trigger table of bp_draw_fx_
    {0x8008AA88, 0x80095CA8}, {0x8008AA8A, 0x80095CAA},
    // effect argument of bp_draw_fx_
    {0x80091004, 0x800A003C},
    // words of bp_draw_track_sprites_ and bp_draw_scene_obj_
    {0x8008C2D8, 0x80097950}, {0x8008C2DC, 0x80097954},
    // screen-offset pair read by bp_init_camera_
    {0x80091038, 0x800A0070}, {0x80091040, 0x800A0078},
    // speed-display record pointer
    {0x80090FE4, 0x800A001C},
    // gravity constants of bp_apply_gravity_
    {0x8008ABB4, 0x80095DD4}, {0x8008ABB8, 0x80095DD8}, {0x8008ABBC, 0x80095DDC},
    // run-record table
    {0x8008AC38, 0x80095E58}, {0x80090FF4, 0x800A002C}, {0x80091010, 0x800A0048}, {0x80091018, 0x800A0050},
    {0x80091020, 0x800A0058}, {0x80091078, 0x800A0130},
    // the fifth run-record word the engine clears, between its neighbours
    {0x80091014, 0x800A004C},
    // the collision reset's per-course entries, the current one, a word it clears
    {0x8008CC98, 0x80098318}, {0x8008FEB8, 0x8009EE98}, {0x80090FE8, 0x800A0020},
    // the race allocation's dome colours and dome angles, by course
    {0x8008C6E0, 0x80097D58}, {0x8008C760, 0x80097DD8},
    // light table of bp_setupLights_
    {0x8008AC58, 0x80095E78}, {0x8008AC5B, 0x80095E7B}, {0x8008AC5C, 0x80095E7C}, {0x8008AC5F, 0x80095E7F},
    {0x8008AC60, 0x80095E80}, {0x8008AC63, 0x80095E83},
    // flat-light records of set_light
    {0x80090FB0, 0x8009FFE8}, {0x80090FB4, 0x8009FFEC}, {0x80090FB8, 0x8009FFF0}, {0x80090FBC, 0x8009FFF4},
    {0x80090FBD, 0x8009FFF5}, {0x80090FBE, 0x8009FFF6}, {0x80090FC0, 0x8009FFF8}, {0x80090FD0, 0x800A0008},
    // fog flag
    {0x800911D8, 0x800A0298},
    // view-set-up word
    {0x800911D0, 0x800A0290},
    // object lists of bp_initTrackObjects_
    {0x8008FDA0, 0x8009ED88}, {0x8008FDA4, 0x8009ED8C}, {0x8008FDB8, 0x8009EDA0}, {0x8008FDC0, 0x8009EDA8},
    {0x8008C89D, 0x80097F15}, {0x8008C7CC, 0x80097E44}, {0x8008C7FC, 0x80097E74},
    // texture rectangles of bp_mirrorTextures_
    {0x8008B2A4, 0x800964C4},
    // rider-statistics table of bp_riderStats_
    {0x8008C9FC, 0x80098074}, {0x8008C9FF, 0x80098077}, {0x8008CA02, 0x8009807A}, {0x8008CA05, 0x8009807D},
    // trick-link table
    {0x8008C970, 0x80097FE8}, {0x8008C972, 0x80097FEA},
    // pad-mask table
    {0x8008E9DC, 0x8009DA00}, {0x8008E9DE, 0x8009DA02}, {0x8008E9E0, 0x8009DA04}, {0x8008E9E2, 0x8009DA06},
    {0x8008E9E4, 0x8009DA08}, {0x8008E9E6, 0x8009DA0A}, {0x8008E9E8, 0x8009DA0C}, {0x8008E9F0, 0x8009DA14},
    {0x8008E9F2, 0x8009DA16}, {0x8008E9F6, 0x8009DA1A}, {0x8008E9FA, 0x8009DA1E},
    // words of bp_draw_player_view_ and bp_draw_scene_obj_
    {0x8008EA00, 0x8009DA20}, {0x8008EA08, 0x8009DA28}, {0x8008FD84, 0x8009ED6C},
    // shadow primitive
    {0x8008FE40, 0x8009EE20}, {0x8008FE44, 0x8009EE24}, {0x8008FE46, 0x8009EE26}, {0x8008FE4C, 0x8009EE2C},
    {0x8008FE4E, 0x8009EE2E}, {0x8008FE54, 0x8009EE34}, {0x8008FE56, 0x8009EE36}, {0x8008FE5C, 0x8009EE3C},
    {0x8008FE64, 0x8009EE44}, {0x8008FE68, 0x8009EE48}, {0x8008FE6C, 0x8009EE4C}, {0x8008FE6D, 0x8009EE4D},
    {0x8008FE78, 0x8009EE58}, {0x8008B4E0, 0x80096588}, {0x8008B4E5, 0x8009658D}, {0x8008B4EC, 0x80096594},
    {0x80090FFC, 0x800A0034},
    // course specials
    {0x8008FE80, 0x8009EE60}, {0x8008FE84, 0x8009EE64}, {0x8008FE88, 0x8009EE68}, {0x8008FE8C, 0x8009EE6C},
    {0x8008FE90, 0x8009EE70}, {0x8008FE94, 0x8009EE74}, {0x8008CAE0, 0x80098160}, {0x8008CB08, 0x80098188},
    {0x8008CB6C, 0x800981EC}, {0x8008CBE4, 0x80098264}, {0x8008CC20, 0x800982A0}, {0x8008CC70, 0x800982F0},
    // collision
    {0x8008FE98, 0x8009EE78}, {0x8008FE9C, 0x8009EE7C}, {0x8008FEA0, 0x8009EE80}, {0x8008FEA2, 0x8009EE82},
    {0x8008FEA4, 0x8009EE84}, {0x8008FEA8, 0x8009EE88}, {0x8008FEAC, 0x8009EE8C}, {0x8008FEB0, 0x8009EE90},
    {0x8008FEB4, 0x8009EE94}, {0x8008FEBC, 0x8009EE9C}, {0x8008FEC0, 0x8009EEA0}, {0x8008FFBC, 0x8009EF9C},
    // per-course zone defaults
    {0x80090FF8, 0x800A0030}, {0x80091008, 0x800A0040},
    // x and z offset that wall_pass adds to both points it builds
    {0x8008CADC, 0x8009815C}, {0x8008CADE, 0x8009815E},
    // rider set-up words and tables
    {0x8008ABC0, 0x80095DE0}, {0x8008AD30, 0x80095F50}, {0x8008ADF0, 0x80096010}, {0x8008C818, 0x80097E90},
    {0x8008FDC8, 0x8009EDB0}, {0x8008FDD8, 0x8009EDC0},
    // turn factors of the air-control routine
    {0x8008B2F4, 0x80096524}, {0x8008B2F8, 0x80096528},
    // announcement sample numbers of the air-control routine, also by the
    // address the engine's routine reads them at
    {0x8008C7C4, 0x80097E3C}, {0x8008C9F4, 0x80097E3C},
    // word tested by bp_rider_fx_
    {0x8008EA50, 0x8009DA38}, {0x800911B8, 0x800A0278},
    // jump-score tables
    {0x8008C90C, 0x80097F84}, {0x8008C940, 0x80097FB8}, {0x8008C960, 0x80097FD8},
    // pads
    {0x8008FFD0, 0x8009EFB0}, {0x8008FFD4, 0x8009EFB4}, {0x8008FFF8, 0x8009EFD8}, {0x80091184, 0x800A023C},
    {0x80091188, 0x800A0240},
    // menu and player selection
    {0x8008FFC0, 0x8009EFA0}, {0x8008FFC8, 0x8009EFA8}, {0x8008BD28, 0x80096CE8}, {0x8008CD10, 0x80098390},
    {0x8008CD12, 0x80098392}, {0x8008CD18, 0x80098398}, {0x8008E848, 0x80099EC8}, {0x80090DC8, 0x8009FDF8},
    // HUD
    {0x80090020, 0x8009F000}, {0x80090024, 0x8009F004}, {0x80090028, 0x8009F008}, {0x8009002C, 0x8009F00C},
    {0x80090030, 0x8009F010}, {0x80090034, 0x8009F014}, {0x80091000, 0x800A0038}, {0x8009100C, 0x800A0044},
    {0x8008BD48, 0x80096D04}, {0x8008BD50, 0x80096D0C}, {0x8008E8FE, 0x80099F7E},
    // gauge table of bp_gauge_level_
    {0x8008E928, 0x80099FA8}, {0x8008E92C, 0x80099FAC},
    // buffers freed by bp_free_race
    {0x8008EA60, 0x8009DA48}, {0x8008EA64, 0x8009DA4C}, {0x8008FD18, 0x8009ED00}, {0x8008FD1C, 0x8009ED04},
    // sky dome
    {0x80090068, 0x8009F048}, {0x8009006C, 0x8009F04C}, {0x8009006D, 0x8009F04D}, {0x8009006E, 0x8009F04E},
    // random-points buffer pointer
    {0x80090FE0, 0x800A0018}, {0x80090DD8, 0x8009FE08},
    // particles
    {0x8009102C, 0x800A0064}, {0x8009102E, 0x800A0066},
    // wind and slide sounds
    {0x8008BE80, 0x80096E3C}, {0x8008BE94, 0x80096E50}, {0x8008BEA8, 0x80096E64}, {0x8008BEBC, 0x80096E78},
    {0x8008BED0, 0x80096E8C}, {0x8008BEE4, 0x80096EA0}, {0x80090078, 0x8009F058}, {0x8009007C, 0x8009F05C},
    {0x80090080, 0x8009F060}, {0x80090084, 0x8009F064}, {0x80090088, 0x8009F068},
    // effect quadrilaterals
    {0x8008BF08, 0x80096EC4}, {0x8008BF0A, 0x80096EC6}, {0x8008BF0C, 0x80096EC8}, {0x8008BF38, 0x80096EF4},
    {0x8008BF3A, 0x80096EF6}, {0x8008BF3C, 0x80096EF8}, {0x8009010C, 0x8009F0EC}, {0x8009010E, 0x8009F0EE},
    {0x80090110, 0x8009F0F0}, {0x80090114, 0x8009F0F4}, {0x80090116, 0x8009F0F6}, {0x80090118, 0x8009F0F8},
    {0x8009012C, 0x8009F10C}, {0x8009012E, 0x8009F10E}, {0x80090130, 0x8009F110}, {0x8009014C, 0x8009F12C},
    {0x8009014E, 0x8009F12E}, {0x80090196, 0x8009F176}, {0x800901DE, 0x8009F1BE}, {0x80090226, 0x8009F206},
    // saved CLUTs
    {0x800903A0, 0x8009F380}, {0x800903E0, 0x8009F3C0},
    // view and clipping
    {0x80090AC8, 0x8009FAF8}, {0x80090AD8, 0x8009FB08}, {0x80090DD4, 0x8009FE04}, {0x80090DFC, 0x8009FE30},
    {0x80090E00, 0x8009FE34}, {0x80090E04, 0x8009FE38}, {0x80090E08, 0x8009FE3C}, {0x800911B0, 0x800A0270},
    // light-set pointers and object command bytes
    {0x80090D98, 0x8009FDC8}, {0x80090DA8, 0x8009FDD8}, {0x80090DB8, 0x8009FDE8}, {0x80090DA4, 0x8009FDD4},
    {0x80090DA5, 0x8009FDD5}, {0x80090DA6, 0x8009FDD6},
    // rotation state of the player's rider
    {0x80090DE0, 0x8009FE10}, {0x80090DE2, 0x8009FE12}, {0x80090DE4, 0x8009FE14}, {0x80091048, 0x800A0080},
    {0x8009104C, 0x800A0084}, {0x80091050, 0x800A0088}, {0x80091054, 0x800A008C}, {0x80091058, 0x800A0090},
    {0x8009105C, 0x800A0094}, {0x80091060, 0x800A0098}, {0x80091064, 0x800A009C}, {0x80091070, 0x800A00A8},
    {0x80091072, 0x800A00AA}, {0x80091074, 0x800A00AC}, {0x80091190, 0x800A0250}, {0x80091194, 0x800A0254},
    {0x80091198, 0x800A0258}, {0x8009119C, 0x800A025C}, {0x800911A0, 0x800A0260}, {0x800911A4, 0x800A0264},
    {0x800911A8, 0x800A0268}, {0x800911AC, 0x800A026C},
    // sprite and text state
    {0x80090E0C, 0x8009FE40}, {0x80090E10, 0x8009FE48}, {0x80090E14, 0x8009FE4C}, {0x80090E15, 0x8009FE4D},
    {0x80090E16, 0x8009FE4E}, {0x80090E17, 0x8009FE4F}, {0x80090E1C, 0x8009FE54}, {0x80090E1D, 0x8009FE55},
    {0x80090E1E, 0x8009FE56}, {0x80090E20, 0x8009FE58}, {0x80090E22, 0x8009FE5A}, {0x80090E24, 0x8009FE5C},
    {0x80090E30, 0x8009FE68}, {0x80090E32, 0x8009FE6A}, {0x80090E34, 0x8009FE6C}, {0x80090E38, 0x8009FE70},
    {0x80090E3C, 0x8009FE74}, {0x80090E40, 0x8009FE78},
    // race allocation
    {0x8008FD48, 0x8009ED30}, {0x8008AAAC, 0x80095CDC}, {0x8008AAAD, 0x80095CDD}, {0x8008AAAE, 0x80095CDE},
    {0x8008AAAF, 0x80095CDF}, {0x8008EAE8, 0x8009DAD0}, {0x8008EDE8, 0x8009DDD0}, {0x8008F7E8, 0x8009E7D0},
    // race initialisation
    {0x8008EA54, 0x8009DA3C}, {0x8008EA58, 0x8009DA40}, {0x8008EA68, 0x8009DA50}, {0x8008EAC3, 0x8009DAAB},
    {0x8008C2E0, 0x80097958}, {0x8008FCF0, 0x8009ECD8}, {0x8008FD04, 0x8009ECEC}, {0x8008FD40, 0x8009ED28},
    {0x8008FD44, 0x8009ED2C}, {0x8008FD4F, 0x8009ED37}, {0x8008FD50, 0x8009ED38}, {0x8008FD51, 0x8009ED39},
    {0x8008FD52, 0x8009ED3A}, {0x8008FD53, 0x8009ED3B}, {0x8008FD54, 0x8009ED3C}, {0x8008FD56, 0x8009ED3E},
    {0x8008FD58, 0x8009ED40}, {0x8008FD5A, 0x8009ED42}, {0x8008FD6C, 0x8009ED54},
    // bp_initRace_
    {0x80090DF4, 0x8009FE28}, {0x80091028, 0x800A0060}, {0x8008C898, 0x80097F10}, {0x8008FE28, 0x8009EE10},
    {0x8008C908, 0x80097F80},
    // relocated race-file pointers stored by bp_load_race_data_
    {0x8008FDB4, 0x8009ED9C}, {0x8008FDBC, 0x8009EDA4}, {0x8008FDC4, 0x8009EDAC}, {0x8009118C, 0x800A0244},
};

// Tables whose entries the engine reaches from an address inside them: the
// whole table moved with its first entry.
inline constexpr MapRun BP_GL_RUNS[] = {
    {0x8008E8FE, 0x8008E928, 0x11680},  // banner offsets by frame
};

// BP's rows of the race initialisation that its map reaches only through a
// record's first row: the two text pointers, the screen scale's third s16,
// the two fade tiles (the first one's fields are rows from +3 on) and the
// second fade draw mode, 12 bytes after the first.
inline constexpr MapPair BP_START_ROWS[] = {
    {0x8008AA98, 0x80095CB8}, {0x8008AAA4, 0x80095CC4}, {0x8008EA04, 0x8009DA24},
    {0x8008FD4C, 0x8009ED34}, {0x8008FD5C, 0x8009ED44}, {0x8008FD78, 0x8009ED60},
};
inline constexpr auto BP_GLS = map_rows_join(BP_GL_PAIRS, BP_START_ROWS);

// The SBC2 routines BP copies: the race HUD panel's callees and globals, the
// object collision's edge test, crossing test and bump responses.
inline constexpr MapPair BP_SBC2_FN_PAIRS[] = {
    {0x800780EC, 0x80075DB0}, {0x8007886C, 0x80076530}, {0x80076DB4, 0x80074A78}, {0x800600C8, 0x8005F434},
    {0x800789DC, 0x800766A0}, {0x80078DF8, 0x80076ABC}, {0x80076FC4, 0x80074C88}, {0x8008AFC8, 0x80093A5C},
    {0x800702B4, 0x8006DFF4}, {0x80074088, 0x80071B24}, {0x80073714, 0x800711BC}, {0x80073414, 0x80070EBC},
    {0x8006220C, 0x8005FF8C},  // the follow camera's pitch filter
    {0x8006AFB8, 0x80068F24},  // the bump response's announcement (BP's is FREE's routine)
};
inline constexpr MapPair BP_SBC2_GL_PAIRS[] = {
    {0x8009BBFC, 0x800A006C},  // race settings pointer
    {0x8009BBC0, 0x800A0038},  // print word of a lap not yet run
    {0x8009AA20, 0x8009EE48},  // placeholder text of a lap not yet run
    {0x8009B9A0, 0x8009FE18},  // HUD table of the closing part
    {0x8009B988, 0x8009FE00},  // CourseSegment table pointer
    // the bump response: sound delay, angle override, severity thresholds, speed table, the word it clears
    {0x8009AA60, 0x8009EE88}, {0x8009BBA8, 0x800A0020}, {0x8008E2A0, 0x80096B8C}, {0x8008E280, 0x80096B6C},
    {0x8009AA68, 0x8009EE90},
};
// SBC2's 16 bytes of its own at +2044 have no place in BP's record.
inline constexpr MapRun BP_SBC2_RF_RUNS[] = {{0, 2044, 0}, {2060, rr::SIZE + 16, -16}};

// FREE's powder snow draws BP's random points as its particles.
inline constexpr MapPair BP_FREE_GL_PAIRS[] = {
    {0x800A3F98, 0x800A0018},  // particle array pointer
    {0x800A3D80, 0x8009FE08},  // particle count
    // the race set-up's: the riders' scale words, the text-pointer block's two extra words
    {frk::rider_scales, 0x8009DA30}, {frk::text_extra, 0x80095CCC}, {frk::text_extra2, 0x80095CD4},
};
// FREE's 8 bytes of its own at +2044 have no place in BP's record.
inline constexpr MapRun BP_FREE_RF_RUNS[] = {{0, 2044, 0}, {2052, rr::SIZE + 8, -8}};

// The player control is LateControlTraits'.
struct BpMap : OverlayBase, LateControlTraits {
  static constexpr const char *name = "bp";
  // Keyed by SBC1's values: BP's copies of the engine.
  static constexpr MapTable fns{BP_FN_PAIRS, (int)std::size(BP_FN_PAIRS), nullptr, 0, false, 0, 0};
  static constexpr MapTable gls{BP_GLS.data(), (int)BP_GLS.size(), BP_GL_RUNS, (int)std::size(BP_GL_RUNS), false, 0, 0};
  static constexpr MapTable rfs{nullptr, 0, nullptr, 0, true, 0, rr::SIZE};
  // Keyed by SBC2's values.
  static constexpr MapTable sbc2_fns{BP_SBC2_FN_PAIRS, (int)std::size(BP_SBC2_FN_PAIRS), nullptr, 0, false, 0, 0};
  static constexpr MapTable sbc2_gls{BP_SBC2_GL_PAIRS, (int)std::size(BP_SBC2_GL_PAIRS), nullptr, 0, false, 0, 0};
  static constexpr MapTable sbc2_rfs{nullptr, 0, BP_SBC2_RF_RUNS, (int)std::size(BP_SBC2_RF_RUNS), false, 0, 0};
  // Keyed by FREE's values.
  static constexpr MapTable free_fns{};
  static constexpr MapTable free_gls{BP_FREE_GL_PAIRS, (int)std::size(BP_FREE_GL_PAIRS), nullptr, 0, false, 0, 0};
  static constexpr MapTable free_rfs{nullptr, 0, BP_FREE_RF_RUNS, (int)std::size(BP_FREE_RF_RUNS), false, 0, 0};
  // Keyed by BP's own values (bpk), which BP had first: the rider effects'
  // gauge and speed glow, the angle dial, the speed glow's switch (cleared by
  // the collision reset, set by zones 53 and 54) and its reset at the race
  // start, the gauge's two images and its number's switch.
  static constexpr MapTable bp_fns{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable bp_gls{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};

  // Rider 5 rides board 12 and is drawn at three quarters of its size (the
  // object scale words, set by the race set-up); rider 6 rides board 13 and
  // sets up its track objects with -1.
  static constexpr s32 small_rider = 5, small_board = 12;
  static constexpr s32 second_model_rider = 6, second_board = 13;
  // The allocation takes the dome's course from the race settings, in a
  // 72-byte frame.
  static constexpr bool colour_by_kind = true;
  static constexpr u32 alloc_frame = 72;
  // The initialisation takes an 88-byte frame, seeds no score entries and
  // switches the gauge number off after the rider's scale.
  static constexpr u32 init_frame = 88;
  static constexpr bool score_defaults = false;
  // The race load reads the lower file table with its second offset table
  // (184-byte frame) and blanks the gauge's two images.
  static constexpr bool race_files_low = true, second_offsets = true;
  static constexpr u32 load_frame = 184;
  // The player view draws three segments deep without the same-side test.
  static constexpr u32 scenery_near = 3;
  // The zone edges: a smaller frame, fewer kinds, the speed glow on 53 and 54.
  static constexpr u32 zone_frame = 168, zone_slots = 24;
  static constexpr bool zone_few_kinds = true, zone_glow_edges = true;
  // The wall test keeps a larger frame and makes kinds 9 and 10 sound
  // edges; the bump response has its own sounds and announcement.
  static constexpr u32 collide_frame = 184;
  static constexpr bool collide_sound_edges = true;
  static constexpr s32 bump_sounds[3] = {12, 11, 29};
  static constexpr s32 bump_say_cue = 35;
  // The player view draws the rider's objects with slot 0; the rider
  // effects add BP's gauge and speed glow outside mode 3; the second ones
  // have no jump slots but BP's angle dial before the race HUD.
  static constexpr bool view_slot_zero = true;
  static constexpr bool fx2_jump_slots = false;
};
using Bp = Overlay<BpMap>;

// BP's entrant set-up reads the engine's four set-up tables (0x8008AEB0,
// 0x8008AED0, 0x8008B150, 0x8008B290), which BP's address rows do not place:
// they are looked up, never computed from a neighbour, so they stay this
// map's parameters until the game's own values are known.
template <u32 T1, u32 T2, u32 T3, u32 T4>
struct BpRacersMap : BpMap {
  static constexpr auto gl_pairs = [] {
    std::array<MapPair, BP_GLS.size() + 4> a{};
    a[0] = {0x8008AEB0u, T1}, a[1] = {0x8008AED0u, T2}, a[2] = {0x8008B150u, T3}, a[3] = {0x8008B290u, T4};
    for (std::size_t i = 0; i < BP_GLS.size(); i++) a[4 + i] = BP_GLS[i];
    return a;
  }();
  static constexpr MapTable gls{gl_pairs.data(), (int)gl_pairs.size(), BP_GL_RUNS, (int)std::size(BP_GL_RUNS), false,
                                0, 0};
};

}  // namespace race
