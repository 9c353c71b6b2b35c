// Start-up: command line, disc and BIOS search, console reset, then the
// headless or the windowed branch.
#pragma once
#include <cstddef>

#include "core/types.h"

// The program's whole run; gives the exit code.
int zel_main(int argc, char **argv);

// Looks for the game disc in dir (ending in "/", or empty for the current
// folder); 1 with its full path in out.
int startup_find_disc(const char *dir, char *out, size_t cap);

// Loads the 512 KiB BIOS image into dst: the --bios file first (may be
// null), else the names of the video standard in the usual folders.
int startup_bios_load(const char *bios_opt, const char *exe_dir, u8 *dst);

// Every frame-numbered output of the options (pictures, dumps, the quick
// save, the recording) can come within frames first to last of this run,
// headless or window test; otherwise 0, each one that cannot said. A
// recording starting before first is moved to start at it.
int startup_frames_ok(int first, int last);

struct Options;
// Lays the options over the settings (read from the file in a windowed run)
// and makes the switches of the graphics and the picture enhancements from
// the result.
void startup_settings(const Options *o, int windowed);

// Shows a start-up failure to a player who may not see the error stream:
// a message box when a display exists, never in a run without one or in a
// window test, and never holding the program more than a minute.
void startup_msg_box(const char *title, const char *text);
// The folder (ending with "/") of the player's files: exe_dir when it can be
// written, else zelnative/ in the user's data folder (plat_data_home: on
// Linux $XDG_DATA_HOME, ~/.local/share when unset; on Windows %APPDATA%),
// made when needed, with the files already beside the program copied
// in; said once on the error stream.
const char *startup_player_dir(const char *exe_dir);
