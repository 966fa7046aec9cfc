// Setting up and addressing the in-memory module.
#include "tools/xm/xm_module.h"

// Resets a module to an empty song with the given channel count.
void clearXmModule(XmModule &module, int channelCount)
{
    module.name.clear();
    module.channelCount = channelCount;
    module.speed = 6;
    module.bpm = 125;
    module.restartPosition = 0;
    module.orderCount = 0;
    for (uint8_t &o : module.orders)
        o = 0;
    for (int i = 0; i < module.patternCount; i++)
        module.patterns[i] = XmPattern{};
    module.patternCount = 0;
    for (int i = 0; i < module.instrumentCount; i++)
        module.instruments[i] = XmInstrument{};
    module.instrumentCount = 0;
}

// Adds an empty pattern and returns its index, or -1 when the table is full.
int addXmPattern(XmModule &module, int rows)
{
    if (module.patternCount >= XM_MAX_PATTERNS || rows < 1 || rows > XM_MAX_ROWS)
        return -1;
    XmPattern &p = module.patterns[module.patternCount];
    p.rows = rows;
    p.cells.assign(size_t(rows) * module.channelCount, XmCell{});
    return module.patternCount++;
}

// The cell at row and channel of a pattern.
XmCell &xmCell(XmModule &module, int pattern, int row, int channel)
{
    return module.patterns[pattern].cells[size_t(row) * module.channelCount + channel];
}
