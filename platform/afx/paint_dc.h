#pragma once
// A window's paint device context for the duration of one WM_PAINT.

#include "win32/types.h"

class CWnd;

class CPaintDC {
  public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }  // NOLINT: used where a handle is expected

    HDC m_hDC = nullptr;

  private:
    HWND window_;
};
