// SDL scan codes to the DirectInput key codes the game's key array is indexed by.
#pragma once

int sdlScancodeToDik(int scancode);   // 0 when the game has no code for the key
