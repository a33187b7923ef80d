// SPDX-License-Identifier: GPL-3.0-or-later
// Without a display: the lighting sheet's check of 平均照度 against 設計照度
// once lamps are given, its figure never written on the far side of the
// design value, and which result fields a press marks, read from the marks of
// each block's sheet: a verdict of 超過 or 不足 on the figure it stands under,
// an input off its table on every figure after it.
#include "support/recording_fields.h"

#include "blocks/apartment_feeder_block.h"
#include "blocks/field_tip.h"
#include "blocks/field_verdicts.h"
#include "blocks/motor_mains_block.h"
#include "blocks/room_illumination_block.h"
#include "blocks/voltage_drop_block.h"

#include <QTest>

#include <variant>

using namespace ohm;
using ohm::test::RecordingFields;

Q_DECLARE_METATYPE(const Block*)

namespace {

// "Text1=6" into the fields; every other field reads as 1.
RecordingFields fieldsOf(const QStringList& typed, const QStringList& checked = {})
{
    RecordingFields f;
    for (const QString& step : typed)
        f.texts[step.section(u'=', 0, 0).toStdString()] = step.section(u'=', 1).toStdString();
    for (const QString& radio : checked)
        f.checked.insert(radio.toStdString());
    return f;
}

// The notes of a sheet, each as "mark|text".
QStringList notesOf(const Sheet& sheet)
{
    QStringList out;
    for (const SheetEntry& e : sheet.entries())
        if (const auto* note = std::get_if<SheetNote>(&e))
            out << QString::number(static_cast<int>(note->mark)) + u'|' + QString::fromStdString(note->text);
    return out;
}

QString noteOf(NoteMark mark, const char* text)
{
    return QString::number(static_cast<int>(mark)) + u'|' + QString::fromUtf8(text);
}

} // namespace

class FieldVerdictsTest : public QObject {
    Q_OBJECT
private slots:
    void illuminanceAgainstTheDesignValue_data();
    void illuminanceAgainstTheDesignValue();
    void marksFallOnTheFiguresJudged_data();
    void marksFallOnTheFiguresJudged();
    void tooltipSaysTheVerdictUnderTheValue();
};

void FieldVerdictsTest::illuminanceAgainstTheDesignValue_data()
{
    // A room of 1 m × 1 m with one lamp, U = M = 1: the average is the flux.
    QTest::addColumn<QString>("flux");
    QTest::addColumn<QString>("lamps");
    QTest::addColumn<QString>("line"); // the average's line as the sheet writes it
    QTest::addColumn<QString>("note"); // "mark|text" of the note under it; empty: none
    const QString noNote;
    // clang-format off
    QTest::newRow("short") << "182" << "1" << "平均照度E = (F×N×U×M)/(X×Y) = (182×1×1×1)/(1×1) = 182 lx"
        << noteOf(NoteMark::Short, "E = 182 lx は設計照度 200 lx に不足");
    QTest::newRow("the design value itself is met") << "200" << "1" << "平均照度E = (F×N×U×M)/(X×Y) = (200×1×1×1)/(1×1) = 200 lx"
        << noteOf(NoteMark::Met, "E = 200 lx は設計照度 200 lx 以上");
    // 199.5 rounds to 200, which would read as met: it keeps its decimal.
    QTest::newRow("just short keeps the decimal that shows it") << "199.5" << "1"
        << "平均照度E = (F×N×U×M)/(X×Y) = (199.5×1×1×1)/(1×1) = 199.5 lx"
        << noteOf(NoteMark::Short, "E = 199.5 lx は設計照度 200 lx に不足");
    QTest::newRow("just short by more rounds as ever") << "199.4" << "1"
        << "平均照度E = (F×N×U×M)/(X×Y) = (199.4×1×1×1)/(1×1) = 199.4 ≒ 199 lx"
        << noteOf(NoteMark::Short, "E = 199 lx は設計照度 200 lx に不足");
    QTest::newRow("above rounds down to the design value, still met") << "200.4" << "1"
        << "平均照度E = (F×N×U×M)/(X×Y) = (200.4×1×1×1)/(1×1) = 200.4 ≒ 200 lx"
        << noteOf(NoteMark::Met, "E = 200 lx は設計照度 200 lx 以上");
    QTest::newRow("no lamps given: nothing judged") << "182" << "0"
        << "平均照度E = (F×N×U×M)/(X×Y) = (182×0×1×1)/(1×1) = 0 lx" << noNote;
    QTest::newRow("a negative count is no lamps") << "182" << "-2"
        << "平均照度E = (F×N×U×M)/(X×Y) = (182×(-2)×1×1)/(1×1) = -364 lx" << noNote;
    // clang-format on
}

