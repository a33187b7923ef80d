// SPDX-License-Identifier: GPL-3.0-or-later
// Closing with a report: the program asks only with unsaved changes and says
// which (a copy is not a save), a termination signal and the session's end
// ask the same question, and a request during the save asks nothing more.
#include "support/report_session.h"
#include "shell/close_requests.h"

using namespace ohm;
using namespace ohm::test;

class ReportCloseTest : public ReportSessionTest {
    Q_OBJECT

private slots:
    void closeAsksOnlyWithUnsavedEntries_data();
    void closeAsksOnlyWithUnsavedEntries();
    void closeQuestionTakesItsAccessKeys_data();
    void closeQuestionTakesItsAccessKeys();
    void closePromptSaysWhatIsUnsaved_data();
    void closePromptSaysWhatIsUnsaved();
    void terminationSignalAsksFirst_data();
    void terminationSignalAsksFirst();
    void sessionEndAsksFirst_data();
    void sessionEndAsksFirst();
    void requestDuringTheSaveAsksNothingMore();
    void sessionEndWhileANameIsTyped_data();
    void sessionEndWhileANameIsTyped();
};

void ReportCloseTest::closeAsksOnlyWithUnsavedEntries_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<bool>("closes");
    QTest::newRow("no press: closes at once") << 0 << false << QString() << true;
    QTest::newRow("entries, キャンセル: stays") << 1 << false << QStringLiteral("キャンセル") << false;
    QTest::newRow("entries, 保存しない: closes") << 2 << false << QStringLiteral("保存しない") << true;
    // The clipboard may go with the program: a copy is not a save.
    QTest::newRow("entries copied: still asks") << 1 << true << QStringLiteral("保存しない") << true;
    QTest::newRow("entries, 保存: saves, then closes") << 1 << false << QStringLiteral("保存") << true;
}

void ReportCloseTest::closeAsksOnlyWithUnsavedEntries()
{
    QFETCH(int, presses);
    QFETCH(bool, copied);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    WindowDriver ui;
    for (int i = 0; i < presses; ++i)
        press(ui, i);
    if (copied) {
        ReportWindow* report = openReport(ui);
        QVERIFY(report);
        QTest::keyClick(report, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString html = QGuiApplication::clipboard()->mimeData()->html();
        QVERIFY(html.contains(QStringLiteral("<td>6.5×4.5</td><td>29.25</td>")));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("面積 A = X×Y = 6.5×4.5 = 29.25")));
    }
    if (!answer.isEmpty())
        setNextAnswer(QStringLiteral("CloseWithReport"), answer);
    // 保存 saves the report's own file.
    const QString saved = savesFolder().filePath(QStringLiteral("closing.ohmbrel"));
    if (answer == QStringLiteral("保存"))
        setNextAnswer(QStringLiteral("ReportFileSaveDialog"), saved);
    ui.window().close();
    if (answer == QStringLiteral("保存")) {
        QVERIFY(QFileInfo(saved).size() > 0);
        m_saved << savedName(QStringLiteral("closing.ohmbrel"));
    }
    const bool asked = timesAsked(QStringLiteral("CloseWithReport")) == 1;
    QCOMPARE(asked, !answer.isEmpty());
    if (asked) {
        const Asked question = lastAsked(QStringLiteral("CloseWithReport"));
        QVERIFY2(question.text.contains(QString::number(presses)), qPrintable(question.text));
        QCOMPARE(question.buttons,
                 (QStringList{QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")}));
    }
    QCOMPARE(!ui.window().isVisible(), closes);
}

void ReportCloseTest::closeQuestionTakesItsAccessKeys_data()
{
    // The question as it shows, answered from the keyboard: 保存(S) /
    // 保存しない(N) / キャンセル, with Alt or, as in a Windows message box,
    // without it.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Alt+S saves, then closes") << int(Qt::Key_S) << true << true << true;
    QTest::newRow("Alt+N closes without saving") << int(Qt::Key_N) << true << false << true;
    QTest::newRow("N closes without saving") << int(Qt::Key_N) << false << false << true;
    QTest::newRow("Esc stays") << int(Qt::Key_Escape) << false << false << false;
}

void ReportCloseTest::closeQuestionTakesItsAccessKeys()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(bool, saves);
    QFETCH(bool, closes);
    WindowDriver ui;
    press(ui, 0);
    QStringList buttons;
    letNextShow(QStringLiteral("CloseWithReport"));
    whenShown(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            buttons << b->text();
        box->activateWindow();
        if (!QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }))
            qWarning("the close question did not become the active window");
        QTest::keyClick(box, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
        // A key that pressed nothing leaves the question open: Esc then,
        // after the tenth of a second a press shows for, ends it.
        QTimer::singleShot(500, box, [box] {
            if (box->isVisible())
                QTest::keyClick(box, Qt::Key_Escape);
        });
    });
    const QString name = QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".ohmbrel");
    const QString saved = savesFolder().filePath(name);
    if (saves)
        setNextAnswer(QStringLiteral("ReportFileSaveDialog"), saved);
    ui.window().close();
    QCOMPARE(!ui.window().isVisible(), closes);
    QCOMPARE(QFileInfo::exists(saved), saves);
    if (saves)
        m_saved << savedName(name);
    buttons.sort();
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存(&S)"), QStringLiteral("保存しない(&N)")}));
}

