// The screen's bits per pixel, one value for the application: 16 until the 3D view records the
// depth of the screen it starts on. Material thumbnails and several dialogs make their images at
// this depth.
#pragma once

int GetScreenColourDepth();
void SetScreenColourDepth(int bits);
