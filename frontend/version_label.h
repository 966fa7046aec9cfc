// The version label in the bottom right corner of the title and the stages.
#pragma once

// Renders the label's picture in the text colour; the title and each stage attempt do it on entry.
void renderVersionLabel();
// The label over the frame being drawn.
void drawVersionLabel();
