/*
 * Answers the modal boxes and dialogs that a script opens, and records in the transcript what came
 * and what did not. Expectations are queued in the order in which the popups will open; a popup's
 * first idle takes the front one, and an idle runs one answer. Dialogs arrive through popup_idles
 * directly, boxes through a message that expect_box posts to a window of the driver's own. The
 * records are shared without locks, so calls belong on the thread that runs the popups. A popup
 * that is unexpected or outlives its answers is ended, so that the script can go on.
 */
#include "popup_driver.h"

#include <deque>
#include <map>
#include <utility>

#include "transcript.h"

namespace probe {
namespace {

struct Expected {
    std::string dialog;  // empty for a box
    std::vector<Answer> answers;
};

// A popup already matched with its expectation; next is the index of the answer to run, and equals
// the size when all are used.
struct Open {
    std::vector<Answer> answers;
    std::size_t next = 0;
};

// This and the two below are created at first use, so they do not depend on the order in which
// globals are constructed.
std::map<HWND, std::string>& names() {
    static std::map<HWND, std::string> named;
    return named;
}
std::deque<Expected>& expected() {
    static std::deque<Expected> coming;
    return coming;
}
std::map<HWND, Open>& open_popups() {
    static std::map<HWND, Open> open;
    return open;
}

std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

std::string text_of(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A box's own text is its static control's that has any.
BOOL CALLBACK collect_text(HWND child, LPARAM into) {
    char class_name[16] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    const std::string text = text_of(child);
    auto& all = *reinterpret_cast<std::string*>(into);
    if (lstrcmpiA(class_name, "Static") == 0 && !text.empty()) {
        // Several texts are joined with a space, in the order of enumeration.
        all += all.empty() ? text : " " + text;
    }
    return TRUE;
}

std::string describe_box(HWND box) {
    std::string text;
    EnumChildWindows(box, &collect_text, reinterpret_cast<LPARAM>(&text));
    return "box " + quoted(text_of(box)) + " owned by " + window_name(GetWindow(box, GW_OWNER)) +
           ": " + quoted(text);
}

// The box that a handler opened: a dialog of the thread that is not the probe's own and takes
// input (its owner does not).
BOOL CALLBACK find_box(HWND window, LPARAM into) {
    char class_name[16] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    // "#32770" is the window class of Windows dialogs and message boxes alike, so the probe's own
    // dialogs are told apart by having been named.
    if (std::string(class_name) == "#32770" && IsWindowEnabled(window) && !names().count(window)) {
        *reinterpret_cast<HWND*>(into) = window;
        return FALSE;
    }
    return TRUE;
}

// Needs to be unique only among messages to the driver's window, so the script's own use of WM_APP
// does not clash.
constexpr UINT WM_FIND_BOX = WM_APP;

LRESULT CALLBACK driver_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_FIND_BOX) {
        return DefWindowProcA(window, message, wparam, lparam);
    }
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &find_box, reinterpret_cast<LPARAM>(&box));
    if (box) {
        popup_idles(box);
    } else {
        say("no box came");
        // The expectation is dropped, or the next popup would be compared with the one that failed
        // to come.
        expected().pop_front();
    }
    return 0;
}

// Where the boxes are looked for: a window of the driver's own, which no modal loop disables.
HWND driver_window() {
    static const HWND window = [] {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = &driver_procedure;
        window_class.hInstance = GetModuleHandleA(nullptr);
        window_class.lpszClassName = "ProbeDriver";
        RegisterClassA(&window_class);
        // A message-only window is never shown and is not found when top-level windows are
        // enumerated.
        return CreateWindowExA(0, "ProbeDriver", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }();
    return window;
}

void end_unanswered(HWND popup) {
    // Ending it lets the handler's modal call return, with IDABORT as its result, instead of
    // hanging the run.
    EndDialog(popup, IDABORT);
}

// Windows that are gone take their records with them: a later window may get the same handle.
void forget_closed() {
    std::erase_if(names(), [](const auto& entry) { return !IsWindow(entry.first); });
    std::erase_if(open_popups(), [](const auto& entry) { return !IsWindow(entry.first); });
}

}  // namespace

