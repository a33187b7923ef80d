// SPDX-License-Identifier: GPL-3.0-or-later
// What Ctrl+S, F12 and activating the report window do with a report file
// that is no longer the report's to replace as it stands: changed on disk by
// another program or another Ohmbrel since it was opened or saved, read-only,
// another user's, or gone with its folder. Each case through the window's
// keys, the file opened by Ctrl+O, each answer's outcome on disk.
#include "report/file_stamp.h"
#include "report/report.h"
#include "report/report_file.h"
#include "shell/calc_window.h"
#include "shell/open_report.h"
#include "shell/report_window.h"
#include "support/dialogs.h"
#include "support/window_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace ohm;
using namespace ohm::test;

namespace {

const QString kChanged = QStringLiteral("ReportFileChangedOnDisk");
const QString kFailed = QStringLiteral("ReportFileSaveFailed");
const QString kDialog = QStringLiteral("ReportFileSaveDialog");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray sample()
{
    return readAll(QFINDTESTDATA("data/report.ohmbrel"));
}

// Another program's edit of the file: its 作成者 (of the same length in
// bytes, so that only the bytes tell it), written a while after.
void editElsewhere(const QString& path)
{
    QByteArray bytes = readAll(path);
    QVERIFY(bytes.contains("設計 太郎"));
    writeAll(path, bytes.replace("設計 太郎", "設計 花子"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
}

// Opens the file by Ctrl+O in the report window.
ReportWindow* openByKeys(WindowDriver& ui, const QString& path)
{
    ReportWindow* report = ui.openReport();
    if (!report)
        return nullptr;
    setNextAnswer(QStringLiteral("ReportFileOpenDialog"), path);
    QTest::keyClick(report, Qt::Key_O, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return report->windowTitle().startsWith(QFileInfo(path).fileName()); }))
        return nullptr;
    return report;
}

// Types into the 件名 field after what it holds.
void typeProject(ReportWindow* report, const QString& text)
{
    auto* project = report->findChild<QLineEdit*>(QStringLiteral("ReportProject"));
    QTest::mouseClick(project, Qt::LeftButton, {}, project->rect().center());
    QTest::keyClick(project, Qt::Key_End);
    typeText(project, text);
}

// Ctrl+S in the window, which is active already: no activation comes with it.
void pressCtrlS(ReportWindow* report)
{
    QVERIFY(report->isActiveWindow());
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier);
}

// The calculator active, then the report window again, as a user comes
// back to it from another program.
void comeBack(WindowDriver& ui, ReportWindow* report)
{
    activate(&ui.window());
    activate(report);
    QTest::qWait(20); // the check runs after the activation
}

using Prepare = std::function<void(const QString& path)>;

} // namespace

Q_DECLARE_METATYPE(Prepare)

class ReportOverwriteTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        answerDialogs();
        WindowDriver::prepare();
        QVERIFY(m_folder.isValid());
    }
    void cleanup() { checkDialogsAnswered(); }

    void changedOnDiskThenCtrlS_data();
    void changedOnDiskThenCtrlS();
    void unchangedFilesSaveWithoutAsking_data();
    void unchangedFilesSaveWithoutAsking();
    void twoInstancesOnOneFile();
    void activationAsksOncePerChange();
    void activationShowsAFileMadeReadOnly();
    void filesNotTheUsersAreRefused_data();
    void filesNotTheUsersAreRefused();
    void failedCtrlSOffersSaveAs_data();
    void failedCtrlSOffersSaveAs();

private:
    QString freshFile(const QString& name)
    {
        const QString path = m_folder.filePath(name);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(path);
        writeAll(path, sample());
        return path;
    }
    QTemporaryDir m_folder;
};

void ReportOverwriteTest::changedOnDiskThenCtrlS_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("saveAs"); // the name given to the save dialog; none asked when empty
    QTest::addColumn<bool>("overwritten");
    QTest::addColumn<QString>("title");
    QTest::newRow("上書き保存 replaces the other change")
        << QStringLiteral("上書き保存") << QString() << true << QStringLiteral("changed.ohmbrel[*] — 計算書 — Ohmbrel");
    QTest::newRow("名前を付けて保存 leaves it to the other file")
        << QStringLiteral("名前を付けて保存…") << QStringLiteral("mine.ohmbrel") << false
        << QStringLiteral("mine.ohmbrel[*] — 計算書 — Ohmbrel");
    QTest::newRow("キャンセル saves nothing") << QStringLiteral("キャンセル") << QString() << false
                                              << QStringLiteral("changed.ohmbrel[*] — 計算書 — Ohmbrel");
}

