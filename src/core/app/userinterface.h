#pragma once

#include <QString>

namespace bidlark {

// Message box flags and answers, as the program has always used them.
enum MessageFlags : int {
    MbOk = 0,
    MbYesNo = 4,
    MbIconError = 16,
    MbIconQuestion = 32,
    MbIconInformation = 64,
    MbError = MbOk | MbIconError,          // 16
    MbQuestion = MbYesNo | MbIconQuestion, // 36
    MbInformation = MbOk | MbIconInformation // 64
};
enum MessageAnswer : int { IdOk = 1, IdYes = 6, IdNo = 7 };

// How core code talks to the person in front of the program. The core never shows anything
// itself: the desktop program answers with message boxes, the CLI with stderr.
class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // A modal box with the given flags; returns the pressed button (IdOk, IdYes, IdNo).
    virtual int showMessageBox(const QString &text, const QString &caption, int flags) = 0;

    // The plain box without icon, titled with the program's name: SQLite's error texts.
    virtual void showPlainMessage(const QString &text) = 0;
};

// Answers every question with No and forgets every message: for code paths run without a user.
class SilentUserInterface final : public UserInterface
{
public:
    int showMessageBox(const QString &, const QString &, int flags) override
    {
        return (flags & MbYesNo) ? IdNo : IdOk;
    }
    void showPlainMessage(const QString &) override {}
};

} // namespace bidlark
