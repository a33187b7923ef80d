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

QTEST_MAIN(ReportFileReaderTest)
#include "report_file_reader_test.moc"
