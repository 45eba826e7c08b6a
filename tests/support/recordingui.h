#pragma once

#include "core/app/userinterface.h"

#include <QStringList>

#include <functional>

// A UserInterface for tests: answers questions with a set answer and records everything shown.
class RecordingUi final : public bidlark::UserInterface
{
public:
    int answer = bidlark::IdYes;
    QStringList questions; // texts of Yes/No boxes
    QStringList messages;  // texts of OK boxes
    QStringList plain;     // plain boxes (SQLite's error texts)
    QList<int> flags;      // flags of every box, in order
    // Runs while a question is "open", before it is answered (the user takes their time).
    std::function<void()> whileAsking;

    int showMessageBox(const QString &text, const QString &, int f) override
    {
        flags << f;
        if (f & bidlark::MbYesNo) {
            questions << text;
            if (whileAsking)
                whileAsking();
            return answer;
        }
        messages << text;
        return bidlark::IdOk;
    }
    void showPlainMessage(const QString &text) override { plain << text; }
    void clear()
    {
        questions.clear();
        messages.clear();
        plain.clear();
        flags.clear();
    }
};
