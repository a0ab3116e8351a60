#pragma once
// The window-system calls of user32 that the program makes.

#include "win32/types.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
int GetSystemMetrics(int index);
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL IsIconic(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
// The imitating backends' windows are at 96 DPI: the window system scales what they paint.
UINT GetDpiForWindow(HWND window);
// number * numerator / denominator, rounded, without overflow; -1 for a denominator of 0.
int MulDiv(int number, int numerator, int denominator);
// False while a modal box or dialog that the window owns is open.
BOOL IsWindowEnabled(HWND window);
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// SW_RESTORE restores a minimised window; the window was shown already by its dialog.
BOOL ShowWindow(HWND window, int command);
// The window comes to the front with the box or dialog that it owns, where one is open.
BOOL SetForegroundWindow(HWND window);
// The window itself: the backends bring a window's open box or dialog along with it.
HWND GetLastActivePopup(HWND window);
// A message sent from another program: the backends deliver none but their own, whose sender
// waits for no answer.
BOOL ReplyMessage(LRESULT result);
