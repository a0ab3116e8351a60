/*
 * Holds the numbers that link the registered resources to the code that loads them and handles
 * their commands. Two values are tied further: IDR_MAINFRAME is repeated as text in the About
 * template, and IDM_ABOUTBOX must keep its low four bits clear.
 */
#pragma once
// The program's resource and command ids.

inline constexpr int IDM_ABOUTBOX = 0x0010;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_KEZMOR_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDB_BACKDROP = 129;
inline constexpr int IDR_MENU = 132;
inline constexpr int IDC_SELECT_FILE = 1000;
inline constexpr int IDC_EXIT = 1001;
inline constexpr int IDC_PASSWORD = 1004;
inline constexpr int IDC_PASSWORD_AGAIN = 1005;
inline constexpr int ID_HELP_DIRECTIONS = 32771;
inline constexpr int ID_HELP_TECHNICAL_INFO = 32772;
inline constexpr int ID_HELP_ABOUT = 32773;
inline constexpr int ID_HELP_EXIT = 32774;
inline constexpr int ID_HELP = 57670;
