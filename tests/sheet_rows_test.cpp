// SPDX-License-Identifier: GPL-3.0-or-later
// The one row writer: a sheet of each kind of row, read into rows in either
// figure mode, written as text lines and as HTML table rows.
#include "blocks/sheet.h"

#include <QTest>

using namespace ohm;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Each known kind adds exactly one row, so its text and HTML can be compared whole. A kind that
// matches no branch returns an empty sheet, which the row count check in eachKind then rejects.
Sheet sheetOf(const QString& kind)
{
    Sheet sheet;
    if (kind == QStringLiteral("heading"))
        sheet.add(SheetHeading{"部屋指数"});
    else if (kind == QStringLiteral("input"))
        sheet.add(SheetInput{.caption = "電流 I", .value = "150", .unit = "A"});
    else if (kind == QStringLiteral("result"))
        sheet.add(SheetResult{.caption = "面積 A",
                              .formula = "X×Y",
                              .substituted = "7.2×4.5",
                              .value = "32.4",
                              .unit = "m²",
                              .rounding = Rounding::Area});
    else if (kind == QStringLiteral("lookup"))
        sheet.add(SheetLookup{.caption = "ﾒｲﾝSW", .value = "225", .unit = "A", .rule = "I < 225 A → 225 A"});
    else if (kind == QStringLiteral("note"))
        sheet.add(SheetNote{.text = "e = 4.45 V > 4 V", .exact = "e = 4.4512 V > 4 V"});
    return sheet;
}

} // namespace

class SheetRowsTest : public QObject {
    Q_OBJECT
private slots:
    void eachKind_data();
    void eachKind();
    void headingsAreSetApart();
};

void SheetRowsTest::eachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("heading") << "heading" << false << "部屋指数\n"
                             << "<tr><th colspan=\"5\">部屋指数</th></tr>";
    QTest::newRow("input") << "input" << false << "  電流 I = 150 A\n"
                           << "<tr><td>電流 I</td><td></td><td></td><td>150</td><td>A</td></tr>";
    // The same result is listed twice because only its value depends on the figure mode: 32.4 with
    // Rounding::Area becomes 32.40 when rounded and stays 32.4 when exact. The substituted 7.2×4.5
    // is written alike in both.
    QTest::newRow("result, rounded") << "result" << false << "  面積 A = X×Y = 7.2×4.5 = 32.40 m²\n"
                                     << "<tr><td>面積 A</td><td>X×Y</td><td>7.2×4.5</td><td>32.40</td><td>m²</td></tr>";
    QTest::newRow("result, exact") << "result" << true << "  面積 A = X×Y = 7.2×4.5 = 32.4 m²\n"
                                   << "<tr><td>面積 A</td><td>X×Y</td><td>7.2×4.5</td><td>32.4</td><td>m²</td></tr>";
    // The formula column of a figure from a table says 表, in the HTML as in the window.
    QTest::newRow("lookup") << "lookup" << false << "  ﾒｲﾝSW = 225 A（I < 225 A → 225 A）\n"
                            << "<tr><td>ﾒｲﾝSW</td><td>表</td><td>I &lt; 225 A → 225 A</td><td>225</td><td>A</td></tr>";
    // A note carries two ready-made texts instead of a number to round, so the mode picks between
    // 4.45 V and 4.4512 V. The greater-than sign stays plain in the text and is escaped in the
    // HTML.
    QTest::newRow("note, rounded") << "note" << false << "    → e = 4.45 V > 4 V\n"
                                   << "<tr><td></td><td colspan=\"4\">e = 4.45 V &gt; 4 V</td></tr>";
    QTest::newRow("note, exact") << "note" << true << "    → e = 4.4512 V > 4 V\n"
                                 << "<tr><td></td><td colspan=\"4\">e = 4.4512 V &gt; 4 V</td></tr>";
}

void SheetRowsTest::eachKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, exact);
    QFETCH(QString, text);
    QFETCH(QString, html);
    const Sheet sheet = sheetOf(kind);
    const Figures figures = exact ? Figures::Exact : Figures::Rounded;
    const std::vector<SheetRow> rows = sheetRows(sheet, figures);
    // Checked first, so a kind misspelt in the data table fails here on a count of zero and not as
    // a confusing text difference.
    QCOMPARE(rows.size(), std::size_t{1});
    QCOMPARE(q(rowsText(rows)), text);
    QCOMPARE(q(rowsHtml(rows)), html);
    // The clipboard's sheet writes the same rows.
    QCOMPARE(q(sheet.textRows(figures)), text);
    QCOMPARE(q(sheet.htmlRows(figures)), html);
}

void SheetRowsTest::headingsAreSetApart()
{
    // A blank line before every heading but the first; one document around the rows.
    Sheet sheet = sheetOf(QStringLiteral("heading"));
    sheet.add(SheetInput{.caption = "間口 X", .value = "7.2", .unit = "m"});
    sheet.add(SheetHeading{"照度の計算"});
    // The first heading opens the text with no blank line. The second adds an empty line after the
    // input's own line end, hence the two line breaks before 照度の計算.
    QCOMPARE(q(rowsText(sheetRows(sheet))), QStringLiteral("部屋指数\n  間口 X = 7.2 m\n\n照度の計算\n"));
    const QString html = q(sheet.html());
    QVERIFY(html.startsWith(QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body><table border=\"1\">")));
    QVERIFY(html.endsWith(QStringLiteral("<tr><th colspan=\"5\">照度の計算</th></tr></table></body></html>")));
    // The search leaves the tag open so that a table with any attributes is counted: a second
    // heading must not begin a table of its own.
    QCOMPARE(html.count(QStringLiteral("<table")), 1);
}

// These tests use no window or clipboard, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(SheetRowsTest)
#include "sheet_rows_test.moc"
