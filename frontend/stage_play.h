// One attempt at a stage of the stage table.
#pragma once

int playStage(int stage);   // 255 escaped, 0 life lost, 1 completed
