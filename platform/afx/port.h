#pragma once
// What the framework classes (CWnd, CDialog, CWinApp, written once in afx/) ask of the window
// system under them. Two ports answer: the stand-in's, whose Qt and scripted backends imitate
// Windows' dialog manager by its rules (backend/*_port.cpp), and the real Windows program's, on
// Windows' own dialog manager (native/*_port.cpp). A build links exactly one of them.

#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

class CDialog;

namespace port {

// What a window does with a message that its class leaves to the window system.
LRESULT default_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// While the framework writes a window's controls itself, their notifications are swallowed, as
// the framework's data exchange promises.
bool notifications_locked(HWND window);
void lock_notifications(HWND window, bool lock);

// Runs dialog modally on its template, owned by owner (or by no window), and answers the result
// that ended it, or -1 when the dialog could not be made. From the dialog's first message to its
// last, dialog.m_hWnd is its window; afterwards it is what it was before.
INT_PTR run_modal(CDialog& dialog, UINT template_id, HWND owner);
// Ends the modal dialog of window with result, once.
void end_modal(HWND window, int result);
// Made ready before the dialog's own OnInitDialog sees it.
void prepare_dialog(HWND window);
// The window system's own answer to a dialog's message that the dialog's class leaves undone,
// or nothing when the window's default procedure is to answer it.
std::optional<LRESULT> dialog_default(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

HICON load_icon(HINSTANCE instance, UINT id);
// The files that the process was started with, in the program's text: its arguments past the
// program's name and the entry point's own options.
std::vector<std::string> command_line_files();
// The application's wait cursor, on or off.
void show_wait_cursor(bool on);
void set_dialog_colors(COLORREF background, COLORREF text);

// One program per user and desktop. Where the program is open already for this user on this
// desktop, hands it `files` (absolute, in the program's text) and answers true: it takes them as
// WM_COPYDATA (afx/handed_over.h) to its main dialog and comes to the front, and this start ends.
// Otherwise answers false, and this process is the one that later starts hand their files to.
bool hand_to_open_program(const std::vector<std::string>& files);

}  // namespace port