void ReportOverwriteTest::changedOnDiskThenCtrlS()
{
    QFETCH(QString, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, overwritten);
    QFETCH(QString, title);
    const QString path = freshFile(QStringLiteral("changed.ohmbrel"));
    WindowDriver ui;
    ReportWindow* report = openByKeys(ui, path);
    QVERIFY(report);
    typeProject(report, QStringLiteral("・改"));
    editElsewhere(path);
    const QByteArray theirs = readAll(path);

    setNextAnswer(kChanged, answer);
    const QString mine = saveAs.isEmpty() ? QString() : m_folder.filePath(saveAs);
    if (!mine.isEmpty())
        setNextAnswer(kDialog, mine);
    pressCtrlS(report);
    QCOMPARE(timesAsked(kChanged), 1);
    Asked asked = lastAsked(kChanged);
    QCOMPARE(asked.buttons, (QStringList{QStringLiteral("上書き保存"), QStringLiteral("名前を付けて保存…"),
                                         QStringLiteral("キャンセル")}));
    QVERIFY2(asked.text.startsWith(QStringLiteral("計算書のファイルが、開いた後に別のプログラムで変更されています。")),
             qPrintable(asked.text));
    QVERIFY2(asked.text.remove(u'\n').contains(QDir::toNativeSeparators(path)), qPrintable(asked.text));
    if (!mine.isEmpty())
        QCOMPARE(lastAsked(kDialog).offered, path); // the dialog starts from the file
    const Report& shown = *ui.window().reportIfMade();
    QCOMPARE(readAll(path), overwritten ? reportFileBytes(shown) : theirs);
    if (!mine.isEmpty())
        QCOMPARE(readAll(mine), reportFileBytes(shown));
    QCOMPARE(report->windowTitle(), title);
    QCOMPARE(report->isWindowModified(), answer == QStringLiteral("キャンセル"));

    // Ctrl+S asks again only while the file is still not what the report last read or wrote.
    typeProject(report, QStringLiteral("2"));
    const bool asksAgain = answer == QStringLiteral("キャンセル");
    if (asksAgain)
        setNextAnswer(kChanged, QStringLiteral("キャンセル"));
    pressCtrlS(report);
    QCOMPARE(timesAsked(kChanged), asksAgain ? 2 : 1);
    QCOMPARE(report->isWindowModified(), asksAgain);
}

void ReportOverwriteTest::unchangedFilesSaveWithoutAsking_data()
{
    QTest::addColumn<Prepare>("meanwhile"); // what happens to the file between the two saves
    QTest::newRow("its own save") << Prepare([](const QString&) {});
    QTest::newRow("touched: a new time, the same bytes") << Prepare([](const QString& p) {
        QFile file(p);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
    });
    QTest::newRow("removed: nothing to lose") << Prepare([](const QString& p) { QVERIFY(QFile::remove(p)); });
}

void ReportOverwriteTest::unchangedFilesSaveWithoutAsking()
{
    QFETCH(Prepare, meanwhile);
    const QString path = freshFile(QStringLiteral("unchanged.ohmbrel"));
    WindowDriver ui;
    ReportWindow* report = openByKeys(ui, path);
    QVERIFY(report);
    typeProject(report, QStringLiteral("・改"));
    pressCtrlS(report);
    typeProject(report, QStringLiteral("2"));
    meanwhile(path);
    pressCtrlS(report);
    QCOMPARE(timesAsked(kChanged), 0);
    QVERIFY(!report->isWindowModified());
    QCOMPARE(readAll(path), reportFileBytes(*ui.window().reportIfMade()));
}