void ReportCloseTest::closePromptSaysWhatIsUnsaved_data()
{
    // Steps: "press N" (the first block of page N, or "press N/B"), "save"
    // (Ctrl+Shift+S into a new file), "件名=text" / "日付=text" (typed into
    // the head; nothing after = deleted), "remove N" (Delete on entry N),
    // "clear" (すべて消去, confirmed).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("question"); // empty: closes at once
    const QString ask = QStringLiteral("\n閉じる前に保存しますか？");
    QTest::newRow("three, none saved") << QStringList{"press 0", "press 1", "press 2"}
                                       << QStringLiteral("計算書に、印刷も保存もしていない計算が 3 件あります。") + ask;
    QTest::newRow("three saved, one more: counts the one")
        << QStringList{"press 0", "press 1", "press 2", "save", "press 3"}
        << QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。") + ask;
    QTest::newRow("saved, then only 件名: says the head changed")
        << QStringList{"press 0", "press 1", "press 2", "save", "件名=第2期工事"}
        << QStringLiteral("計算書の件名の変更を保存していません。") + ask;
    QTest::newRow("saved, then 件名 and 日付: names both")
        << QStringList{"press 0", "save", "日付=2027年1月8日", "件名=第2期工事"}
        << QStringLiteral("計算書の件名・日付の変更を保存していません。") + ask;
    QTest::newRow("saved, then one removed: the saved file differs")
        << QStringList{"press 0", "press 1", "save", "remove 0"}
        << QStringLiteral("保存した後に計算書から削除した計算が 1 件あります。") + ask;
    QTest::newRow("saved, one added and one removed: both")
        << QStringList{"press 0", "press 1", "save", "press 2", "remove 0"}
        << QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。\n"
                          "保存した後に計算書から削除した計算が 1 件あります。")
               + ask;
    // Typed before the first save, the head goes with the unsaved entries.
    QTest::newRow("件名 before any save: only the entries")
        << QStringList{"件名=第2期工事", "press 0"}
        << QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。") + ask;
    QTest::newRow("saved, the new entry removed again: closes at once")
        << QStringList{"press 0", "save", "press 1", "remove 1"} << QString();
    QTest::newRow("saved, 件名 typed and deleted again: closes at once")
        << QStringList{"press 0", "save", "件名=第2期工事", "件名="} << QString();
    QTest::newRow("saved, then cleared: nothing left to keep") << QStringList{"press 0", "save", "clear"} << QString();
}

