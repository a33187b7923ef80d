// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <deque>
#include <optional>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ohm {
namespace {

struct Queued {
    QString dialog;
    QString answer;
    std::function<void()> meanwhile;
    bool show = false; // the real dialog, for the test to answer
};

struct Answers {
    bool on = false;
    std::deque<Queued> queue;
    QList<Asked> asked;
};

Answers& answers()
{
    static Answers state;
    return state;
}

// The answer queued for `dialog`, taken off the queue; none when answering
// is on and the first answer is for another dialog (it stays queued, and the
// test sees both: this dialog unanswered, that answer pending).
std::optional<Queued> takeAnswer(const QString& dialog)
{
    Answers& a = answers();
    if (a.queue.empty() || a.queue.front().dialog != dialog) {
        qWarning("no answer queued for the dialog %s%s", qPrintable(dialog),
                 a.queue.empty() ? ""
                                 : qPrintable(QStringLiteral(" (the next is for %1)").arg(a.queue.front().dialog)));
        return std::nullopt;
    }
    Queued next = std::move(a.queue.front());
    a.queue.pop_front();
    if (next.meanwhile)
        next.meanwhile();
    return next;
}

// On Windows the file dialog writes to the registry
// (HKEY_CURRENT_USER\Software\QtProject), which no path can move: there the
// key is taken away again once the dialog is gone, unless it was there before
// (another Qt program's).
class FileDialogTraces {
public:
    FileDialogTraces()
    {
#ifdef Q_OS_WIN
        HKEY key;
        m_keyWasThere = RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (m_keyWasThere)
            RegCloseKey(key);
#endif
    }
    ~FileDialogTraces()
    {
#ifdef Q_OS_WIN
        if (!m_keyWasThere)
            RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
#endif
    }
    FileDialogTraces(const FileDialogTraces&) = delete;
    FileDialogTraces& operator=(const FileDialogTraces&) = delete;

private:
#ifdef Q_OS_WIN
    static constexpr const wchar_t* kKey = L"Software\\QtProject";
    bool m_keyWasThere = true;
#endif
};

QMessageBox::Icon boxIcon(Message::Icon icon)
{
    switch (icon) {
    case Message::Icon::Information:
        return QMessageBox::Information;
    case Message::Icon::Question:
        return QMessageBox::Question;
    case Message::Icon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

QMessageBox::ButtonRole boxRole(Button::Role role)
{
    switch (role) {
    case Button::Role::Ok:
    case Button::Role::Accept:
        return QMessageBox::AcceptRole;
    case Button::Role::Destructive:
        return QMessageBox::DestructiveRole;
    case Button::Role::Reject:
        break;
    }
    return QMessageBox::RejectRole;
}

// A button's text as it is shown: 保存 with the key S is "保存(&S)".
QString shownText(const Button& button)
{
    if (button.accessKey.isNull())
        return button.text;
    const QString key = QStringLiteral("(&%1)").arg(button.accessKey);
    QString text = button.text;
    const qsizetype at = text.endsWith(u'…') ? text.size() - 1 : text.size();
    return text.insert(at, key);
}

int showMessage(QWidget* parent, const Message& message)
{
    QMessageBox box(boxIcon(message.icon), message.title, message.text, QMessageBox::NoButton, parent);
    box.setObjectName(message.objectName);
    QList<QAbstractButton*> buttons;
    for (const Button& b : message.buttons)
        buttons << (b.role == Button::Role::Ok ? box.addButton(QMessageBox::Ok)
                                               : box.addButton(shownText(b), boxRole(b.role)));
    if (message.defaultButton >= 0 && message.defaultButton < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons[message.defaultButton]));
    if (message.escapeButton >= 0 && message.escapeButton < buttons.size())
        box.setEscapeButton(buttons[message.escapeButton]);
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

// Qt's own dialog, on every system: a desktop's dialog may keep a list of
// recent files. The dialog and its traces are gone before the caller writes
// anything, so the file the user sees appear is the last thing a save does.
QString showFileDialog(QWidget* parent, const FileQuestion& question)
{
    const FileDialogTraces traces; // outlives the dialog, which writes as it goes
    const bool saving = question.mode == FileQuestion::Mode::Save;
    QFileDialog dialog(parent, question.title);
    dialog.setObjectName(question.objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(question.nameFilter);
    if (!question.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(question.defaultSuffix);
    dialog.setDirectory(question.folder);
    if (!question.fileName.isEmpty())
        dialog.selectFile(question.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

int ask(QWidget* parent, const Message& message)
{
    Answers& a = answers();
    if (!a.on)
        return showMessage(parent, message);
    Asked record{.objectName = message.objectName, .title = message.title, .text = message.text};
    for (const Button& b : message.buttons)
        record.buttons << b.text;
    const qsizetype at = a.asked.size(); // `meanwhile` may ask for dialogs of its own
    a.asked << record;
    const std::optional<Queued> answer = takeAnswer(message.objectName);
    if (answer && answer->show) {
        a.asked[at].answered = true;
        return showMessage(parent, message);
    }
    const int pressed = answer ? static_cast<int>(record.buttons.indexOf(answer->answer)) : -1;
    if (answer && pressed < 0)
        qWarning("the dialog %s has no button %s", qPrintable(message.objectName), qPrintable(answer->answer));
    a.asked[at].answered = pressed >= 0;
    return pressed;
}

QString askFileName(QWidget* parent, const FileQuestion& question)
{
    Answers& a = answers();
    if (!a.on)
        return showFileDialog(parent, question);
    const QDir folder(question.folder);
    const qsizetype at = a.asked.size();
    a.asked << Asked{.objectName = question.objectName,
                     .title = question.title,
                     .offered = question.fileName.isEmpty() ? question.folder : folder.filePath(question.fileName),
                     .nameFilter = question.nameFilter};
    const std::optional<Queued> answer = takeAnswer(question.objectName);
    if (!answer)
        return {};
    a.asked[at].answered = true;
    if (answer->show)
        return showFileDialog(parent, question);
    if (answer->answer.isEmpty())
        return {};
    // As the dialog reads a name typed into it: from its folder, with the
    // suffix added when the name has none.
    QString path = QDir::cleanPath(folder.absoluteFilePath(answer->answer));
    if (question.mode == FileQuestion::Mode::Save && !question.defaultSuffix.isEmpty()
        && QFileInfo(path).suffix().isEmpty())
        path += u'.' + question.defaultSuffix;
    return path;
}

void setAnswering(bool on)
{
    answers().on = on;
}

void setNextAnswer(const QString& dialog, const QString& answer, std::function<void()> meanwhile)
{
    answers().queue.push_back({.dialog = dialog, .answer = answer, .meanwhile = std::move(meanwhile)});
}

void letNextShow(const QString& dialog)
{
    answers().queue.push_back({.dialog = dialog, .answer = {}, .meanwhile = {}, .show = true});
}

const QList<Asked>& asked()
{
    return answers().asked;
}

QStringList pendingAnswers()
{
    QStringList names;
    for (const Queued& q : answers().queue)
        names << q.dialog;
    return names;
}

void resetAnswers()
{
    answers().asked.clear();
    answers().queue.clear();
}

} // namespace ohm
