// KarvoWorlds: the game program.
#include "shell/startup.h"

int main()
{
    return gameMain();
}
