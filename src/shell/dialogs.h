// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every question, message and file dialog of the shell is built here, from a
// plain description of what it says: the user sees Qt's own boxes and file
// dialogs, and a test can answer them without one showing (setNextAnswer),
// then read what each would have said (asked()).
//
//   ask(this, {.objectName = "ReportClearConfirm", .icon = Question, .title = windowTitle(),
//              .text = "…消去しますか？", .buttons = {{"消去", Destructive}, {"キャンセル", Reject}},
//              .defaultButton = 1})
//   → 0 for 消去, 1 for キャンセル, -1 when the box was closed otherwise

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ohm {

struct Button {
    // Ok is the system's own OK button (its text as the toolkit translates it).
    enum class Role { Ok, Accept, Destructive, Reject };
    QString text;
    Role role = Role::Accept;
    // The button's access key, shown as Japanese programs show it, after the
    // text and before a trailing "…": 保存(S), 名前を付けて保存(A)…. Alt and
    // the letter press it, and so does the letter alone in a message box.
    // None for キャンセル, which Esc presses.
    QChar accessKey{};
};

struct Message {
    enum class Icon { Information, Question, Warning };
    QString objectName;
    Icon icon = Icon::Warning;
    QString title;
    QString text;
    QList<Button> buttons = {{QStringLiteral("OK"), Button::Role::Ok}};
    int defaultButton = 0; // index into buttons
    int escapeButton = -1; // the button Esc presses, or -1 for the toolkit's choice
};

struct FileQuestion {
    enum class Mode { Save, Open };
    QString objectName;
    QString title;
    Mode mode = Mode::Save;
    QString nameFilter;    // "PDF (*.pdf)"
    QString defaultSuffix; // added to a name typed without one (saving)
    QString folder;        // where the dialog starts
    QString fileName;      // the name offered in it (saving)
};

// Shows the message and waits; the index of the button pressed, or -1.
int ask(QWidget* parent, const Message& message);
// The path chosen, or empty when the user cancelled.
QString askFileName(QWidget* parent, const FileQuestion& question);

// What a dialog said when it was asked for: a message's title, text and
// buttons, or a file dialog's title, filter and the path it offered.
struct Asked {
    QString objectName{};
    QString title{};
    QString text{};        // a message's
    QStringList buttons{}; // a message's, in order
    QString offered{};     // a file dialog's folder and offered name, as one path
    QString nameFilter{};  // a file dialog's
    bool answered = false;
};

// For tests. While answering is on, no dialog of this file shows: each takes
// the first answer queued, which must be for a dialog of its object name (a
// button's text, or a path; an empty path cancels). A dialog with no answer
// for it is left as by Esc (-1 or no path), and stays unanswered in asked().
// `meanwhile`, when given, runs where the dialog would wait for the user.
void setAnswering(bool on);
void setNextAnswer(const QString& dialog, const QString& answer, std::function<void()> meanwhile = {});
// The next dialog, which must be named `dialog`, shows as it would for the
// user, for a test that looks at the dialog itself.
void letNextShow(const QString& dialog);
// Every dialog asked for since the last resetAnswers(), in order.
const QList<Asked>& asked();
// The answers queued and not yet taken, by their dialogs' names.
QStringList pendingAnswers();
// Forgets what was asked and the answers not taken (between tests).
void resetAnswers();

} // namespace ohm
