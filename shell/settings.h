// The player's settings and the settings file "zelnative.ini" beside the
// program. Headless runs never read or write the file.
#pragma once
#include "shell/chemin.h"
#include <cstddef>

// Field order is the file's key order; every field is an int so the file's
// table can walk them by offset.
struct Settings {
  int plein_ecran = 0;    // full screen
  int format = 0;         // 0 automatic (16:9 with the modified edition's option), 1 4:3, 2 16:9
  int lissage = 0;        // smooth stretching of the picture
  int volume = 10;        // sound volume in tenths, 0..10
  int taille = 0;         // window size 640x480, 960x720, 1280x960, 1600x1200
  int resolution = 1;     // internal resolution less one, 0..3 (the file holds 1..4)
  int sous_pixel = 1;     // sub-pixel vertices
  int perspective = 1;    // perspective-correct textures
  int interpolation = 1;  // in-between frames
  int textures_hd = 0;    // HD texture tiles
  int textes_redessines = 1;
  int passer_intro = 0;   // skip the intro at the next start
  int jauge_figures = 0;  // trick gauge
  int musiques_autre_version = 0;  // music from the other edition's disc
  int neige_poudreuse = 0;
  int eclairage_realiste = 0;
  int entree_korvo_jeu = 0;        // keep the modified edition's own menu entry in the game
  int musique_menus_continue = 1;  // the menus' music resumes where it was
  int qualite_auto = 1;            // automatic quality
  int arbres = 1;                  // redrawn trees
  int sensation_vitesse = 0;       // speed effects
};

extern Settings settings_cfg;
extern char settings_music_path[CHEMIN_MAX];  // the other edition's disc, "" when unknown
extern char settings_ini_path[CHEMIN_MAX]; // the settings file, "" until settings_load

// Reads dir + "zelnative.ini" (dir ends in "/" or is empty); a missing file
// keeps the current values. Remembers the path for settings_save.
void settings_load(const char *dir);
// Writes the settings file; does nothing before settings_load, and a file
// that cannot be written leaves the settings in memory only.
void settings_save(void);
