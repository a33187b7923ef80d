// SPDX-License-Identifier: GPL-3.0-or-later
// The name every save dialog of the report offers: the report's file's,
// else its 件名 made a name both Windows and POSIX take, else the dated
// default. Each row is one 件名 (or file) and the name it gives.
#include "report/offered_name.h"

#include <QTest>

using namespace ohm;

namespace {

const QDate kToday(2025, 4, 1);

} // namespace

class OfferedNameTest : public QObject {
    Q_OBJECT
private slots:
    void offeredNames_data();
    void offeredNames();
    void longNamesAreCutBetweenCharacters_data();
    void longNamesAreCutBetweenCharacters();
};

void OfferedNameTest::offeredNames_data()
{
    QTest::addColumn<QString>("file"); // the report's file, or empty
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("offered");
    // clang-format off
    QTest::newRow("the report's file, with the format's suffix")
        << "/home/u/工事/第二倉庫.ohmbrel" << "別の件名" << "pdf" << "第二倉庫.pdf";
    QTest::newRow("a file's name with dots keeps all but its suffix")
        << "/home/u/B棟.v2.ohmbrel" << "" << "html" << "B棟.v2.html";
    QTest::newRow("the 件名 when there is no file")
        << "" << "第二倉庫" << "ohmbrel" << "第二倉庫.ohmbrel";
    QTest::newRow("the dated default when there is neither")
        << "" << "" << "pdf" << "計算書_20250401.pdf";
    QTest::newRow("every character Windows refuses is dropped")
        << "" << "B棟/1F\\2F:電灯*?\"<動力>|" << "pdf" << "B棟1F2F電灯動力.pdf";
    QTest::newRow("control characters go, tabs become one space")
        << "" << "件名\t第2版\x1b" << "txt" << "件名 第2版.txt";
    QTest::newRow("trailing dots and blanks go (Windows drops them)")
        << "" << "見積案. . ." << "pdf" << "見積案.pdf";
    QTest::newRow("leading dots go (they hide the file)")
        << "" << "..hidden" << "pdf" << "hidden.pdf";
    QTest::newRow("only dots and blanks leave the default")
        << "" << " . .. " << "pdf" << "計算書_20250401.pdf";
    QTest::newRow("only refused characters leave the default")
        << "" << "/:*?" << "pdf" << "計算書_20250401.pdf";
    QTest::newRow("a device name of Windows is marked")
        << "" << "CON" << "pdf" << "CON_.pdf";
    QTest::newRow("in any case, with a dot after it")
        << "" << "nul.old" << "txt" << "nul_.old.txt";
    QTest::newRow("COM and LPT ports")
        << "" << "lpt9" << "pdf" << "lpt9_.pdf";
    QTest::newRow("a name that only starts like a device is kept")
        << "" << "CONSOLE" << "pdf" << "CONSOLE.pdf";
    QTest::newRow("COM0 is no device")
        << "" << "COM0" << "pdf" << "COM0.pdf";
    // clang-format on
}

void OfferedNameTest::offeredNames()
{
    QFETCH(QString, file);
    QFETCH(QString, project);
    QFETCH(QString, suffix);
    QFETCH(QString, offered);
    QCOMPARE(offeredFileName(file, project, suffix, kToday), offered);
}

void OfferedNameTest::longNamesAreCutBetweenCharacters_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("base");            // the base name offered
    const QString kanji(200, QChar(u'棟'));       // 3 bytes each
    const QString ascii(200, QChar(u'a'));        // 1 byte each
    const QString emoji = QString::fromUtf8("🏢"); // 4 bytes, a surrogate pair
    QTest::newRow("Japanese: 50 characters of 3 bytes") << kanji << kanji.left(50);
    QTest::newRow("ASCII: 150 characters") << ascii << ascii.left(150);
    QTest::newRow("a pair is never split") << ascii.left(148) + emoji << ascii.left(148);
    QTest::newRow("a pair that fits is kept") << ascii.left(146) + emoji + "b" << ascii.left(146) + emoji;
    QTest::newRow("a cut on a blank is trimmed") << ascii.left(149) + " 棟" << ascii.left(149);
    QTest::newRow("a cut after a dot is trimmed") << ascii.left(149) + ".棟" << ascii.left(149);
}

void OfferedNameTest::longNamesAreCutBetweenCharacters()
{
    QFETCH(QString, project);
    QFETCH(QString, base);
    const QString name = safeFileBaseName(project);
    QCOMPARE(name, base);
    QVERIFY(name.toUtf8().size() <= kOfferedNameBytes);
    QCOMPARE(offeredFileName({}, project, QStringLiteral("pdf"), kToday), base + ".pdf");
}

QTEST_APPLESS_MAIN(OfferedNameTest)
#include "offered_name_test.moc"
