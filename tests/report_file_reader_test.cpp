// SPDX-License-Identifier: GPL-3.0-or-later
// The report file's first stage alone: a version 1 file read into plain data,
// before any block computes from it, and that data written back as the same
// bytes. What the blocks make of the data is replay_test's; the refusals the
// user sees are report_file_test's.
#include "report/report_file_reader.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace ohm;

namespace {

QByteArray sampleBytes()
{
    QFile file(QFINDTESTDATA("data/report.ohmbrel"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReportFileReaderTest : public QObject {
    Q_OBJECT
private slots:
    void versionOneReadsIntoPlainData();
    void theDataWritesBackAsTheSameBytes();
    void aBlockThisProgramLacksIsStillData();
    void utf8IsJudgedAcrossThePiecesItIsCheckedIn_data();
    void utf8IsJudgedAcrossThePiecesItIsCheckedIn();
};

void ReportFileReaderTest::versionOneReadsIntoPlainData()
{
    QString reason;
    const std::optional<ReportFileData> data = readReportFileData(sampleBytes(), &reason);
    QVERIFY2(data, qPrintable(reason));
    QCOMPARE(data->head.project, QStringLiteral("第二倉庫"));
    QCOMPARE(data->head.designer, QStringLiteral("設計 太郎"));
    QCOMPARE(data->head.date, QStringLiteral("2025年4月1日"));

    QCOMPARE(data->items.size(), std::size_t(7));
    const ReportFileItem& heading = data->items[0];
    QCOMPARE(heading.kind, ReportFileItem::Kind::Heading);
    QCOMPARE(heading.text, QStringLiteral("1階"));
    QVERIFY(heading.figures.empty());

    const ReportFileItem& room = data->items[1];
    QCOMPARE(room.kind, ReportFileItem::Kind::Calculation);
    QCOMPARE(room.text, QStringLiteral("1F 事務室"));
    QCOMPARE(room.block, std::string("room illumination"));
    QCOMPARE(room.page, QStringLiteral("照度計算"));
    QCOMPARE(room.time, QDateTime(QDate(2025, 4, 1), QTime(10, 0), QTimeZone(9 * 3600)));
    QCOMPARE(room.time.offsetFromUtc(), 9 * 3600);
    // Inputs by the file's names, as the file holds them (a JSON object's keys in order).
    QCOMPARE(room.inputs.texts.size(), std::size_t(8));
    QCOMPARE(room.inputs.texts.front(), (NamedInputs::Pair{"depth", "4.5"}));
    QVERIFY(room.inputs.choices.empty());
    // The stored figures as they are, none computed: the room index's row.
    QCOMPARE(room.figures.size(), std::size_t(15));
    QVERIFY(room.figures[5] == (StoredFigure{"部屋指数", "0.98", "", "0.984848484848485"}));
    QVERIFY(room.figures[0] == (StoredFigure{"部屋指数", "", "", ""}));

    const ReportFileItem& drop = data->items[2];
    QCOMPARE(drop.block, std::string("voltage drop"));
    QCOMPARE(drop.text, QString());
    const std::vector<NamedInputs::Pair> texts{
        {"allowed_drop", "4"}, {"current", "150"}, {"length", "100"}, {"size", "60"}};
    QVERIFY(drop.inputs.texts == texts);
    QVERIFY(drop.inputs.choices == (std::vector<NamedInputs::Pair>{{"wiring_system", "single_phase_three_wire"}}));
    const ReportFileItem& cable = data->items[4];
    QVERIFY(cable.inputs.choices == (std::vector<NamedInputs::Pair>{{"cable_type", ""}}));
}

void ReportFileReaderTest::theDataWritesBackAsTheSameBytes()
{
    const QByteArray bytes = sampleBytes();
    QString reason;
    const std::optional<ReportFileData> data = readReportFileData(bytes, &reason);
    QVERIFY2(data, qPrintable(reason));
    QCOMPARE(reportFileDataBytes(*data), bytes);
}

void ReportFileReaderTest::aBlockThisProgramLacksIsStillData()
{
    // The reader knows no blocks: names it cannot place are the next stage's to refuse.
    QByteArray bytes = sampleBytes();
    bytes.replace("\"block\":\"motor mains\"", "\"block\":\"solar panel\"");
    bytes.replace("\"total_motor_output\"", "\"Text19\"");
    QString reason;
    const std::optional<ReportFileData> data = readReportFileData(bytes, &reason);
    QVERIFY2(data, qPrintable(reason));
    QCOMPARE(data->items[3].block, std::string("solar panel"));
    QVERIFY(data->items[3].inputs.texts == (std::vector<NamedInputs::Pair>{{"Text19", "15.7"}}));
}

void ReportFileReaderTest::utf8IsJudgedAcrossThePiecesItIsCheckedIn_data()
{
    QTest::addColumn<qsizetype>("at");    // where 件名's first character starts
    QTest::addColumn<QByteArray>("name"); // 件名's bytes
    QTest::addColumn<bool>("read");
    // The check goes 64 KiB at a time: characters of 2 to 4 bytes across
    // the first boundary, whole or broken, and broken bytes well past it.
    const QByteArray kanji = "\xe4\xbb\xb6";          // 件
    const QByteArray bmpAndMore = "\xf0\x9f\x94\x8c"; // U+1F50C, four bytes
    constexpr qsizetype kBoundary = 64 * 1024;
    for (qsizetype before = 1; before <= 3; ++before)
        QTest::addRow("件 across the boundary, %d byte(s) before it", int(before))
            << kBoundary - before << kanji + kanji << true;
    for (qsizetype before = 1; before <= 3; ++before)
        QTest::addRow("four bytes across the boundary, %d before it", int(before))
            << kBoundary - before << bmpAndMore << true;
    QTest::newRow("ü across it") << kBoundary - 1 << QByteArray("\xc3\xbc") << true;
    QTest::newRow("件 cut short at the boundary") << kBoundary - 2 << QByteArray("\xe4\xbb") << false;
    QTest::newRow("a stray continuation byte past it") << kBoundary + 10
                                                       << QByteArray("a\x80"
                                                                     "b")
                                                       << false;
    QTest::newRow("four continuation bytes across it") << kBoundary - 2 << QByteArray("\x80\x80\x80\x80") << false;
    QTest::newRow("an overlong slash past it") << kBoundary + 100 << QByteArray("\xc0\xaf") << false;
    QTest::newRow("a surrogate far past it") << 3 * kBoundary + 7 << QByteArray("\xed\xa0\x80") << false;
}

void ReportFileReaderTest::utf8IsJudgedAcrossThePiecesItIsCheckedIn()
{
    QFETCH(qsizetype, at);
    QFETCH(QByteArray, name);
    QFETCH(bool, read);
    const QByteArray json = "{\"format\":\"ohmbrel-report\",\"head\":{\"date\":\"\",\"designer\":\"\",\"project\":\""
                            + name + "\"},\"items\":[],\"version\":1}";
    const qsizetype nameAt = json.indexOf(name);
    // JSON lets the document stand after any amount of white space.
    const QByteArray bytes = QByteArray(at - nameAt, ' ') + json;
    QCOMPARE(bytes.mid(at, name.size()), name);
    QString reason;
    const std::optional<ReportFileData> data = readReportFileData(bytes, &reason);
    QCOMPARE(bool(data), read);
    if (read)
        QCOMPARE(data->head.project, QString::fromUtf8(name));
    else
        QCOMPARE(reason, QStringLiteral("UTF-8 の文字として読めないバイトがあります"));
}

QTEST_MAIN(ReportFileReaderTest)
#include "report_file_reader_test.moc"
