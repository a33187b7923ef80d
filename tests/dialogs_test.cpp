// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's dialogs: a message and a file dialog shown for real say what
// their description says and return what the user pressed or chose; answered
// in a test they return the answer as the real one would have, and an answer
// for another dialog answers nothing.
#include "shell/dialogs.h"
#include "support/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace ohm;
using namespace ohm::test;

namespace {

const Message kClear{.objectName = QStringLiteral("ClearConfirm"),
                     .icon = Message::Icon::Question,
                     .title = QStringLiteral("計算書 — Ohmbrel"),
                     .text = QStringLiteral("計算書の 2 件の計算をすべて消去しますか？"),
                     .buttons = {{QStringLiteral("消去"), Button::Role::Destructive},
                                 {QStringLiteral("キャンセル"), Button::Role::Reject}},
                     .defaultButton = 1};

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { answerDialogs(); }
    void cleanup() { checkDialogsAnswered(); }

    void realMessageSaysWhatItIsTold_data();
    void realMessageSaysWhatItIsTold();
    void accessKeysPressTheirButtons_data();
    void accessKeysPressTheirButtons();
    void realFileDialogOffersWhatItIsTold();
    void answersStandInForTheUser_data();
    void answersStandInForTheUser();
    void answerForAnotherDialogAnswersNothing();
};

void DialogsTest::realMessageSaysWhatItIsTold_data()
{
    QTest::addColumn<QString>("press"); // a button's text, or "Esc"
    QTest::addColumn<int>("pressed");
    QTest::newRow("消去") << QStringLiteral("消去") << 0;
    QTest::newRow("キャンセル") << QStringLiteral("キャンセル") << 1;
    QTest::newRow("Return takes the default button") << QStringLiteral("Return") << 1;
    QTest::newRow("Esc takes the reject button") << QStringLiteral("Esc") << 1;
}

void DialogsTest::realMessageSaysWhatItIsTold()
{
    QFETCH(QString, press);
    QFETCH(int, pressed);
    QString title, text;
    QStringList buttons;
    bool question = false;
    letNextShow(kClear.objectName);
    whenShown(kClear.objectName, [&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box) {
            window->close();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        question = box->icon() == QMessageBox::Question;
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        if (press == QStringLiteral("Esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (press == QStringLiteral("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    click(b);
    });
    QCOMPARE(ask(nullptr, kClear), pressed);
    QCOMPARE(title, kClear.title);
    QCOMPARE(text, kClear.text);
    QVERIFY(question);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("消去")}));
}

void DialogsTest::accessKeysPressTheirButtons_data()
{
    // A question of the three buttons a close or an overwrite asks with; the
    // default is the last, so that a key which pressed nothing and a Return
    // that slipped through are told apart from the keys' own buttons.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<int>("pressed");
    QTest::newRow("Alt+S: 保存") << int(Qt::Key_S) << true << 0;
    QTest::newRow("Alt+N: 保存しない") << int(Qt::Key_N) << true << 1;
    QTest::newRow("Alt+A: 名前を付けて保存…") << int(Qt::Key_A) << true << 2;
    // As in a Windows message box, the letter alone presses its button.
    QTest::newRow("N alone: 保存しない") << int(Qt::Key_N) << false << 1;
    QTest::newRow("a letter of no button: nothing") << int(Qt::Key_X) << true << 3;
}

void DialogsTest::accessKeysPressTheirButtons()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(int, pressed);
    const Message question{.objectName = QStringLiteral("SaveQuestion"),
                           .icon = Message::Icon::Question,
                           .title = QStringLiteral("Ohmbrel"),
                           .text = QStringLiteral("閉じる前に保存しますか？"),
                           .buttons = {{QStringLiteral("保存"), Button::Role::Accept, u'S'},
                                       {QStringLiteral("保存しない"), Button::Role::Destructive, u'N'},
                                       {QStringLiteral("名前を付けて保存…"), Button::Role::Accept, u'A'},
                                       {QStringLiteral("キャンセル"), Button::Role::Reject}},
                           .defaultButton = 3,
                           .escapeButton = 3};
    QStringList shown;
    letNextShow(question.objectName);
    whenShown(question.objectName, [&](QWidget* box) {
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            shown << b->text();
        // The keys are the active window's, as the user's are.
        box->activateWindow();
        if (!QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }))
            qWarning("the question did not become the active window");
        QTest::keyClick(box, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
        // A key that pressed nothing leaves the box open; Esc ends it then,
        // once a key's button would have been pressed (Qt shows the press
        // for a tenth of a second first).
        QTimer::singleShot(500, box, [box] {
            if (box->isVisible())
                QTest::keyClick(box, Qt::Key_Escape);
        });
    });
    QCOMPARE(ask(nullptr, question), pressed);
    QStringList expected{QStringLiteral("保存(&S)"), QStringLiteral("保存しない(&N)"),
                         QStringLiteral("名前を付けて保存(&A)…"), QStringLiteral("キャンセル")};
    expected.sort();
    shown.sort();
    QCOMPARE(shown, expected);
}