void ReportOverwriteTest::twoInstancesOnOneFile()
{
    const QString path = freshFile(QStringLiteral("shared.ohmbrel"));
    WindowDriver ui;
    ReportWindow* report = openByKeys(ui, path);
    QVERIFY(report);
    // Another Ohmbrel opens the same file and saves first.
    Report otherReport;
    OpenReport other(otherReport);
    QVERIFY(other.loadFile(path, nullptr));
    otherReport.rename(0, QStringLiteral("地下1階"));
    QVERIFY(other.saveFile(nullptr));
    const QByteArray theirs = readAll(path);

    typeProject(report, QStringLiteral("・改"));
    setNextAnswer(kChanged, QStringLiteral("キャンセル"));
    pressCtrlS(report);
    QCOMPARE(timesAsked(kChanged), 1);
    QCOMPARE(readAll(path), theirs);
    // Overwritten from here, the other one asks in turn, saying it saved it last.
    setNextAnswer(kChanged, QStringLiteral("上書き保存"));
    pressCtrlS(report);
    QCOMPARE(readAll(path), reportFileBytes(*ui.window().reportIfMade()));
    otherReport.rename(0, QStringLiteral("地下2階"));
    setNextAnswer(kChanged, QStringLiteral("キャンセル"));
    QVERIFY(!other.saveFile(nullptr));
    QCOMPARE(timesAsked(kChanged), 3);
    QVERIFY2(said(kChanged).contains(QStringLiteral("計算書のファイルが、保存した後に")), qPrintable(said(kChanged)));
    QCOMPARE(readAll(path), reportFileBytes(*ui.window().reportIfMade()));
}

void ReportOverwriteTest::activationAsksOncePerChange()
{
    const QString path = freshFile(QStringLiteral("activated.ohmbrel"));
    WindowDriver ui;
    ReportWindow* report = openByKeys(ui, path);
    QVERIFY(report);
    typeProject(report, QStringLiteral("・改"));
    comeBack(ui, report);
    QCOMPARE(timesAsked(kChanged), 0); // nothing changed yet

    editElsewhere(path);
    const QByteArray theirs = readAll(path);
    setNextAnswer(kChanged, QStringLiteral("キャンセル"));
    comeBack(ui, report);
    QTRY_COMPARE(timesAsked(kChanged), 1);
    QCOMPARE(readAll(path), theirs);
    // The same change is not asked about on every activation; Ctrl+S still asks.
    comeBack(ui, report);
    QCOMPARE(timesAsked(kChanged), 1);
    setNextAnswer(kChanged, QStringLiteral("キャンセル"));
    pressCtrlS(report);
    QCOMPARE(timesAsked(kChanged), 2);

    // Another change is asked about again, and 上書き保存 saves the report there.
    QByteArray again = readAll(path);
    writeAll(path, again.replace("設計 花子", "設計 次郎"));
    setNextAnswer(kChanged, QStringLiteral("上書き保存"));
    comeBack(ui, report);
    QTRY_COMPARE(timesAsked(kChanged), 3);
    QTRY_COMPARE(readAll(path), reportFileBytes(*ui.window().reportIfMade()));
    QVERIFY(!report->isWindowModified());
}

void ReportOverwriteTest::activationShowsAFileMadeReadOnly()
{
    const QString path = freshFile(QStringLiteral("made-read-only.ohmbrel"));
    WindowDriver ui;
    ReportWindow* report = openByKeys(ui, path);
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), QStringLiteral("made-read-only.ohmbrel[*] — 計算書 — Ohmbrel"));
    const QFileDevice::Permissions writable = QFileInfo(path).permissions();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    comeBack(ui, report);
    QTRY_COMPARE(report->windowTitle(), QStringLiteral("made-read-only.ohmbrel[*] (読み取り専用) — 計算書 — Ohmbrel"));
    QVERIFY(QFile::setPermissions(path, writable));
    comeBack(ui, report);
    QTRY_COMPARE(report->windowTitle(), QStringLiteral("made-read-only.ohmbrel[*] — 計算書 — Ohmbrel"));
    QCOMPARE(timesAsked(kChanged), 0); // the bytes are the same
}

void ReportOverwriteTest::filesNotTheUsersAreRefused_data()
{
    QTest::addColumn<bool>("anotherUsers"); // given to nobody, else made 0444
    QTest::addColumn<QString>("reason");
    QTest::newRow("0444, as root too") << false << QStringLiteral("読み取り専用です");
    QTest::newRow("another user's 0644") << true << QStringLiteral("別のユーザー");
}

