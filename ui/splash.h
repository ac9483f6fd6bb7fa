// The process-wide state of the splash and About box, shared by every box of the process.
#pragma once

#include "pm.h"

extern HAB              SplashAnchorBlock;   // the anchor block of the last box opened
extern HBITMAP          SplashPicture;       // bitmap 27527; 0 until a painting loads it
extern BITMAPINFOHEADER SplashPictureHeader; // cx, cy: the picture's size; zeros until loaded
