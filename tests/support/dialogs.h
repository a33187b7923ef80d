// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's dialogs in tests. Its own questions and file dialogs are
// answered through shell/dialogs.h without showing; the few that a test must
// see for real (Qt's print dialog and preview, a dialog let show) are driven
// as a user would, from the event loop that shows them: a test says
// beforehand what to do with the next modal window of a kind. A modal window
// that shows with nothing waiting for it is closed, so that the test fails
// instead of hanging.

#include "shell/dialogs.h"

#include <functional>

class QWidget;

namespace ohm::test {

using ohm::Asked;

// Runs `act` on the next modal window that `which` accepts, once it is up.
void whenShown(std::function<bool(QWidget*)> which, const QString& what, std::function<void(QWidget*)> act);
// The same for the modal window named `name`.
void whenShown(const QString& name, std::function<void(QWidget*)> act);
// The watches that found no window, by what they waited for; forgets them.
QStringList unmetWatches();

// Clicks the button of `box` that shows `text`.
void clickButton(QWidget* box, const QString& text);

// Types the path into Qt's file dialog and presses its Save or Open button;
// `suggested` gets the path it offered (its folder and the name in it).
void answerFileDialog(QWidget* dialog, const QString& path, QString* suggested = nullptr);

// Chooses the print dialog's file output (the last of its printers), types
// the path and presses its Print button.
void answerPrintDialogWithFile(QWidget* dialog, const QString& path);

// Answers Qt's own question whether to replace a file (its print dialog's) with Yes.
void replaceWhenAsked();

// Answers the program's dialogs from now on (shell/dialogs.h).
void answerDialogs();
// The latest dialog named `name` as it was asked for; empty when none was.
Asked lastAsked(const QString& name);
// What the latest dialog named `name` said (its text, or a file dialog's
// offered path); empty when none was asked for.
QString said(const QString& name);
// How many dialogs named `name` were asked for.
int timesAsked(const QString& name);
// Fails the test when an answer queued was not taken, a dialog found none
// or a real one was waited for in vain; then forgets them all (a cleanup()).
void checkDialogsAnswered();

} // namespace ohm::test
