/*
 * Plays the user and the screen for a program that runs without either: script actions become
 * window messages, and what the program shows, asks or draws becomes JSON lines in a transcript.
 * The loop in run_modal hands one action at a time to dispatch until the window has ended. Message
 * boxes and the open-file dialog take their answers from the same script through expect_answer, so
 * the script's lines must come in the order in which the program asks for them. A line that does
 * not fit ends the process through fail. As the runtime's observer, the backend also records
 * stream output and the process's end.
 */
#include "scripted_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "afx/handed_over.h"
#include "backend/dialog_manager.h"
#include "json_line.h"
#include "runtime/secret_memory.h"
#include "win32/user.h"

namespace scripted {

// What a real window would remember by itself: the text of its controls by id, its sizes, and
// whether it is minimized. restored keeps the last size that was not iconic, for a later restore.
// The last three fields remember what window_changed has already reported.
struct ScriptedBackend::WindowState {
    std::map<int, std::string> texts;
    SIZE client{};
    SIZE restored{};
    bool iconic = false;
    size_t menu_entries_seen = 0;
    HICON big_icon = nullptr;
    HICON small_icon = nullptr;
};

namespace {

// Dialog base units of the template's font, as a 96-dpi screen gives them.
SIZE base_units(int point_size) {
    // For 8 points: 8 * 96 / 72 * 1.2 = 12.8, so the height is 13, and the width is 13 * 0.45 =
    // 5.85, rounded to 6.
    const double height = std::round(point_size * 96.0 / 72.0 * 1.2);
    return {static_cast<LONG>(std::lround(height * 0.45)), static_cast<LONG>(height)};
}

// Gives the first control with the id in template order, or null. The window must have a template.
// Callers also check the control's kind, since an id alone does not make it an edit or a button.
const platform::ControlTemplate* find_control(HWND window, int id) {
    for (const auto& control : window->dialog->controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

// Searches pop-ups to any depth. An entry that opens a pop-up never matches itself, because it is
// no command that could be sent.
bool menu_has(const std::vector<platform::MenuItemTemplate>& items, UINT id) {
    for (const auto& item : items) {
        if ((item.id == id && item.popup.empty()) || menu_has(item.popup, id)) {
            return true;
        }
    }
    return false;
}

// The whole text must be a number: "12a" fails, as strtol stops at the a. Base 0 takes C's
// prefixes, so "0x10" is 16 and "010" is 8.
bool parse_int(const std::string& text, long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// Left, top, width and height, not the four edges: edges 10, 20, 110, 70 give 10, 20, 100, 50.
std::vector<long long> rect_of(RECT r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Draws nothing: each call becomes one transcript line through the callback it was given, at once,
// so drawing stands in order among the other events.
class RecordingSurface final : public platform::PaintSurface {
  public:
    explicit RecordingSurface(std::function<void(const JsonLine&)> emit) : emit_(std::move(emit)) {}
    void stretch_blt(const HBITMAP__& bitmap, RECT source, RECT destination, int mode) override {
        emit_(JsonLine()
                  .text("event", "stretch-blt")
                  .numbers("bitmap", {bitmap.width, bitmap.height})
                  .numbers("src", rect_of(source))
                  .numbers("dst", rect_of(destination))
                  .number("mode", mode));
    }
    void draw_icon(const HICON__& icon, int x, int y) override {
        emit_(JsonLine()
                  .text("event", "draw-icon")
                  .number("icon", icon.id)
                  .number("x", x)
                  .number("y", y));
    }

  private:
    std::function<void(const JsonLine&)> emit_;
};

}  // namespace

ScriptedBackend::ScriptedBackend(std::istream& script, std::FILE* transcript)
    : script_(script),
      transcript_(transcript),
      surface_(std::make_unique<RecordingSurface>([this](const JsonLine& line) { emit(line); })) {}

// Defined here because destroying the unique_ptrs to WindowState needs the complete type, which
// only this file has.
ScriptedBackend::~ScriptedBackend() = default;

void ScriptedBackend::emit(const JsonLine& line) {
    const std::string text = line.str() + "\n";
    std::fwrite(text.data(), 1, text.size(), transcript_);
}

// Does not return, and callers rely on that when they go on to use a control or an action. The
// transcript is flushed first because the immediate exit would drop what is still buffered. It
// calls the system's _exit, not crt::_exit, which would report to on_exit and read the script
// again. std::fprintf likewise keeps the message out of the transcript.
void ScriptedBackend::fail(const std::string& reason) {
    std::fflush(transcript_);
    std::fprintf(stderr, "kezmor-scripted: %s\n", reason.c_str());
    std::fflush(stderr);
    ::_exit(3);
}

Action ScriptedBackend::expect(const std::string& what) {
    // Whoever feeds the script line by line sees everything the program did before it waits
    // (whatever the script's stream is, and whether or not it flushes the output when read).
    std::fflush(transcript_);
    auto action = script_.next();
    if (!action) {
        fail("the script ended while the program waited for " + what);
    }
    return *action;
}

// A drop or a handover may arrive while a box waits, so these two are carried out here and the
// wait goes on. Any other action is returned unchecked, and the caller decides whether it is an
// answer.
Action ScriptedBackend::expect_answer(const std::string& what) {
    for (;;) {
        Action action = expect(what);
        if (action.verb == "drop") {
            drop(action);
        } else if (action.verb == "handover") {
            hand_over(action);
        } else {
            return action;
        }
    }
}

namespace {

// The rest of a line as it stands: one path, or several separated by tabs.
std::vector<std::string> paths_of(const std::string& text) {
    std::vector<std::string> paths;
    // The test is <= so that the piece after the last tab counts even when empty: "a" followed by
    // a tab gives "a" and "". Empty text therefore gives one empty path, which is why both callers
    // test for empty text first.
    for (size_t pos = 0; pos <= text.size();) {
        size_t end = text.find('\t', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        paths.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return paths;
}

}  // namespace

// The user drops files on the main dialog: the rest of the line, taken as it stands, is one path,
// or several separated by tabs.
void ScriptedBackend::drop(const Action& action) {
    const std::string where =
        "script line " + std::to_string(action.line) + " (\"" + action.raw + "\"): ";
    const std::string& text = action.argument;
    if (text.empty()) {
        fail(where + "expected the path of a file to drop");
    }
    if (!main_window_ || !main_window_->accepts_files) {
        fail(where + "no window that accepts dropped files is open");
    }
    auto* files = new HDROP__;
    files->files = paths_of(text);
    // Written before the message is sent, since the handler frees files and they may not be read
    // afterwards.
    emit(JsonLine().text("event", "drop").texts("files", files->files));
    // As on Windows, the window's handler frees the drop with DragFinish.
    platform::send_message(main_window_, WM_DROPFILES, reinterpret_cast<WPARAM>(files), 0);
}

// Another start of the program hands its files over (with none, it only brings this one to the
// front), as the session bus or Windows delivers them: WM_COPYDATA to the main dialog.
void ScriptedBackend::hand_over(const Action& action) {
    if (!main_window_) {
        fail("script line " + std::to_string(action.line) + " (\"" + action.raw +
             "\"): the main dialog is not open");
    }
    const std::vector<std::string> files =
        action.argument.empty() ? std::vector<std::string>() : paths_of(action.argument);
    emit(JsonLine().text("event", "handover").texts("files", files));
    // Must outlive the send_message call below, because lpData points into this string rather than
    // holding a copy.
    std::string bytes = packed_handed_over(files);
    COPYDATASTRUCT data;
    data.dwData = handed_over_files_data;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.data();
    const LRESULT taken =
        platform::send_message(main_window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    emit(JsonLine().text("event", "handover-taken").boolean("taken", taken != 0));
}

void ScriptedBackend::bring_to_front(HWND window) {
    emit(JsonLine().text("event", "front").text("window", owner_name(window)));
}

// Makes the state on first use. It is held by pointer, so a reference stays valid while other
// windows are added, as when a dialog opens over this one; it ends when run_modal erases the
// window.
ScriptedBackend::WindowState& ScriptedBackend::state(HWND window) {
    auto& slot = windows_[window];
    if (!slot) {
        slot = std::make_unique<WindowState>();
    }
    return *slot;
}

std::string ScriptedBackend::owner_name(HWND owner) const {
    if (!owner) {
        return "none";
    }
    if (owner == main_window_) {
        return "main";
    }
    return "dialog-" + std::to_string(owner->dialog ? owner->dialog->id : 0);
}

INT_PTR ScriptedBackend::run_modal(HWND window) {
    const platform::DialogTemplate& dialog = *window->dialog;
    // The first window to run becomes the main one and stays so until its own loop ends. Dialogs
    // opened meanwhile run in nested calls that read on in the same script.
    if (!main_window_) {
        main_window_ = window;
    }
    WindowState& ws = state(window);
    for (const auto& control : dialog.controls) {
        if (control.kind == platform::ControlKind::edit) {
            ws.texts[control.id] = control.text;
        }
    }
    const SIZE units = base_units(dialog.point_size);
    // Dialog units are quarters of the base width and eighths of the base height: with base units
    // of 6 by 13, a dialog of 100 by 80 becomes 150 by 130 pixels.
    ws.client = {dialog.cx * units.cx / 4, dialog.cy * units.cy / 8};
    ws.restored = ws.client;
    emit(
        JsonLine().text("event", "dialog").number("id", dialog.id).text("caption", dialog.caption));

    platform::send_message(
        window, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(ws.client.cx), static_cast<WORD>(ws.client.cy)));
    // The handler may already end the dialog here, so ended is tested again before the focus, the
    // first paint and each wait. A dialog ended this early takes no action in the loop below.
    if (platform::send_message(window, WM_INITDIALOG, 0, 0) && !window->ended) {
        if (const int focused = platform::first_tab_stop(dialog); focused != 0) {
            emit(JsonLine().text("event", "focus").number("id", focused));
        }
    }
    if (!window->ended) {
        platform::send_message(window, WM_PAINT, 0, 0);
    }
    while (!window->ended) {
        dispatch(window, expect("input in dialog " + std::to_string(dialog.id)));
    }
    emit(JsonLine()
             .text("event", "dialog-end")
             .number("id", dialog.id)
             .number("result", window->result));
    // A later window could get the same address, and without this it would start with the old
    // one's texts, size and icons.
    windows_.erase(window);
    if (main_window_ == window) {
        main_window_ = nullptr;
    }
    return window->result;
}

// Turns one action into the message that a real window would get. The action is checked against
// the dialog's template first, so a script cannot press a button or type into an edit that is not
// there; a mismatch goes to fail with the script line. The handlers run before this returns and
// may end the window.
void ScriptedBackend::dispatch(HWND window, const Action& action) {
    const std::string where =
        "script line " + std::to_string(action.line) + " (\"" + action.raw + "\"): ";
    const platform::DialogTemplate& dialog = *window->dialog;
    long number = 0;
    if (action.verb == "type") {
        // Without a space the text is empty, so "type 5" clears edit 5. The text after that space
        // may itself hold spaces.
        const size_t space = action.argument.find(' ');
        const std::string id_text = action.argument.substr(0, space);
        auto text = unescape(space == std::string::npos ? std::string()
                                                        : std::string(action.argument, space + 1));
        const platform::ControlTemplate* control =
            parse_int(id_text, number) ? find_control(window, static_cast<int>(number)) : nullptr;
        if (!control || control->kind != platform::ControlKind::edit) {
            fail(where + "dialog " + std::to_string(dialog.id) + " has no edit " + id_text);
        }
        if (!text) {
            fail(where + "malformed escape in the text");
        }
        // An edit holds no zero byte: typing stops there. What it held is overwritten.
        text->resize(std::min(text->size(), text->find('\0')));
        std::string& held = state(window).texts[control->id];
        crt::wipe(held);
        // The edit takes over the decoded text's buffer instead of copying it, and text is left
        // with the edit's old one, already wiped.
        held.swap(*text);
        crt::wipe(*text);
        platform::send_message(window, WM_COMMAND,
                               MAKEWPARAM(static_cast<WORD>(control->id), EN_CHANGE), 1);
    } else if (action.verb == "click") {
        const platform::ControlTemplate* control =
            parse_int(action.argument, number) ? find_control(window, static_cast<int>(number))
                                               : nullptr;
        if (!control || control->kind != platform::ControlKind::button) {
            fail(where + "dialog " + std::to_string(dialog.id) + " has no button " +
                 action.argument);
        }
        platform::send_message(window, WM_COMMAND,
                               MAKEWPARAM(static_cast<WORD>(control->id), BN_CLICKED), 1);
    } else if (action.verb == "key" && action.argument == "enter") {
        // The script's Enter is pressed with the focus in an edit: the default button takes it.
        const int target = platform::enter_command(dialog, 0);
        platform::send_message(window, WM_COMMAND,
                               MAKEWPARAM(static_cast<WORD>(target), BN_CLICKED), 0);
    } else if (action.verb == "key" && action.argument == "esc") {
        platform::send_message(window, WM_COMMAND, MAKEWPARAM(platform::escape_command, BN_CLICKED),
                               0);
    } else if (action.verb == "close" && action.argument.empty()) {
        platform::send_message(window, WM_CLOSE, 0, 0);
    } else if (action.verb == "menu") {
        const platform::MenuTemplate* menu = platform::resources().menu(dialog.menu);
        // The number is parsed before it is looked up, and menu is null when the dialog has none,
        // so the order of these tests matters.
        if (!parse_int(action.argument, number) || !menu ||
            !menu_has(menu->items, static_cast<UINT>(number))) {
            fail(where + "dialog " + std::to_string(dialog.id) + " has no menu command " +
                 action.argument);
        }
        platform::send_message(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(number), 0), 0);
    } else if (action.verb == "syscommand") {
        if (!parse_int(action.argument, number) || !(dialog.style & WS_SYSMENU)) {
            fail(where + "no system command " + action.argument);
        }
        platform::send_message(window, WM_SYSCOMMAND, static_cast<WPARAM>(number), 0);
    } else if (action.verb == "minimize" || action.verb == "restore" || action.verb == "size") {
        WindowState& ws = state(window);
        long width = 0;
        long height = 0;
        const size_t space = action.argument.find(' ');
        // Either no argument or exactly two numbers: "640 480" passes, while "640 480 1" fails
        // because "480 1" is no number.
        if (!action.argument.empty() &&
            (space == std::string::npos || !parse_int(action.argument.substr(0, space), width) ||
             !parse_int(action.argument.substr(space + 1), height))) {
            fail(where + "expected a width and a height");
        }
        const bool iconic = action.verb == "minimize";
        if (action.argument.empty()) {
            width = iconic ? GetSystemMetrics(SM_CXICON) : ws.restored.cx;
            height = iconic ? GetSystemMetrics(SM_CYICON) : ws.restored.cy;
        }
        // The state is changed before WM_SIZE goes out, so a handler that asks is_iconic or
        // client_rect gets the new answer. Minimizing leaves restored alone, which is how a bare
        // "restore" finds the earlier size.
        ws.iconic = iconic;
        ws.client = {static_cast<LONG>(width), static_cast<LONG>(height)};
        if (!iconic) {
            ws.restored = ws.client;
        }
        platform::send_message(window, WM_SIZE, iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                               MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
        platform::send_message(window, WM_PAINT, 0, 0);
    } else if (action.verb == "drop") {
        drop(action);
    } else if (action.verb == "handover") {
        hand_over(action);
    } else if (action.verb == "paint" && action.argument.empty()) {
        platform::send_message(window, WM_PAINT, 0, 0);
    } else if (action.verb == "answer" || action.verb == "choose" ||
               action.verb == "choose-cancel") {
        // An open box or file dialog takes these verbs through expect_answer, so they reach this
        // point only when none is waiting.
        fail(where + "no message box or open-file dialog is open; dialog " +
             std::to_string(dialog.id) + " waits for input");
    } else {
        fail(where + "not an action");
    }
}

// Nothing to do: the loop in run_modal tests window->ended after every action.
void ScriptedBackend::end_modal(HWND) {}

// Only edits start with their template's text; any other id reads as empty until set_item_text
// gives it one.
std::string ScriptedBackend::item_text(HWND window, int id) {
    return state(window).texts[id];
}

void ScriptedBackend::set_item_text(HWND window, int id, const std::string& text) {
    std::string& held = state(window).texts[id];
    crt::wipe(held);
    // Stops at the first zero byte, as typing does; with none, find gives npos and the whole text
    // is taken. An edit then reports EN_CHANGE even when the text is the same, so a handler that
    // sets its own edit again is called again.
    held.assign(text, 0, text.find('\0'));
    const platform::ControlTemplate* control = find_control(window, id);
    if (control && control->kind == platform::ControlKind::edit) {
        platform::send_message(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE), 1);
    }
}

int ScriptedBackend::message_box(HWND owner, const std::string& text, const std::string& caption,
                                 UINT style) {
    // The box is on the screen before the user answers it: a test may act while it waits.
    emit(JsonLine()
             .text("event", "box-shown")
             .text("owner", owner_name(owner))
             .text("caption", caption)
             .number("style", style)
             .text("text", text));
    const Action action = expect_answer("an answer to the message box \"" + caption + "\"");
    // Decides which answers fit: a yes-or-no box takes only yes or no, and a box of another type
    // only ok.
    const bool yes_no = (style & MB_TYPEMASK) == MB_YESNO;
    int answer = 0;
    if (action.verb == "answer" && action.argument == "ok" && !yes_no) {
        answer = IDOK;
    } else if (action.verb == "answer" && action.argument == "yes" && yes_no) {
        answer = IDYES;
    } else if (action.verb == "answer" && action.argument == "no" && yes_no) {
        answer = IDNO;
    } else {
        fail("script line " + std::to_string(action.line) + " (\"" + action.raw + "\"): expected " +
             (yes_no ? "\"answer yes\" or \"answer no\"" : "\"answer ok\"") +
             " for the message box \"" + caption + "\": " + text);
    }
    emit(JsonLine()
             .text("event", "box")
             .text("owner", owner_name(owner))
             .text("caption", caption)
             .number("style", style)
             .text("text", text)
             .number("answer", answer));
    return answer;
}

std::optional<std::string> ScriptedBackend::open_file(const platform::OpenFileRequest& request) {
    std::string filter;
    for (const auto& text : request.filter) {
        filter += (filter.empty() ? "" : "|") + text;
    }
    // Builds the part that both events share, so that the line written before the choice and the
    // one after it describe the same request.
    const auto described = [&](const char* event) {
        JsonLine line;
        line.text("event", event)
            .text("owner", owner_name(request.owner))
            .text("title", request.title)
            .number("flags", request.flags)
            .number("max_file", request.max_file)
            .text("def_ext", request.def_ext)
            .text("filter", filter);
        // Where the dialog opens and what its name field holds, when the program says.
        if (!request.initial_dir.empty()) {
            line.text("initial_dir", request.initial_dir);
        }
        if (!request.initial_file.empty()) {
            line.text("initial_file", request.initial_file);
        }
        return line;
    };
    emit(described("open-file-shown"));
    const Action action = expect_answer("a choice in the open-file dialog");
    std::optional<std::string> chosen;
    // The path is handed on as written, with no escapes decoded and no check that the file exists.
    // "choose" needs a path and "choose-cancel" allows none; anything else fails.
    if (action.verb == "choose" && !action.argument.empty()) {
        chosen = action.argument;
    } else if (action.verb != "choose-cancel" || !action.argument.empty()) {
        fail("script line " + std::to_string(action.line) + " (\"" + action.raw +
             "\"): expected \"choose PATH\" or \"choose-cancel\" for the open-file dialog");
    }
    JsonLine line = described("open-file");
    if (chosen) {
        line.text("result", *chosen);
    } else {
        line.null("result");
    }
    emit(line);
    return chosen;
}

void ScriptedBackend::set_wait_cursor(bool on) {
    emit(JsonLine().text("event", "wait-cursor").boolean("on", on));
}

void ScriptedBackend::window_changed(HWND window) {
    WindowState& ws = state(window);
    const auto& entries = window->system_menu.appended;
    // Reports only entries added since the last call: with two seen and three present, just the
    // third is written.
    for (; ws.menu_entries_seen < entries.size(); ++ws.menu_entries_seen) {
        const auto& entry = entries[ws.menu_entries_seen];
        emit(JsonLine()
                 .text("event", "system-menu-append")
                 .number("flags", entry.flags)
                 .number("id", static_cast<long long>(entry.id))
                 .text("text", entry.text));
    }
    // Each slot points into the window's state, so storing the icon there keeps the next call from
    // reporting it again. An icon that was taken away is reported as 0.
    for (auto [slot, big] : {std::pair{&ws.big_icon, true}, std::pair{&ws.small_icon, false}}) {
        HICON current = big ? window->big_icon : window->small_icon;
        if (*slot != current) {
            *slot = current;
            emit(JsonLine()
                     .text("event", "set-icon")
                     .boolean("big", big)
                     .number("icon", current ? current->id : 0));
        }
    }
}

// Goes through dispatch as a script's own line would, so the state, WM_SIZE and WM_PAINT come out
// the same. The empty argument makes dispatch choose the size.
void ScriptedBackend::minimize(HWND window, bool minimized) {
    Action action;
    action.verb = minimized ? "minimize" : "restore";
    action.raw = action.verb;
    dispatch(window, action);
}

bool ScriptedBackend::is_iconic(HWND window) {
    return state(window).iconic;
}

RECT ScriptedBackend::client_rect(HWND window) {
    const SIZE size = state(window).client;
    return {0, 0, size.cx, size.cy};
}

platform::PaintSurface* ScriptedBackend::begin_paint(HWND window) {
    emit(JsonLine().text("event", "paint").boolean("iconic", state(window).iconic));
    return surface_.get();
}

// Nothing to finish, since the surface has already written each drawing call.
void ScriptedBackend::end_paint(HWND) {}

SIZE ScriptedBackend::icon_size() {
    return {32, 32};
}

void ScriptedBackend::on_stream(std::FILE* stream, const char* text, std::size_t length) {
    const std::string_view written(text, length);
    emit(JsonLine().text("event", stream == stderr ? "stderr" : "stdout").text("text", written));
    // The transcript is the standard output, so only the error stream gets the text itself too.
    if (stream == stderr) {
        // Uses std::fwrite because crt::fprintf would report the text to this observer again,
        // without end.
        std::fwrite(text, 1, length, stderr);
    }
}

void ScriptedBackend::on_exit(int status, crt::ExitHow how) {
    // A line the program never asked for means the script no longer fits the program.
    std::fflush(transcript_);
    // Comments and empty lines may remain, since next() skips them. A real action left over ends
    // the process with fail's status instead of the program's.
    if (const auto left = script_.next()) {
        fail("script line " + std::to_string(left->line) + " (\"" + left->raw +
             "\"): left over after the program ended with status " + std::to_string(status));
    }
    const char* name = how == crt::ExitHow::exit        ? "exit"
                       : how == crt::ExitHow::immediate ? "_exit"
                                                        : "return";
    // The flush after this line matters for the immediate exit, which does not write out buffered
    // output itself.
    emit(JsonLine().text("event", "exit").number("status", status).text("how", name));
    std::fflush(transcript_);
}

}  // namespace scripted
