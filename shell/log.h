// The windowed run's log "zelnative.log" beside the program: its header,
// the timing lines of the per-frame step, quick-save lines, and the hang
// watch that shares it.
#pragma once
#include "core/types.h"

// Presentation time and pictures of the current five-second period.
extern double log_wl_show;
extern u32 log_wl_shown;

// "blocs traduits : ..." : how many translated blocks this build holds,
// said at a windowed start and in the log's header.
const char *log_rc_line(void);
// Rewrites the log in dir (ending in "/") with its header and starts the
// hang watch; without a log there is no watch and no timing line.
void log_open(const char *dir, const char *disc);
// A start-up failure the player could not be shown in a box: the log in dir
// (ending in "/") is rewritten with that line alone.
void log_failure(const char *dir, const char *title, const char *text);
// The timing step at time now (ms), with the client size for the rate line.
void log_step(double now, int client_w, int client_h);
// One line "image N : text", flushed.
void log_line(const char *text);
void log_flush(void);
