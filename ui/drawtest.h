// Test access to the drawing state of draw.cpp. Only tests include this.
#pragma once

// Forgets the bevel width, so that the next DrawBevel fixes it again as the first call of
// a process does.
void ResetBevelWidthForTesting(void);
