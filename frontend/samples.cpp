// The six sound effects: loaded once at start-up, in this order.
#include "frontend/samples.h"
#include "core/exit_paths.h"

// Fills the global sample handles from a table that ties each one to its file and its failure
// text. Until loadSoundEffects has run the handles are zero, so it must come before the first
// effect is played.
SoundSample sampleStar;
SoundSample sampleJump;
SoundSample sampleSmash;
SoundSample sampleCry;
SoundSample sampleUpgrade;
SoundSample sampleCrumble;

// The handle field points at the global itself, so a load through the table sets the variable the
// rest of the game plays from.
struct EffectFile {
    SoundSample *handle;
    const char *file;
    const char *failure;
};

static const EffectFile effectFiles[] = {
    {&sampleStar, "Data\\star.raw", "Fatal error:\r\nUnable to load Title-Music Data\\STAR.RAW"},
    {&sampleJump, "Data\\Jump.raw", "Fatal error:\r\nUnable to load Title-Music Data\\JUMP.RAW"},
    {&sampleSmash, "Data\\Smash.raw", "Fatal error:\r\nUnable to load Title-Music Data\\SMASH.RAW"},
    {&sampleCry, "Data\\Cry.raw", "Fatal error:\r\nUnable to load Title-Music Data\\Cry.RAW"},
    {&sampleUpgrade, "Data\\Upgrade.raw", "Fatal error:\r\nUnable to load Title-Music Data\\Upgrade.RAW"},
    {&sampleCrumble, "Data\\crumble.raw", "Fatal error:\r\nUnable to load Title-Music Data\\Crumble.RAW"},
};

// Each effect as a raw sample; a missing one is fatal
void loadSoundEffects()
{
    for (const EffectFile &e : effectFiles) {
        *e.handle = soundLoadRawSample(e.file, 1, 0);
        if (*e.handle == 0)
            fatalError(e.failure);
    }
}
