/*
 * Combines the settings, the classic flag and the aq_mask bits into the graphics and effects
 * globals, setting the scale first because a later switch depends on it.
 */
#include "shell/switches.h"

#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"
#include "graphics/recog.h"
#include "shell/aq.h"
#include "shell/settings.h"

int sw_apply(int classic) {
  const Settings &c = settings_cfg;
  int on = !classic;
  int scale = classic ? 1 : c.resolution + 1;
  // Resolution setting 3 asks for scale 4; with AQ_X3 set it becomes 3, and lower scales are left
  // alone.
  if (scale == 4 && (aq_mask & AQ_X3)) scale = 3;
  int rescaled = scale != gpu_scale;
  if (rescaled) gpu_set_scale(scale);
  {
    // The presentation thread reads these, and briefly forces them while it
    // draws the menu's preview: they are laid under its lock.
    PipeLock g;
    gpu_subpixel = c.sous_pixel && on;
    gpu_perspective = c.perspective && on;
    gpu_hdtex = c.textures_hd && on;
    gpu_hd2d = c.textes_redessines && on;
    ciel_on = ciel_cfg && on;
    gpu_arbres = c.arbres && on;
  }
  // Unlike the switches around it, this one ignores classic.
  gpu_interp = c.interpolation && !(aq_mask & AQ_INTERP);
  fx_snow = c.neige_poudreuse && !(aq_mask & AQ_SNOW) && on;
  fx_light = c.eclairage_realiste && !(aq_mask & AQ_LIGHT) && on;
  fx_speed = c.sensation_vitesse && on;
  vit_gte_on = fx_speed && gpu_scale >= 2;
  return rescaled;
}
