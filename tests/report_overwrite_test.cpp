// SPDX-License-Identifier: GPL-3.0-or-later
// What Ctrl+S does with a report file that cannot be replaced as it stands:
// gone with its folder. Each case through the window's keys, the file opened
// by Ctrl+O, each answer's outcome on disk.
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
