#pragma once
// The native probe's resource and command ids, shared by its resource table and its dialogs.

namespace probe {

inline constexpr int IDD_MAIN = 500;
inline constexpr int IDD_NESTED = 501;
inline constexpr int IDR_MENU = 1;
inline constexpr int IDS_ABOUT = 1;
inline constexpr int IDB_PICTURE = 700;
inline constexpr int IDI_PROBE = 701;

// The main dialog: two edits (the second a password) and push buttons, none of them the default,
// as in the program's main dialog.
inline constexpr int IDC_FIRST = 10, IDC_SECOND = 11;
inline constexpr int IDC_SHOW = 20, IDC_ASK = 21, IDC_NESTED = 22, IDC_CLEAR = 23;
// The nested dialog: an edit, a default button and two others.
inline constexpr int IDC_NOTE = 40, IDC_DONE = 41, IDC_DEEPER = 42, IDC_OTHER = 43;

inline constexpr int ID_MENU_HELLO = 600;
inline constexpr int ID_MENU_APP = 603;   // handled by the application object alone
inline constexpr int IDM_ABOUT = 0x0010;  // appended to the system menu

}  // namespace probe
