#pragma once
// The colours that the application asked its dialogs to use (CWinApp::SetDialogBkColor).

#include "win32/types.h"

namespace native {

void set_dialog_colors(COLORREF background, COLORREF text);

// Answers WM_CTLCOLORDLG and WM_CTLCOLORSTATIC: the brush for the background, with the text's
// colours set on the device context.
LRESULT paint_dialog_colors(HDC dc);

}  // namespace native
