#pragma once
// The application's wait cursor: Windows' own hourglass, kept while the application waits even
// when the pointer crosses its windows.

namespace native {

void show_wait_cursor(bool on);

// For WM_SETCURSOR: shows the wait cursor again and says so while the application waits.
bool keep_wait_cursor();

}  // namespace native
