// SPDX-License-Identifier: GPL-3.0-or-later
// A failed check cannot be missed, through real typing and clicks: the
// figure it fails is red on the page, inside a red frame, its tooltip saying
// why under its value, and nothing of the page moves; the entry's title says
// 超過, 表外 or 不足 after a dash, in red in the window and on paper, and in
// words in the copy and the PDF's text; F8 stops at a shortfall.
#include "support/dialogs.h"
#include "support/pdf_text.h"
#include "support/report_list.h"
#include "support/window_driver.h"

#include "report/entry_marks.h"
#include "report/report.h"
#include "report/report_document.h"
#include "report/report_model.h"
#include "shell/field_edit.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeView>

using namespace ohm;
using ohm::test::WindowDriver;

namespace {

// Whether any pixel of the field as drawn is the red of a verdict.
bool showsRed(QWidget* field)
{
    const QImage image = field->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == verdictInk())
                return true;
    return false;
}

// The tooltip the field shows when the pointer rests on it, one line an element.
QStringList shownTip(QWidget* field)
{
    QHelpEvent hover(QEvent::ToolTip, field->rect().center(), field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &hover);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip.split(u'\n');
}

// The field's text colour as the style paints it.
QColor textColour(QWidget* field)
{
    return field->palette().color(QPalette::Active, QPalette::Text);
}

// Every text field of the window by name, with its place and size.
std::map<QString, QRect> fieldGeometry(WindowDriver& ui)
{
    std::map<QString, QRect> out;
    for (const FieldEdit* field : ui.window().findChildren<FieldEdit*>())
        out[field->objectName()] = field->geometry();
    return out;
}

// The marked field's state, in words for a failure message.
void checkMarked(WindowDriver& ui, const QString& name, const QString& reason)
{
    auto* field = ui.find<FieldEdit>(name);
    QVERIFY2(textColour(field) == verdictInk(), qPrintable(name));
    QVERIFY2(showsRed(field), qPrintable(name));
    QCOMPARE(field->verdict().split(u'\n').value(0), reason);
    QCOMPARE(field->accessibleDescription().split(u'\n').value(0), reason);
    // Under the value whole, the reason.
    const QStringList tip = shownTip(field);
    QVERIFY2(tip.size() > 1, qPrintable(tip.join(u'\n')));
    QCOMPARE(tip[1], reason);
}

void checkClean(WindowDriver& ui, const QString& name)
{
    auto* field = ui.find<FieldEdit>(name);
    QVERIFY2(textColour(field) != verdictInk(), qPrintable(name));
    QVERIFY2(!showsRed(field), qPrintable(name));
    QVERIFY2(field->verdict().isEmpty(), qPrintable(name + u' ' + field->verdict()));
    QVERIFY(field->accessibleDescription().isEmpty());
    for (const QString& line : shownTip(field))
        for (const char* word : {"を超過", "設計値ではありません", "に不足", "を超えます"})
            QVERIFY2(!line.contains(QString::fromUtf8(word)), qPrintable(name + u' ' + line));
}

} // namespace

class VerdictMarksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        WindowDriver::prepare();
        QApplication::setQuitOnLastWindowClosed(false);
        test::answerDialogs();
    }
    void cleanup() { test::checkDialogsAnswered(); }

    void pageMarksTheFiguresThatFail_data();
    void pageMarksTheFiguresThatFail();
    void markGoesWithItsFigure();
    void titlesSayTheVerdict_data();
    void titlesSayTheVerdict();
    void nextMarkStopsAtAShortfall();
};

