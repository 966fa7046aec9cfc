// The browser's key names to the game's key codes.
#pragma once

int webCodeToDik(const char *code);   // KeyboardEvent.code; 0 when the game has no code for the key
