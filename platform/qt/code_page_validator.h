#pragma once
// An edit takes only text that the system's ANSI code page can hold: the Windows program reads its
// password entries in that code page, so a character outside it would make a password that the
// two programs read as different bytes. A refused character is not inserted, and a box says why.

#include <QValidator>

namespace qtbackend {

class CodePageValidator : public QValidator {
  public:
    explicit CodePageValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& position) const override;
};

// The box's text, for the box and for the tests.
extern const char* const code_page_refusal_text;

}  // namespace qtbackend
