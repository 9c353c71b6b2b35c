// The race flow of the race engine: set-up and teardown, race start, the
// race frame and its drawing, HUD, sounds, pause menu and results board.
#pragma once

#include "readable/race/engine.h"
#include "readable/race/alloc.h"
#include "readable/race/start.h"
#include "readable/race/frame.h"
#include "readable/race/scenery.h"
#include "readable/race/sky.h"
#include "readable/race/pixels.h"
#include "readable/race/lights.h"
#include "readable/race/hud.h"
#include "readable/race/text.h"
#include "readable/race/particles.h"
#include "readable/race/sound.h"
#include "readable/race/menu.h"
#include "readable/race/results.h"
#include "readable/race/sorters.h"