void name_window(HWND window, const std::string& name) {
    names()[window] = name;
}

std::string window_name(HWND window) {
    if (!window) {
        return "none";
    }
    const auto named = names().find(window);
    return named != names().end() ? named->second : "an unnamed window";
}

void expect_dialog(const std::string& name, std::vector<Answer> answers) {
    // Nothing is posted: a dialog reports its own idling. A nested one is queued after its opener,
    // as "nested 1" and then "deeper".
    expected().push_back({name, std::move(answers)});
}

void expect_box(std::vector<Answer> answers) {
    expected().push_back({"", std::move(answers)});
    // The message waits in the thread's queue until a loop fetches it, which should be the box's
    // own. So call this right before the step that opens the box, with no other message loop in
    // between.
    PostMessageA(driver_window(), WM_FIND_BOX, 0, 0);
}

void popup_idles(HWND popup) {
    // Must come first, or a new popup with a reused handle would inherit the old one's answers.
    forget_closed();
    auto open = open_popups().find(popup);
    if (open == open_popups().end()) {
        if (expected().empty()) {
            say("unexpected popup " + quoted(text_of(popup)) + ", ended");
            end_unanswered(popup);
            return;
        }
        // Taken off the queue before the comparison, so a mismatch uses up the expectation as
        // well.
        Expected next = std::move(expected().front());
        expected().pop_front();
        // A box has no name; a dialog whose class never saw WM_INITDIALOG has none either.
        const std::string name = names().count(popup) ? names()[popup] : "";
        if (name != next.dialog) {
            say("expected " + (next.dialog.empty() ? "a box" : "the dialog " + next.dialog) +
                ", got " + quoted(text_of(popup)) + " (" + window_name(popup) + "), ended");
            end_unanswered(popup);
            return;
        }
        if (next.dialog.empty()) {
            say(describe_box(popup));
        }
        open = open_popups().emplace(popup, Open{std::move(next.answers), 0}).first;
    }
    Open& state = open->second;
    // Reached one idle after the last answer: with a single answer, the second idle finds next at
    // 1 and ends the popup.
    if (state.next == state.answers.size()) {
        say(quoted(text_of(popup)) + " is still open after its answers, ended");
        end_unanswered(popup);
        return;
    }
    // The index moves on before the answer runs. The answers made below only post, so what they
    // trigger happens later in the popup's loop, not inside this call.
    state.answers[state.next++](popup);
}

void say_what_never_came() {
    for (const Expected& never : expected()) {
        say("never came: " + (never.dialog.empty() ? std::string("a box") : never.dialog));
    }
    // Cleared, so a second call does not report them again.
    expected().clear();
}

Answer press(UINT key) {
    return [key](HWND popup) {
        HWND focus = GetFocus();
        // The key goes to the focused control if it belongs to this popup, since the dialog
        // manager acts on keys for the dialog or its children; focus elsewhere falls back to the
        // popup.
        HWND target = focus && IsChild(popup, focus) ? focus : popup;
        PostMessageA(target, WM_KEYDOWN, key, 1);
    };
}

Answer press_in(int id, UINT key) {
    return [id, key](HWND popup) {
        HWND control = GetDlgItem(popup, id);
        // Posted ahead of the key so that the focus has moved when the key is handled.
        // WM_NEXTDLGCTL, unlike SetFocus, also updates the default button; TRUE says that a window
        // handle is passed.
        PostMessageA(popup, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        PostMessageA(control, WM_KEYDOWN, key, 1);
    };
}

Answer click(int id) {
    return [id](HWND popup) { PostMessageA(GetDlgItem(popup, id), BM_CLICK, 0, 0); };
}

Answer command(int id) {
    return [id](HWND popup) {
        // The same message that a clicked button sends its parent: the id in the low word, the
        // notification in the high word, the control's handle in lParam.
        PostMessageA(popup, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(popup, id)));
    };
}

Answer system_command(UINT command) {
    return [command](HWND popup) { PostMessageA(popup, WM_SYSCOMMAND, command, 0); };
}

}  // namespace probe
