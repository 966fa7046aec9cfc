// The game's version, as the title's credits, the HUD label and --version show it.
#pragma once

constexpr const char *gameVersion = "0.81";
constexpr const char *versionLabelText = "  V0.81";   // bottom right of the title and the stages
