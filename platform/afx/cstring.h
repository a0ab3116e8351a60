#pragma once
// The framework's string: 8-bit text of any length, counted in bytes.

#include <string>
#include <string_view>

#include "win32/types.h"

class CString {
  public:
    CString() = default;
    CString(const char* text)
        : text_(text ? text : "") {}  // NOLINT: converts as the framework's does
    CString(std::string text) : text_(std::move(text)) {}  // NOLINT

    int GetLength() const { return static_cast<int>(text_.size()); }
    BOOL IsEmpty() const { return text_.empty() ? TRUE : FALSE; }
    void Empty() { text_.clear(); }
    operator LPCTSTR() const { return text_.c_str(); }  // NOLINT
    const std::string& str() const { return text_; }

    CString& operator=(const char* text) {
        text_ = text ? text : "";
        return *this;
    }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }

  private:
    std::string text_;
};
