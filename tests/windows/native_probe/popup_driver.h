#pragma once
// Answers the probe's own boxes and modal dialogs as a user would, with posted keys, clicks and
// commands. The modal loop of a dialog tells its owner when its queue has run empty
// (WM_ENTERIDLE), which is when a user would act on what it shows: the probe's dialogs hand that
// on here, and each dialog gets its next answer. A message box tells nothing (Wine's do not), so
// a box is looked for once its loop runs: by a message posted before the handler that opens it,
// which the box's loop is the first to take. A dialog that comes unexpected, or is still open once
// its answers are spent, is said in the transcript and ended, so that the probe never waits for
// ever.

#include <functional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace probe {

// One answer to a popup; it posts at least one message, so that the loop works before it idles
// again.
using Answer = std::function<void(HWND popup)>;

// The probe's framework dialogs name their windows when they see WM_INITDIALOG: a popup without a
// name is a box, or a dialog that its class never saw.
void name_window(HWND window, const std::string& name);
std::string window_name(HWND window);

// The next popup to come: the framework dialog of that name, or a box, which the transcript
// describes and which gets one answer (call it just before the box's handler).
void expect_dialog(const std::string& name, std::vector<Answer> answers);
void expect_box(std::vector<Answer> answers);
// Called with the popup whose modal loop idles.
void popup_idles(HWND popup);
// Says what was expected and never came.
void say_what_never_came();

// A key pressed in the popup's focused control.
Answer press(UINT key);
// The focus moved to a control by the dialog manager (WM_NEXTDLGCTL), then a key pressed there.
Answer press_in(int id, UINT key);
Answer click(int id);
// The command a button of the popup gives.
Answer command(int id);
Answer system_command(UINT command);

}  // namespace probe