void ReportCloseTest::closePromptSaysWhatIsUnsaved()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, question);
    WindowDriver ui;
    ReportWindow* report = nullptr;
    static int saves = 0;
    for (const QString& step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString what = step.section(QLatin1Char(' '), 1);
        if (verb == QStringLiteral("press")) {
            press(ui, what.section(QLatin1Char('/'), 0, 0).toInt(), what.section(QLatin1Char('/'), 1).toInt());
            continue;
        }
        if (!report)
            report = openReport(ui);
        QVERIFY(report);
        if (verb == QStringLiteral("save")) {
            const QString name = QStringLiteral("unsaved-%1.pdf").arg(++saves);
            const QString path = savesFolder().filePath(name);
            setNextAnswer(QStringLiteral("ReportSaveDialog"), path);
            QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QTRY_VERIFY(QFileInfo::exists(path));
            m_saved << savedName(name);
        } else if (verb == QStringLiteral("remove")) {
            const test::ReportList list = entries(report);
            QTreeView* tree = list.view();
            const test::ListRow entry = list.entry(what.toInt());
            QVERIFY(entry.isValid());
            entry.scrollTo();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, entry.rect().center());
            QTest::keyClick(tree, Qt::Key_Delete);
        } else if (verb == QStringLiteral("clear")) {
            setNextAnswer(QStringLiteral("ReportClearConfirm"), QStringLiteral("消去"));
            auto* clear = report->findChild<QPushButton*>(QStringLiteral("ReportClear"));
            QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
            QCOMPARE(entries(report).count(), 0);
        } else {
            const QString field = step.section(QLatin1Char('='), 0, 0);
            const QString text = step.section(QLatin1Char('='), 1);
            auto* edit = report->findChild<QLineEdit*>(field == QStringLiteral("件名") ? QStringLiteral("ReportProject")
                                                                                       : QStringLiteral("ReportDate"));
            QVERIFY2(edit, qPrintable(step));
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                QTest::keyClick(edit, Qt::Key_Delete);
            else
                typeText(edit, text);
            QCOMPARE(edit->text(), text);
        }
    }
    if (!question.isEmpty())
        setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("キャンセル"));
    ui.window().close();
    const bool asked = timesAsked(QStringLiteral("CloseWithReport")) == 1;
    QCOMPARE(asked, !question.isEmpty());
    QCOMPARE(said(QStringLiteral("CloseWithReport")), question);
    QCOMPARE(ui.window().isVisible(), asked); // キャンセル keeps it open
}

void ReportCloseTest::terminationSignalAsksFirst_data()
{
    QTest::addColumn<int>("signal");
#ifdef Q_OS_WIN
    QTest::newRow("none on Windows") << 0;
#else
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
#endif
}

// The handlers the program installs, in this process: a signal becomes the
// window's close, which asks; キャンセル keeps everything, 保存 saves and closes.
void ReportCloseTest::terminationSignalAsksFirst()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a program with windows through WM_CLOSE, not through C's signals");
#else
    QFETCH(int, signal);
    WindowDriver ui;
    const CloseRequests requests(ui.window());
    press(ui, 0);
    press(ui, 1);
    setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("キャンセル"));
    ::raise(signal);
    QTRY_COMPARE(timesAsked(QStringLiteral("CloseWithReport")), 1);
    const QString question = said(QStringLiteral("CloseWithReport"));
    QVERIFY2(question.contains(QStringLiteral("計算が 2 件あります")), qPrintable(question));
    QVERIFY(ui.window().isVisible());
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(entries(report).count(), 2);

    const QString name = QStringLiteral("signal-%1.ohmbrel").arg(signal);
    const QString path = savesFolder().filePath(name);
    setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存"));
    setNextAnswer(QStringLiteral("ReportFileSaveDialog"), path);
    ::raise(signal);
    QTRY_VERIFY(!ui.window().isVisible());
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), 2);
    QVERIFY(QFileInfo(path).size() > 0);
    m_saved << savedName(name);
#endif
}

namespace {
// Stands in for the session manager: whether it lets the program ask, and
// whether the program cancelled the session's end.
class TestSessionEnd : public SessionEnd {
public:
    explicit TestSessionEnd(bool interaction)
        : m_interaction(interaction)
    {
    }
    bool allowsInteraction() override { return m_interaction; }
    void cancel() override { cancelled = true; }
    bool cancelled = false;

private:
    bool m_interaction;
};
} // namespace

void ReportCloseTest::sessionEndAsksFirst_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("nothing unsaved: goes on unasked") << 0 << true << QString() << false;
    QTest::newRow("unsaved, キャンセル: the logout is cancelled") << 2 << true << QStringLiteral("キャンセル") << true;
    QTest::newRow("unsaved, 保存しない: the logout goes on") << 1 << true << QStringLiteral("保存しない") << false;
    QTest::newRow("unsaved, no one may be asked: cancelled") << 1 << false << QString() << true;
}

