// The player's settings (zelnative.ini). Only the fields other modules read
// so far are here; the settings file and menu fill in the rest.
#pragma once

struct Settings {
  int musiques_autre_version = 0;  // music from the other edition's disc
  int musique_menus_continue = 1;  // the menus' music resumes where it was
};

extern Settings cfg;
extern char cfg_music_path[700];  // the other edition's disc, "" when unknown
