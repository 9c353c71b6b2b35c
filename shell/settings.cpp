// Stand-in until the settings file and menu are built: the initial values.
#include "shell/settings.h"

Settings cfg;
char cfg_music_path[700];
