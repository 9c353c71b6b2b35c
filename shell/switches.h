// The switches of the graphics and the picture enhancements, made from the
// settings: the one road from a setting to what the machine draws.
#pragma once

// Lays the settings into the switches, with the console's own graphics
// (classic: every enhancement off, native scale) and the automatic quality's
// mask over them. Called where one of those changes, never per frame: a
// scale change rebuilds the higher-resolution copy. Gives 1 when the scale
// changed.
int sw_apply(int classic);
