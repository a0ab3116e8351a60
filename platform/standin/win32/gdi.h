#pragma once
// The drawing calls of gdi32 (and the bitmap loader of user32) that the program makes.

#include "win32/types.h"

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HDC CreateCompatibleDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// How StretchBlt makes a picture larger or smaller: the default mode drops or repeats pixels;
// HALFTONE averages them, for a smooth picture at any scale.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
int SetStretchBltMode(HDC dc, int mode);
// HALFTONE asks for the brush origin to be set afterwards; the stand-in paints with no brush.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int source_x,
                int source_y, int source_width, int source_height, DWORD rop);
BOOL DeleteDC(HDC dc);
BOOL DeleteObject(HGDIOBJ object);