void VerdictMarksTest::pageMarksTheFiguresThatFail_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("steps");  // WindowDriver::run, ending with the press
    QTest::addColumn<QStringList>("marked"); // the result fields marked, all for `reason`
    QTest::addColumn<QString>("reason");     // the first line their tooltips give after the value
    QTest::addColumn<QStringList>("clean");  // result fields of the same page left unmarked
    // clang-format off
    // 17.8×100×49/(1000×30) = 2.9073… V against an allowed 2 V.
    QTest::newRow("超過: drop over the allowed drop")
        << 1 << QStringList{"Text13=49", "Text15=30", "Text18=2", "Command2"} << QStringList{"Text16"}
        << "e = 2.90733333333333 V は許容値 2 V を超過" << QStringList{"Text17"};
    // An allowed 0.1 V asks 2670 sq.
    QTest::newRow("超過: required size past the largest standard size")
        << 1 << QStringList{"Text18=0.1", "Command2"} << QStringList{"Text17"}
        << "標準サイズの最大 325 sq を超えます" << QStringList{};
    QTest::newRow("within: drop and size unmarked")
        << 1 << QStringList{"Text13=50", "Command2"} << QStringList{} << "" << QStringList{"Text16", "Text17"};
    QTest::newRow("表外: 31 dwellings")
        << 3 << QStringList{"Text25=31", "Command5"} << QStringList{"Text26", "Text27", "Text28"}
        << "戸数 31 は表にないため、設計値ではありません" << QStringList{"Text30", "Text40", "Text41"};
    QTest::newRow("表外: a cable size off its table")
        << 2 << QStringList{"Option5", "Text22=7", "Command4"} << QStringList{"Text23"}
        << "ｻｲｽﾞ 7 sq は表にないため、設計値ではありません" << QStringList{"Text20", "Text21"};
    // (3000×12×0.4×0.7)/(6×4) = 420 lx against 500 lx.
    QTest::newRow("不足: 12 lamps short of 500 lx")
        << 0 << QStringList{"Text1=6", "Text2=4", "Text10=12", "Command1"} << QStringList{"Text11"}
        << "E = 420 lx は設計照度 500 lx に不足" << QStringList{"Text4", "Text5", "Text12"};
    QTest::newRow("met: 15 lamps give 525 lx")
        << 0 << QStringList{"Text1=6", "Text2=4", "Text10=15", "Command1"} << QStringList{} << ""
        << QStringList{"Text4", "Text5", "Text11", "Text12"};
    QTest::newRow("no lamps: nothing judged")
        << 0 << QStringList{"Text1=6", "Text2=4", "Command1"} << QStringList{} << ""
        << QStringList{"Text4", "Text5", "Text11", "Text12"};
    // clang-format on
}

void VerdictMarksTest::pageMarksTheFiguresThatFail()
{
    QFETCH(int, page);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, marked);
    QFETCH(QString, reason);
    QFETCH(QStringList, clean);
    WindowDriver ui;
    ui.openPage(page);
    const std::map<QString, QRect> before = fieldGeometry(ui);
    ui.run(steps);
    for (const QString& name : marked)
        checkMarked(ui, name, reason);
    for (const QString& name : clean)
        checkClean(ui, name);
    // Nothing moved nor changed size.
    QVERIFY(fieldGeometry(ui) == before);
}

void VerdictMarksTest::markGoesWithItsFigure()
{
    WindowDriver ui;
    ui.openPage(1);
    const QString over = QStringLiteral("e = 4.45 V は許容値 4 V を超過");
    ui.click(QStringLiteral("Command2"));
    checkMarked(ui, QStringLiteral("Text16"), over);
    // A new current resets the drop to 0: that 0 was judged by no press.
    ui.type(QStringLiteral("Text13"), QStringLiteral("50"));
    QCOMPARE(ui.text(QStringLiteral("Text16")), QStringLiteral("0"));
    checkClean(ui, QStringLiteral("Text16"));
    ui.click(QStringLiteral("Command2"));
    checkClean(ui, QStringLiteral("Text16"));
    ui.type(QStringLiteral("Text13"), QStringLiteral("150"));
    ui.click(QStringLiteral("Command2"));
    checkMarked(ui, QStringLiteral("Text16"), over);

    // The same figure judged again by another press: a met check clears it.
    ui.openPage(0);
    ui.run({QStringLiteral("Text1=6"), QStringLiteral("Text2=4"), QStringLiteral("Text10=12"),
            QStringLiteral("Command1")});
    checkMarked(ui, QStringLiteral("Text11"), QStringLiteral("E = 420 lx は設計照度 500 lx に不足"));
    ui.run({QStringLiteral("Text6=400"), QStringLiteral("Command1")});
    QCOMPARE(ui.text(QStringLiteral("Text11")), QStringLiteral("420"));
    checkClean(ui, QStringLiteral("Text11"));
}