void ReportCloseTest::sessionEndAsksFirst()
{
    QFETCH(int, presses);
    QFETCH(bool, interaction);
    QFETCH(QString, answer);
    QFETCH(bool, cancelled);
    WindowDriver ui;
    for (int i = 0; i < presses; ++i)
        press(ui, i);
    if (!answer.isEmpty())
        setNextAnswer(QStringLiteral("CloseWithReport"), answer);
    TestSessionEnd session(interaction);
    ui.window().commitSession(session);
    const int asked = timesAsked(QStringLiteral("CloseWithReport"));
    QCOMPARE(asked, answer.isEmpty() ? 0 : 1);
    const QString question = said(QStringLiteral("CloseWithReport"));
    if (asked)
        QVERIFY2(question.contains(QStringLiteral("計算が %1 件あります").arg(presses)), qPrintable(question));
    QCOMPARE(session.cancelled, cancelled);
    // The session, not the program, ends the program: the window stays.
    QVERIFY(ui.window().isVisible());
    if (presses > 0) {
        ReportWindow* report = openReport(ui);
        QVERIFY(report);
        QCOMPARE(entries(report).count(), presses);
    }
    // The session then ends the program (on X11 it sends Qt's quit, which
    // closes the window): after 保存しない that close asks nothing more;
    // after キャンセル, or without an answer, it asks again.
    cleanup();
    const bool answered = answer == QStringLiteral("保存しない");
    const bool asksAgain = presses > 0 && !answered;
    if (asksAgain)
        setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存しない"));
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), asksAgain ? 1 : 0);
}

void ReportCloseTest::requestDuringTheSaveAsksNothingMore()
{
    // The close question's 保存 opens the save dialog; the session's end
    // asked for meanwhile puts no second question over it, and is cancelled
    // until the user has answered.
    WindowDriver ui;
    press(ui, 0);
    const QString name = QStringLiteral("during-the-save.ohmbrel");
    const QString path = savesFolder().filePath(name);
    bool cancelled = false;
    int askedMeanwhile = -1;
    setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存"));
    // While the save dialog is up, the session's end: a second question
    // would be a second CloseWithReport, which finds no answer.
    setNextAnswer(QStringLiteral("ReportFileSaveDialog"), path, [&] {
        TestSessionEnd session(true);
        ui.window().commitSession(session);
        cancelled = session.cancelled;
        askedMeanwhile = timesAsked(QStringLiteral("CloseWithReport"));
    });
    ui.window().close();
    QTRY_VERIFY(!ui.window().isVisible());
    QCOMPARE(askedMeanwhile, 1);
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), 1);
    QVERIFY(cancelled);
    QVERIFY(QFileInfo(path).size() > 0);
    m_saved << savedName(name);
}

void ReportCloseTest::sessionEndWhileANameIsTyped_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("キャンセル: the session's end is cancelled, the name kept") << QStringLiteral("キャンセル") << true;
    QTest::newRow("保存: the file holds the name, the session goes on") << QStringLiteral("保存") << false;
}

void ReportCloseTest::sessionEndWhileANameIsTyped()
{
    // The report saved into its file, then a name typed into the report and
    // not committed with Enter when the session ends: the name alone is
    // unsaved, and the question is asked while the session's end can still
    // be cancelled, not in the close after it (which on Windows comes once
    // the session has been let end, and ends the program whatever it is told).
    QFETCH(QString, answer);
    QFETCH(bool, cancelled);
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const QString name = QStringLiteral("name-being-typed-%1.ohmbrel").arg(cancelled ? u"cancel" : u"save");
    const QString path = savesFolder().filePath(name);
    setNextAnswer(QStringLiteral("ReportFileSaveDialog"), path);
    activate(report);
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(QFileInfo(path).size() > 0);
    m_saved << savedName(name);

    auto* view = report->findChild<QAbstractItemView*>(QStringLiteral("ReportEntries"));
    QVERIFY(view);
    activate(report);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClick(view, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = view->findChild<QLineEdit*>(QStringLiteral("ReportNameEdit"))) && editor->isVisible());
    editor->selectAll();
    typeText(editor, QStringLiteral("2F 会議室"));

    setNextAnswer(QStringLiteral("CloseWithReport"), answer);
    TestSessionEnd session(true);
    ui.window().commitSession(session);
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), 1);
    const QString question = said(QStringLiteral("CloseWithReport"));
    QVERIFY2(question.startsWith(QStringLiteral("計算書の名称の変更を保存していません。")), qPrintable(question));
    QCOMPARE(session.cancelled, cancelled);
    QVERIFY(ui.window().isVisible());
    QCOMPARE(ui.window().reportIfMade()->entries()[0].name, QStringLiteral("2F 会議室"));
    QCOMPARE(contents(path).contains(QStringLiteral("2F 会議室").toUtf8()), answer == QStringLiteral("保存"));

    // The close that follows: after キャンセル it asks again, after 保存 nothing is unsaved.
    cleanup();
    if (cancelled)
        setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存しない"));
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), cancelled ? 1 : 0);
}

OHM_REPORT_TEST_MAIN(ReportCloseTest)

#include "report_close_test.moc"
