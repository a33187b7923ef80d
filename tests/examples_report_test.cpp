// SPDX-License-Identifier: GPL-3.0-or-later
// 例題 in a field's context menu, chosen by a right click and the keys as a
// user does: the worked examples open as a new report of no file in the
// report window, each entry its block's sheet with the source and every
// published answer beside the computed figure and its verdict; the
// calculator's fields stay as they were. A report with unsaved calculations
// is asked about first, as 開く asks, and キャンセル keeps it. Saved to its
// file and opened again, the examples read as they were saved, their answers
// judged anew, with no figure told as changed.
#include "blocks/worked_examples.h"
#include "report/qt_text.h"
#include "support/report_session.h"

#include <QLineEdit>

using namespace ohm;
using namespace ohm::test;

namespace {

// Right-clicks `field` and chooses 例題 from the menu that opens, walking it
// with the arrow keys and pressing Enter.
bool chooseExamples(QWidget* field)
{
    const auto chosen = std::make_shared<bool>(false);
    QTimer::singleShot(0, field, [chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (qsizetype i = menu->actions().size(); i > 0; --i) {
            QTest::keyClick(menu, Qt::Key_Down);
            if (menu->activeAction() && menu->activeAction()->text() == QStringLiteral("例題")) {
                *chosen = true;
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    // Through the window, as the window system delivers a click: the press
    // of the right button is what opens a widget's context menu.
    QTest::mouseClick(field->window()->windowHandle(), Qt::RightButton, {},
                      field->mapTo(field->window(), field->rect().center()));
    return QTest::qWaitFor([chosen] { return *chosen; }, 5000);
}

// Whether a row of the entry (its cells joined) holds `text`.
bool holds(const ListRow& entry, const QString& text)
{
    for (int i = 0; i < entry.childCount(); ++i) {
        const ListRow row = entry.child(i);
        QString cells;
        for (int column = 0; column < 5; ++column)
            cells += row.text(column);
        if (cells.contains(text))
            return true;
    }
    return false;
}

} // namespace

class ExamplesReportTest : public ReportSessionTest {
    Q_OBJECT

private slots:
    void examplesOpenFromTheContextMenu();
    void unsavedReportIsAskedAboutFirst();
    void savedExamplesOpenAsSaved();
};

void ExamplesReportTest::examplesOpenFromTheContextMenu()
{
    WindowDriver ui;
    activate(&ui.window());
    auto* field = ui.find<QLineEdit>(QStringLiteral("Text1"));
    const QString typed = field->text();
    QVERIFY(!ui.window().reportWindow());

    QVERIFY(chooseExamples(field));
    QTRY_VERIFY(ui.window().reportWindow() && ui.window().reportWindow()->isVisible());
    ReportWindow* report = ui.window().reportWindow();
    const ReportList list = entries(report);
    QCOMPARE(list.count(), int(workedExamples().size()));
    for (int i = 0; i < list.count(); ++i) {
        const WorkedExample& example = workedExamples()[std::size_t(i)];
        const ListRow entry = list.entry(i);
        QVERIFY2(entry.text(0).contains(qstr(example.caption)), qPrintable(entry.text(0)));
        for (const std::string& line : sourceLines(example.source))
            QVERIFY2(holds(entry, qstr(line)), line.c_str());
        const CheckedExample checked = checkExample(example);
        QCOMPARE(checked.answers.size(), example.answers.size());
        for (const CheckedAnswer& answer : checked.answers)
            QVERIFY2(holds(entry, qstr("例題の答 " + answerLine(answer))), answerLine(answer).c_str());
    }
    // As the exam's answer reads: the first example's average illuminance.
    QVERIFY(holds(list.entry(0), QStringLiteral("例題の答 平均照度E: 出典 320 lx ／ 計算 320 lx → 一致")));

    // A report of no file, with nothing of the user's to lose.
    QCOMPARE(report->windowTitle(), QStringLiteral("計算書 — Ohmbrel"));
    QVERIFY(!ui.window().reportIfMade()->hasUnsavedChanges());
    QCOMPARE(ui.window().reportIfMade()->head().project, QStringLiteral("例題（出典のある計算例）"));
    // The calculator computed nothing of its own.
    QCOMPARE(field->text(), typed);
    QCOMPARE(ui.text(QStringLiteral("Text11")), QStringLiteral("0"));
}

void ExamplesReportTest::unsavedReportIsAskedAboutFirst()
{
    WindowDriver ui;
    activate(&ui.window());
    press(ui, 0);
    const Report& report = *ui.window().reportIfMade();
    QCOMPARE(report.entries().size(), std::size_t(1));
    auto* field = ui.find<QLineEdit>(QStringLiteral("Text1"));

    setNextAnswer(QStringLiteral("ReportReplaceUnsaved"), QStringLiteral("キャンセル"));
    QVERIFY(chooseExamples(field));
    QTRY_COMPARE(timesAsked(QStringLiteral("ReportReplaceUnsaved")), 1);
    QCOMPARE(said(QStringLiteral("ReportReplaceUnsaved")),
             QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。\n"
                            "例題を開く前に保存しますか？"));
    QCOMPARE(report.entries().size(), std::size_t(1));
    QVERIFY(report.entries().front().name.isEmpty());
    QVERIFY(report.hasUnsavedChanges());

    setNextAnswer(QStringLiteral("ReportReplaceUnsaved"), QStringLiteral("保存しない"));
    QVERIFY(chooseExamples(field));
    QTRY_COMPARE(report.entries().size(), workedExamples().size());
    QCOMPARE(report.entries().front().name, qstr(workedExamples().front().caption));
    QTRY_VERIFY(ui.window().reportWindow() && ui.window().reportWindow()->isVisible());
    // Nothing of the user's is left to lose: opening them again asks nothing.
    QVERIFY(chooseExamples(field));
    QTRY_COMPARE(report.entries().size(), workedExamples().size());
    QCOMPARE(timesAsked(QStringLiteral("ReportReplaceUnsaved")), 2);
}

void ExamplesReportTest::savedExamplesOpenAsSaved()
{
    WindowDriver ui;
    activate(&ui.window());
    QVERIFY(chooseExamples(ui.find<QLineEdit>(QStringLiteral("Text1"))));
    QTRY_VERIFY(ui.window().reportWindow() && ui.window().reportWindow()->isVisible());
    ReportWindow* report = ui.window().reportWindow();
    activate(report);
    const QString name = QStringLiteral("例題.ohmbrel");
    const QString path = savesFolder().filePath(name);
    setNextAnswer(QStringLiteral("ReportFileSaveDialog"), path);
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(QFileInfo::exists(path));
    m_saved << savedName(name);
    const Report& opened = *ui.window().reportIfMade();
    QVERIFY(!opened.hasUnsavedChanges());

    setNextAnswer(QStringLiteral("ReportFileOpenDialog"), path);
    activate(report);
    QTest::keyClick(report, Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(report->windowTitle(), QStringLiteral("例題.ohmbrel[*] — 計算書 — Ohmbrel"));
    QCOMPARE(opened.entries().size(), workedExamples().size());
    const ReportList list = entries(report);
    for (std::size_t i = 0; i < opened.entries().size(); ++i) {
        QVERIFY2(opened.entries()[i].changedFigures.isEmpty(),
                 qPrintable(opened.entries()[i].changedFigures.join(u'\n')));
        const CheckedExample checked = checkExample(workedExamples()[i]);
        for (const CheckedAnswer& answer : checked.answers)
            QVERIFY(holds(list.entry(int(i)), qstr("例題の答 " + answerLine(answer))));
    }
    QVERIFY(!opened.hasUnsavedChanges());
}

OHM_REPORT_TEST_MAIN(ExamplesReportTest)
#include "examples_report_test.moc"
