// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/dialogs.h"

#include "support/window_driver.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <list>

namespace ohm::test {
namespace {

struct Watch {
    std::function<bool(QWidget*)> which;
    QString what;
    std::function<void(QWidget*)> act;
};

// Sees every window shown, through the application's event filter: the
// answer is posted, so it runs in the modal window's own event loop.
class ShowWatcher : public QObject {
public:
    std::list<Watch> watches;

    ShowWatcher() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(object);
        if (!window->isWindow() || !window->isModal())
            return false;
        for (auto it = watches.begin(); it != watches.end(); ++it)
            if (it->which(window)) {
                const std::function<void(QWidget*)> act = it->act;
                watches.erase(it);
                QTimer::singleShot(0, window, [window, act] { act(window); });
                return false;
            }
        qWarning("a modal window %s showed with nothing to answer it: closed",
                 qPrintable(window->objectName().isEmpty() ? window->windowTitle() : window->objectName()));
        const QPointer<QWidget> unwatched(window);
        QTimer::singleShot(0, window, [unwatched] {
            if (auto* dialog = qobject_cast<QDialog*>(unwatched.data()))
                dialog->reject();
            else if (unwatched)
                unwatched->close();
        });
        return false;
    }
};

ShowWatcher& watcher()
{
    static auto* shown = new ShowWatcher; // lives as long as the application
    return *shown;
}

} // namespace

void whenShown(std::function<bool(QWidget*)> which, const QString& what, std::function<void(QWidget*)> act)
{
    watcher().watches.push_back({std::move(which), what, std::move(act)});
}

void whenShown(const QString& name, std::function<void(QWidget*)> act)
{
    whenShown([name](QWidget* window) { return window->objectName() == name; }, name, std::move(act));
}

QStringList unmetWatches()
{
    QStringList unmet;
    for (const Watch& w : watcher().watches)
        unmet << w.what;
    watcher().watches.clear();
    return unmet;
}

void answerDialogs()
{
    setAnswering(true);
    watcher(); // from the start: a window shown with no watch is closed
}

Asked lastAsked(const QString& name)
{
    const QList<Asked>& all = asked();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->objectName == name)
            return *it;
    return {};
}

QString said(const QString& name)
{
    const Asked last = lastAsked(name);
    return last.text.isEmpty() ? last.offered : last.text;
}

int timesAsked(const QString& name)
{
    return static_cast<int>(
        std::count_if(asked().cbegin(), asked().cend(), [&name](const Asked& a) { return a.objectName == name; }));
}

void checkDialogsAnswered()
{
    QStringList unanswered;
    for (const Asked& a : asked())
        if (!a.answered)
            unanswered << a.objectName;
    const QStringList pending = pendingAnswers();
    const QStringList unmet = unmetWatches();
    resetAnswers();
    QCOMPARE(unanswered.join(u' '), QString());
    QCOMPARE(pending.join(u' '), QString());
    QCOMPARE(unmet.join(u' '), QString());
}

void clickButton(QWidget* box, const QString& text)
{
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            return;
        }
    qWarning("no button %s", qPrintable(text));
}

// Types the path into the save dialog and presses its Save button.
void answerFileDialog(QWidget* dialog, const QString& path, QString* suggested)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (suggested)
        *suggested = static_cast<QFileDialog*>(dialog)->directory().filePath(name->text());
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Delete);
    typeText(name, path);
    if (QWidget* completions = QApplication::activePopupWidget())
        completions->close(); // the path completer's list, which would take the click
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QAbstractButton* accept = buttons->button(QDialogButtonBox::Save) ? buttons->button(QDialogButtonBox::Save)
                                                                      : buttons->button(QDialogButtonBox::Open);
    QTest::mouseClick(accept, Qt::LeftButton, {}, accept->rect().center());
}

// Chooses the print dialog's file output (the last of its printers), types
// the path and presses its Print button.
void answerPrintDialogWithFile(QWidget* dialog, const QString& path)
{
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !file) {
        qWarning("the print dialog has no printers or file name");
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    printers->setFocus(Qt::TabFocusReason);
    QTest::keyClick(printers, Qt::Key_End);
    QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(file, Qt::Key_Delete);
    typeText(file, path);
    QAbstractButton* print = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
}

// Answers Qt's own question whether to replace a file (its print dialog's) with Yes.
void replaceWhenAsked()
{
    whenShown(
        [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            return box && box->button(QMessageBox::Yes);
        },
        QStringLiteral("the question whether to replace the file"),
        [](QWidget* box) {
            QAbstractButton* yes = static_cast<QMessageBox*>(box)->button(QMessageBox::Yes);
            QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
        });
}

} // namespace ohm::test