void DialogsTest::realFileDialogOffersWhatItIsTold()
{
    QTemporaryDir folder;
    const FileQuestion save{.objectName = QStringLiteral("SaveDialog"),
                            .title = QStringLiteral("計算書を保存"),
                            .mode = FileQuestion::Mode::Save,
                            .nameFilter = QStringLiteral("Ohmbrel 計算書 (*.ohmbrel)"),
                            .defaultSuffix = QStringLiteral("ohmbrel"),
                            .folder = folder.path(),
                            .fileName = QStringLiteral("第二倉庫.ohmbrel")};
    QString title, offered;
    QStringList filters;
    bool saving = false;
    letNextShow(save.objectName);
    whenShown(save.objectName, [&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        auto* name = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!dialog || !name) {
            window->close();
            return;
        }
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        offered = dialog->directory().filePath(name->text());
        // A name without its suffix gets it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("typed"));
        if (QWidget* completions = QApplication::activePopupWidget())
            completions->close();
        click(window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save));
    });
    QCOMPARE(askFileName(nullptr, save), QDir(folder.path()).filePath(QStringLiteral("typed.ohmbrel")));
    QCOMPARE(title, save.title);
    QCOMPARE(filters, QStringList{save.nameFilter});
    QVERIFY(saving);
    QCOMPARE(offered, QDir(folder.path()).filePath(save.fileName));
}

void DialogsTest::answersStandInForTheUser_data()
{
    // {start}: the folder the dialog starts in; {other}: another one.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("a whole path") << QStringLiteral("{other}/a.pdf") << QStringLiteral("{other}/a.pdf");
    QTest::newRow("a name reads from the dialog's folder")
        << QStringLiteral("b.pdf") << QStringLiteral("{start}/b.pdf");
    QTest::newRow("a name without a suffix gets it") << QStringLiteral("c") << QStringLiteral("{start}/c.pdf");
    QTest::newRow("empty: cancelled") << QString() << QString();
}

void DialogsTest::answersStandInForTheUser()
{
    QFETCH(QString, answer);
    QFETCH(QString, chosen);
    const QTemporaryDir start, other;
    for (QString* path : {&answer, &chosen})
        path->replace(QStringLiteral("{start}"), start.path()).replace(QStringLiteral("{other}"), other.path());
    setNextAnswer(QStringLiteral("PdfDialog"), answer);
    QCOMPARE(askFileName(nullptr, {.objectName = QStringLiteral("PdfDialog"),
                                   .title = QStringLiteral("計算書をPDFに保存"),
                                   .nameFilter = QStringLiteral("PDF (*.pdf)"),
                                   .defaultSuffix = QStringLiteral("pdf"),
                                   .folder = start.path(),
                                   .fileName = QStringLiteral("計算書.pdf")}),
             chosen);
    const Asked asked = lastAsked(QStringLiteral("PdfDialog"));
    QCOMPARE(asked.offered, QDir(start.path()).filePath(QStringLiteral("計算書.pdf")));
    QCOMPARE(asked.nameFilter, QStringLiteral("PDF (*.pdf)"));
    QVERIFY(asked.answered);

    setNextAnswer(kClear.objectName, QStringLiteral("消去"));
    QCOMPARE(ask(nullptr, kClear), 0);
    QCOMPARE(lastAsked(kClear.objectName).buttons, (QStringList{QStringLiteral("消去"), QStringLiteral("キャンセル")}));
    QCOMPARE(said(kClear.objectName), kClear.text);
}

void DialogsTest::answerForAnotherDialogAnswersNothing()
{
    setNextAnswer(QStringLiteral("Other"), QStringLiteral("消去"));
    QTest::ignoreMessage(QtWarningMsg, "no answer queued for the dialog ClearConfirm (the next is for Other)");
    QCOMPARE(ask(nullptr, kClear), -1);
    QVERIFY(!lastAsked(kClear.objectName).answered);
    QCOMPARE(pendingAnswers(), QStringList{QStringLiteral("Other")});
    resetAnswers(); // what cleanup() would fail on, seen here
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
