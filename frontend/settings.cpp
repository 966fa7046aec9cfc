#include "frontend/settings.h"

Settings settings = {44100, false, false, ""};
