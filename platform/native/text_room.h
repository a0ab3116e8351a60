#pragma once
// Room for the dialogs' texts: a static control whose text, in its own font at the window's DPI,
// needs more room than the template gives grows by the layout's rule (layout/text_fit.h); the
// others keep the template's rectangles.

#include "win32/types.h"

namespace native {

// Fits every static text of dialog, as it was just made from its template (WM_INITDIALOG). The
// template's rectangles are kept with the controls, for a later change of DPI.
void fit_static_texts(HWND dialog);
// Fits them again after the window has moved to another DPI (WM_DPICHANGED) and Windows has
// scaled the dialog: from the template's rectangles at the new DPI, not from the grown ones.
void refit_static_texts(HWND dialog);
// Lets go of what fit_static_texts kept with the controls, as the dialog is destroyed.
void forget_template_boxes(HWND dialog);

}  // namespace native