void VerdictMarksTest::titlesSayTheVerdict_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("title"); // after the entry's number
    QTest::addColumn<bool>("red");
    // clang-format off
    QTest::newRow("超過") << 1 << QStringList{"Command2"} << "電圧降下 1φ3W — 超過" << true;
    QTest::newRow("超過 within: none") << 1 << QStringList{"Text13=50", "Command2"} << "電圧降下 1φ3W" << false;
    QTest::newRow("表外, said in full") << 3 << QStringList{"Text25=31", "Command5"}
                                        << "集合住宅幹線 — 表外（設計値ではありません）" << true;
    QTest::newRow("不足") << 0 << QStringList{"Text1=6", "Text2=4", "Text10=12", "Command1"} << "照度計算 — 不足" << true;
    QTest::newRow("met: none") << 0 << QStringList{"Text1=6", "Text2=4", "Text10=15", "Command1"} << "照度計算" << false;
    QTest::newRow("no lamps: none") << 0 << QStringList{"Text1=6", "Text2=4", "Command1"} << "照度計算" << false;
    // clang-format on
}

void VerdictMarksTest::titlesSayTheVerdict()
{
    QFETCH(int, page);
    QFETCH(QStringList, steps);
    QFETCH(QString, title);
    QFETCH(bool, red);
    WindowDriver ui;
    ui.openPage(page);
    ui.run(steps);
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    const test::ReportList list(window);
    QCOMPARE(list.count(), 1);
    const test::ListRow row = list.entry(0);
    const QString shown = row.text(0);
    QVERIFY2(shown.startsWith(QStringLiteral("1. ") + title + QStringLiteral("（計算 ")), qPrintable(shown));
    const QColor ink = row.data(Qt::ForegroundRole).value<QBrush>().color();
    QCOMPARE(ink == verdictInk(), red);
    // The rows under the title keep their own colour.
    QVERIFY(row.child(1).data(Qt::ForegroundRole).value<QBrush>().color() != verdictInk());
    // Chosen, on the pale amber of the chosen entry, the title stays red.
    QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, row.rect().center());
    QCOMPARE(row.data(Qt::ForegroundRole).value<QBrush>().color() == verdictInk(), red);

    auto* copy = window->findChild<QPushButton*>(QStringLiteral("ReportCopy"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.contains(QStringLiteral("\n1. ") + title + QStringLiteral("（計算 ")), qPrintable(text));

    // The PDF's, where poppler can read it (not under Wine, which runs no Linux tools).
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("verdict.pdf"));
    QString reason;
    QVERIFY2(saveReportPdf(*ui.window().reportIfMade(), path, &reason), qPrintable(reason));
    QString pdf = test::pdfText(path);
    pdf.remove(QRegularExpression(QStringLiteral("\\s")));
    QString wanted = QStringLiteral("1. ") + title + QStringLiteral("計算");
    wanted.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(pdf.contains(wanted), qPrintable(pdf.left(400)));
}

void VerdictMarksTest::nextMarkStopsAtAShortfall()
{
    // A room that meets its design illuminance, then one short of it: F8
    // from nothing chosen goes to the second, at its note.
    WindowDriver ui;
    ui.run({QStringLiteral("Text1=6"), QStringLiteral("Text2=4"), QStringLiteral("Text10=15"),
            QStringLiteral("Command1")});
    ui.run({QStringLiteral("Text10=12"), QStringLiteral("Command1")});
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    const test::ReportList list(window);
    QCOMPARE(list.count(), 2);
    test::activate(window);
    list.view()->setFocus();
    list.view()->clearSelection();
    list.view()->setCurrentIndex({});
    QTest::keyClick(list.view(), Qt::Key_F8);
    const test::ListRow chosen = list.current();
    QVERIFY(chosen.isValid() && chosen.isSelected());
    QCOMPARE(chosen.data(ReportModel::EntryRole).toInt(), 1);
    QVERIFY2(chosen.text(0).contains(QStringLiteral("E = 420 lx は設計照度 500 lx に不足")),
             qPrintable(chosen.text(0)));
    const QString status = window->findChild<QLabel*>(QStringLiteral("ReportStatus"))->text();
    QVERIFY2(status.startsWith(QStringLiteral("注意箇所 1 件中 1 件目: 2. "))
                 && status.contains(QStringLiteral("不足")),
             qPrintable(status));
}

QTEST_MAIN(VerdictMarksTest)
#include "verdict_marks_test.moc"
