/*
 * Appends items to a menu through its handle, which it never destroys.
 */
#pragma once

#include "win32/types.h"
#include "win32/user.h"

class CMenu {
  public:
    HMENU m_hMenu = nullptr;

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) {
        return ::AppendMenuA(m_hMenu, flags, id, text);
    }
};
