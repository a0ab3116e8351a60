/*
 * Gives the program the Windows types, message numbers and style bits it compiles against.
 * Fixed-width integers keep LONG and DWORD at 32 bits even where the host's long has 64, while the
 * parameter types are as wide as a pointer. Most handle types point to structs of their own, so
 * the compiler refuses an HDC where an HWND is due; HGDIOBJ is a plain void pointer and loses that
 * check. Small helpers pack two 16-bit values into one parameter and take them apart, or carry a
 * resource id in a name pointer.
 */
#pragma once
// The Windows types, handles and constants that the program uses, written for this stand-in.

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONGLONG = std::uint64_t;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPCTSTR = const char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Width is right minus left and height bottom minus top, as StretchBlt builds them; equality
// compares all four edges.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

// Handles are pointers to the stand-in's own records.
struct HWND__;
struct HDC__;
struct HMENU__;
struct HICON__;
struct HBITMAP__;
struct HINSTANCE__;
struct HDROP__;
using HWND = HWND__*;
using HDC = HDC__*;
using HMENU = HMENU__*;
using HICON = HICON__*;
using HCURSOR = HICON__*;
using HBITMAP = HBITMAP__*;
using HGDIOBJ = void*;
using HINSTANCE = HINSTANCE__*;
using HDROP = HDROP__*;

constexpr WORD LOWORD(std::uintptr_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
// The mask drops whatever a 64-bit value holds above bit 31: 0x100020003 gives 2.
constexpr WORD HIWORD(std::uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
// The high word is widened before the shift, so its top bit is kept: id 5 with EN_CHANGE gives
// 0x03000005.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
// Joined as an unsigned DWORD first, so that on a 64-bit host a high word of 0x8000 gives
// 0x80000000 and not a negative number.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Red is in the lowest byte: RGB(0x10, 0x20, 0x30) is 0x302010. The colour table that read_dib
// fills has the opposite order, with red highest, so the two must not be mixed.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}

// Resource names: small integers passed where a name is expected.
inline LPCSTR MAKEINTRESOURCEA(int id) {
    // Cutting the id to 16 bits keeps it below 0x10000, the limit that IS_INTRESOURCE tests; 65537
    // would come out as 1.
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
// Relies on no real text having an address below 0x10000. A null name also passes, as id 0.
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// Messages and notifications.
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_DROPFILES = 0x0233;
// Notification codes travel in the high word of WM_COMMAND's wParam; as this one is 0, a click's
// wParam equals the bare control id.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// A message taken from the thread's queue.
struct MSG {
    HWND__* hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
inline constexpr UINT PM_REMOVE = 0x0001;

// Data that one program hands to a window of another (WM_COPYDATA): a number that says what it is,
// and bytes that the window system copies for the receiver while it handles the message.
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};
inline constexpr int SW_RESTORE = 9;

// Dialog and control ids, message boxes.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONERROR = 0x10;
// The same value as MB_ICONERROR, so one switch cannot have a case for both; the next two names
// are such a pair too.
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
// Buttons and icon have four bits each: MB_YESNO | MB_ICONWARNING is 0x34, which the masks split
// into 0x04 and 0x30.
inline constexpr UINT MB_TYPEMASK = 0x0F;
inline constexpr UINT MB_ICONMASK = 0xF0;

// Icons, metrics, menus, drawing.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// Window, dialog and control styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
// Contains the WS_BORDER bit, so a test for a caption must compare both bits, not just look for a
// nonzero result.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
// Shares its bit with WS_GROUP: it means a minimize box on a window and the start of a group on a
// control.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
// Extended styles are kept in a word of their own; this value would read as WS_GROUP among the
// ordinary styles.
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// The low bits depend on the kind of window: 0x80 is DS_MODALFRAME on a dialog, ES_AUTOHSCROLL on
// an edit field and SS_NOPREFIX on a static text.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD ES_LEFT = 0x0;
inline constexpr DWORD ES_PASSWORD = 0x20;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_ICON = 0x3;
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr BYTE DEFAULT_CHARSET = 1;

// Common dialogs.
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