void FieldVerdictsTest::illuminanceAgainstTheDesignValue()
{
    QFETCH(QString, flux);
    QFETCH(QString, lamps);
    QFETCH(QString, line);
    QFETCH(QString, note);
    const RecordingFields f = fieldsOf({"Text6=200", "Text7=" + flux, "Text10=" + lamps});
    Sheet sheet;
    roomIlluminationBlock.sheet(roomIlluminationBlock, f, sheet);
    const std::vector<SheetRow> rows = sheetRows(sheet);
    const auto average = std::find_if(rows.begin(), rows.end(),
                                      [](const SheetRow& r) { return r.caption == "平均照度E"; });
    QVERIFY(average != rows.end());
    QCOMPARE(QString::fromStdString(rowLine(*average)), line);
    // The note stands right under the average; with no lamps, the next result does.
    const auto next = average + 1;
    QVERIFY(next != rows.end());
    const bool judged = !note.isEmpty();
    QCOMPARE(next->kind == SheetRow::Kind::Note, judged);
    QStringList judgements;
    for (const QString& n : notesOf(sheet))
        if (n.contains(QStringLiteral("設計照度")))
            judgements << n;
    QCOMPARE(judgements, judged ? QStringList{note} : QStringList{});
    QCOMPARE(sheet.holds(NoteMark::Short), note.startsWith(QString::number(static_cast<int>(NoteMark::Short))));

    // Only a shortfall marks the average on the page, with the exact figure.
    const std::vector<FieldVerdict> verdicts = fieldVerdicts(roomIlluminationBlock, f);
    if (sheet.holds(NoteMark::Short)) {
        QCOMPARE(verdicts.size(), std::size_t(1));
        QCOMPARE(verdicts[0].field, std::string("Text11"));
        QCOMPARE(verdicts[0].marks, std::vector<NoteMark>{NoteMark::Short});
        QCOMPARE(QString::fromStdString(verdicts[0].reasons.at(0)), "E = " + flux + " lx は設計照度 200 lx に不足");
    } else {
        QVERIFY(verdicts.empty());
    }
}

void FieldVerdictsTest::marksFallOnTheFiguresJudged_data()
{
    QTest::addColumn<const Block*>("block");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("marked"); // "field: reason / reason", in the sheet's order
    // clang-format off
    // 17.8×100×150/(1000×60) = 4.45 V: over the allowed 4 V and over 4 % of 100 V.
    QTest::newRow("drop over the allowed drop and the guideline")
        << &voltageDropBlock << QStringList{"Text13=150", "Text14=100", "Text15=60", "Text18=4"} << QStringList{"Option1"}
        << QStringList{"Text16: e = 4.45 V は許容値 4 V を超過 / 4.45 % — 120 m 以下の目安 5 %（構内変圧器）以内、"
                       "4 %（低圧受電）超過（目安との照合のみ）"};
    // An allowed 0.1 V asks 2670 sq, past the largest standard size.
    QTest::newRow("required size past the largest standard size")
        << &voltageDropBlock << QStringList{"Text13=150", "Text14=100", "Text15=60", "Text18=0.1"} << QStringList{"Option1"}
        << QStringList{"Text16: e = 4.45 V は許容値 0.1 V を超過 / 4.45 % — 120 m 以下の目安 5 %（構内変圧器）以内、"
                       "4 %（低圧受電）超過（目安との照合のみ）",
                       "Text17: 標準サイズの最大 325 sq を超えます"};
    QTest::newRow("drop within every limit")
        << &voltageDropBlock << QStringList{"Text13=50", "Text14=100", "Text15=60", "Text18=4"} << QStringList{"Option1"}
        << QStringList{};
    // 31 dwellings: the total, the switch and the feeder after it are no design values.
    QTest::newRow("dwellings off their table")
        << &apartmentFeederBlock << QStringList{"Text24=6", "Text25=31"} << QStringList{}
        << QStringList{"Text26: 戸数 31 は表にないため、設計値ではありません",
                       "Text27: 戸数 31 は表にないため、設計値ではありません",
                       "Text28: 戸数 31 は表にないため、設計値ではありません"};
    QTest::newRow("dwellings on their table") << &apartmentFeederBlock << QStringList{"Text24=6", "Text25=10"}
                                              << QStringList{} << QStringList{};
    QTest::newRow("motor load off its table")
        << &motorMainsBlock << QStringList{"Text19=1000"} << QStringList{}
        << QStringList{"Text20: 電動機容量の総和 1000 KW は表にないため、設計値ではありません",
                       "Text21: 電動機容量の総和 1000 KW は表にないため、設計値ではありません"};
    // clang-format on
}

void FieldVerdictsTest::marksFallOnTheFiguresJudged()
{
    QFETCH(const Block*, block);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, marked);
    QStringList got;
    for (const FieldVerdict& v : fieldVerdicts(*block, fieldsOf(typed, checked))) {
        QStringList reasons;
        for (const std::string& r : v.reasons)
            reasons << QString::fromStdString(r);
        QCOMPARE(v.marks.size(), v.reasons.size());
        got << QString::fromStdString(v.field) + QStringLiteral(": ") + reasons.join(QStringLiteral(" / "));
    }
    QCOMPARE(got, marked);
}

void FieldVerdictsTest::tooltipSaysTheVerdictUnderTheValue()
{
    // The value whole, then why it is marked, then the rule as before.
    RecordingFields f = fieldsOf({"Text13=150", "Text14=100", "Text15=60", "Text18=4", "Text16=4.45"}, {"Option1"});
    const FieldNote& note = voltageDropBlock.notes[0];
    QCOMPARE(std::string(note.field), std::string("Text16"));
    const std::string plain = fieldTip(voltageDropBlock, f, note);
    const std::string marked = fieldTip(voltageDropBlock, f, note, "e = 4.45 V は許容値 4 V を超過");
    const std::string value = "電圧降下 e = 4.45 V\n";
    QVERIFY(plain.starts_with(value));
    QCOMPARE(marked, value + "e = 4.45 V は許容値 4 V を超過\n" + plain.substr(value.size()));
}

QTEST_APPLESS_MAIN(FieldVerdictsTest)
#include "field_verdicts_test.moc"
