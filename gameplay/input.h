// Keyboard and gamepad, read once per frame into one DirectInput-coded key array.
#pragma once
#include <cstdint>

enum {
    DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_MULTIPLY = 0x37, DIK_SPACE = 0x39, DIK_F1 = 0x3B, DIK_F12 = 0x58,
    DIK_RCONTROL = 0x9D, DIK_UP = 0xC8, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF,
};

struct JoyState {
    int32_t lX, lY, lZ, lRx, lRy, lRz;
    int32_t rglSlider[2];
    uint32_t rgdwPOV[4];
    uint8_t rgbButtons[32];
};

extern uint8_t keyState[256];   // bit 7 set while the key is down
extern JoyState joyState;

void initInput();
void readInput();
void unacquireKeyboard();