void ReportOverwriteTest::filesNotTheUsersAreRefused()
{
    QFETCH(bool, anotherUsers);
    QFETCH(QString, reason);
    const QString path = freshFile(QStringLiteral("theirs.ohmbrel"));
    if (anotherUsers) {
#ifdef Q_OS_WIN
        QSKIP("a file's owner on Windows is a matter of its access list, which the save itself meets");
#else
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user (chown); run the suite as root to test this");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0); // nobody
#endif
    } else {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    const QByteArray before = readAll(path);
    const QFileInfo was(path);
    WindowDriver ui;
    ReportWindow* report = openByKeys(ui, path);
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), QStringLiteral("theirs.ohmbrel[*] (読み取り専用) — 計算書 — Ohmbrel"));
    typeProject(report, QStringLiteral("・改"));

    // F12 onto it: told, and the dialog comes back.
    setNextAnswer(kDialog, path);
    setNextAnswer(kFailed, QStringLiteral("OK"));
    setNextAnswer(kDialog, QString());
    QTest::keyClick(report, Qt::Key_F12);
    QCOMPARE(timesAsked(kDialog), 2);
    QVERIFY2(said(kFailed).contains(QStringLiteral("理由: ") + reason), qPrintable(said(kFailed)));

    // Ctrl+S: refused, saying why, with 名前を付けて保存 offered; its answer opens the dialog.
    const QString mine = m_folder.filePath(QStringLiteral("mine-instead.ohmbrel"));
    setNextAnswer(kFailed, QStringLiteral("名前を付けて保存…"));
    setNextAnswer(kDialog, mine);
    pressCtrlS(report);
    const Asked refused = lastAsked(kFailed);
    QVERIFY2(refused.text.contains(QStringLiteral("理由: ") + reason), qPrintable(refused.text));
    QCOMPARE(refused.buttons, (QStringList{QStringLiteral("名前を付けて保存…"), QStringLiteral("キャンセル")}));
    QCOMPARE(lastAsked(kDialog).offered, path);
    QCOMPARE(readAll(mine), reportFileBytes(*ui.window().reportIfMade()));
    QCOMPARE(report->windowTitle(), QStringLiteral("mine-instead.ohmbrel[*] — 計算書 — Ohmbrel"));
    QVERIFY(!report->isWindowModified());
    // The file itself as it was: its bytes, its mode, its owner.
    const QFileInfo now(path);
    QCOMPARE(readAll(path), before);
    QCOMPARE(now.permissions(), was.permissions());
    QCOMPARE(now.ownerId(), was.ownerId());
    QVERIFY(QFile::setPermissions(path, was.permissions() | QFileDevice::WriteOwner)); // for the folder's removal
}

void ReportOverwriteTest::failedCtrlSOffersSaveAs_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("名前を付けて保存 opens the dialog") << QStringLiteral("名前を付けて保存…") << true;
    QTest::newRow("キャンセル keeps the report unsaved") << QStringLiteral("キャンセル") << false;
}

void ReportOverwriteTest::failedCtrlSOffersSaveAs()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    // The file's folder gone since it was opened: the save cannot be written there.
    QDir folder(m_folder.filePath(QStringLiteral("gone")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(QStringLiteral("lost.ohmbrel"));
    writeAll(path, sample());
    WindowDriver ui;
    ReportWindow* report = openByKeys(ui, path);
    QVERIFY(report);
    typeProject(report, QStringLiteral("・改"));
    QVERIFY(folder.removeRecursively());

    const QString mine = m_folder.filePath(QStringLiteral("found.ohmbrel"));
    setNextAnswer(kFailed, answer);
    if (saved)
        setNextAnswer(kDialog, mine);
    pressCtrlS(report);
    const Asked failed = lastAsked(kFailed);
    QVERIFY2(failed.text.startsWith(QStringLiteral("計算書を保存できませんでした。")), qPrintable(failed.text));
    QVERIFY2(failed.text.contains(QStringLiteral("名前を付けて保存すると")), qPrintable(failed.text));
    QCOMPARE(failed.buttons, (QStringList{QStringLiteral("名前を付けて保存…"), QStringLiteral("キャンセル")}));
    QCOMPARE(timesAsked(kDialog), saved ? 1 : 0);
    QCOMPARE(QFileInfo::exists(mine), saved);
    QCOMPARE(report->isWindowModified(), !saved);
    if (saved)
        QCOMPARE(readAll(mine), reportFileBytes(*ui.window().reportIfMade()));
    QFile::remove(mine);
}

QTEST_MAIN(ReportOverwriteTest)
#include "report_overwrite_test.moc"
