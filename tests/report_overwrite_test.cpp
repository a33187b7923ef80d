// SPDX-License-Identifier: GPL-3.0-or-later
// What Ctrl+S and F12 do with a report file that is not the report's to
// replace as it stands: read-only, another user's, or gone with its folder.
// Each case through the window's keys, the file opened by Ctrl+O, each
// answer's outcome on disk.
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

} // namespace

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
