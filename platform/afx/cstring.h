#pragma once
// The framework's string: 8-bit text of any length, counted in bytes. The program keeps what its
// password entries hold in such strings, so a string overwrites the text it no longer holds: when
// it is given another, and when it goes.

#include <string>
#include <string_view>

#include "runtime/secret_memory.h"
#include "win32/types.h"

class CString {
  public:
    CString() = default;
    CString(const char* text)
        : text_(text ? text : "") {}  // NOLINT: converts as the framework's does
    CString(std::string text) : text_(std::move(text)) {}  // NOLINT
    CString(const CString&) = default;
    CString(CString&& other) noexcept : text_(std::move(other.text_)) { other.Empty(); }
    ~CString() { crt::wipe(text_); }

    int GetLength() const { return static_cast<int>(text_.size()); }
    BOOL IsEmpty() const { return text_.empty() ? TRUE : FALSE; }
    void Empty() { crt::wipe(text_); }
    operator LPCTSTR() const { return text_.c_str(); }  // NOLINT
    const std::string& str() const { return text_; }

    CString& operator=(const char* text) {
        std::string given = text ? text : "";
        crt::wipe(text_);
        text_.swap(given);
        return *this;
    }
    CString& operator=(const CString& other) {
        if (this != &other) {
            std::string given = other.text_;
            crt::wipe(text_);
            text_.swap(given);
        }
        return *this;
    }
    CString& operator=(CString&& other) noexcept {
        if (this != &other) {
            crt::wipe(text_);
            text_.swap(other.text_);
            other.Empty();
        }
        return *this;
    }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }

  private:
    std::string text_;
};
