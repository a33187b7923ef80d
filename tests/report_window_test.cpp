// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation report's window through real input events: presses append
// entries with the figures the fields show, a repeated press adds none,
// entries are removed and cleared, a new entry scrolls into view, every cell
// of the measured columns shows its text whole, a head field
// cuts a long paste and drops control characters from every output, and
// Ctrl+Shift+T keeps the window on top. Neither the window nor the print
// machinery exists before the user asks for them.
#include "support/report_session.h"

#include "report/report_document.h"
#include "report/report_model.h"
#include "support/pdf_text.h"

#include <QFontMetricsF>
#include <QStyle>

using namespace ohm;
using namespace ohm::test;

class ReportWindowTest : public ReportSessionTest {
    Q_OBJECT

private slots:
    void nothingOfTheReportAtStart();
    void pressesAppendEntriesWithTheFieldsFigures();
    void entryKeepsWhatThePressRead();
    void identicalPressAddsNothing();
    void pressThatComputesNothingAddsNothing();
    void entriesOffTheTablesAreMarked();
    void entryTitlesSayWhatWasComputed_data();
    void entryTitlesSayWhatWasComputed();
    void removeAndClear();
    void newEntryScrollsIntoView_data();
    void newEntryScrollsIntoView();
    void cellsShowTheirTextWhole();
    void headFieldsTakeABoundedCleanText();
    void staysOnTopToggles();
};

void ReportWindowTest::nothingOfTheReportAtStart()
{
    // Runs first: neither the report's window nor the print machinery exists
    // before the user asks for them; presses only collect entries.
    WindowDriver ui;
    press(ui, 0);
    press(ui, 1);
    QVERIFY(!ui.window().reportWindow());
    QVERIFY(!printSupportLoaded());

    // 計算書を開く in a field's context menu opens it.
    QLineEdit* field = ui.find<QLineEdit>(QStringLiteral("Text13"));
    QTimer::singleShot(0, this, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("計算書を開く"))
                item = a;
        for (int i = 0; i < 20 && item && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, field->rect().center(),
                                field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &menuEvent);
    QTRY_VERIFY(ui.window().reportWindow() && ui.window().reportWindow()->isVisible());
    ReportWindow* report = ui.window().reportWindow();
    QCOMPARE(entries(report).count(), 2);
    QVERIFY(!printSupportLoaded());
}

void ReportWindowTest::pressesAppendEntriesWithTheFieldsFigures()
{
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    // Page 1 by mouse, page 2 by Space on its button, page 3 by Enter in an input.
    ui.type(QStringLiteral("Text1"), QStringLiteral("7.2"));
    press(ui, 0);
    ui.openPage(1);
    auto* button2 = ui.find<QPushButton>(QString::fromUtf8(buttonOnPage(1).name));
    button2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button2, Qt::Key_Space);
    ui.openPage(2);
    const Block& motor = *blocksOn(2)[0];
    const ControlDef* firstInput = keyboardOrder(motor).front();
    QTest::keyClick(ui.find<QLineEdit>(QString::fromUtf8(firstInput->name)), Qt::Key_Return);

    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), QStringLiteral("計算書 — Ohmbrel"));
    QVERIFY(report->isWindow() && report->isVisible());
    QCOMPARE(report->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // resizable
    const QStringList shown = titles(report);
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown[0] == QStringLiteral("1. 照度計算"), qPrintable(shown[0]));
    QVERIFY2(shown[1].startsWith(QStringLiteral("2. 電圧降下 1φ3W")), qPrintable(shown[1]));
    QVERIFY2(shown[2].startsWith(QStringLiteral("3. 電動機幹線 3φ3W 200V")), qPrintable(shown[2]));

    // The entries print their results rounded as a 計算書 is written: the
    // area 7.2 × 4.5 the field shows as 32.4 to two decimals.
    const test::ReportList list = entries(report);
    QTreeView* tree = list.view();
    QCOMPARE(list.count(), 3);
    const auto rowCaptioned = [list](int entry, const QString& caption) -> test::ListRow {
        for (int row = 0; row < list.entry(entry).childCount(); ++row)
            if (list.entry(entry).child(row).text(0) == caption)
                return list.entry(entry).child(row);
        return {};
    };
    QCOMPARE(ui.text(QStringLiteral("Text4")), QStringLiteral("32.4"));
    QVERIFY(rowCaptioned(0, QStringLiteral("面積 A")).isValid());
    QCOMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(3), QStringLiteral("32.40"));
    QCOMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(4), QStringLiteral("m²"));
    QCOMPARE(rowCaptioned(1, QStringLiteral("電圧降下 e")).text(3), QStringLiteral("4.45"));

    // 全桁で表示 in the list's context menu switches them to the fields' own figures.
    const auto toggleExact = [this, list, tree] {
        bool seen = false;
        QTimer::singleShot(0, this, [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* exact = menu->findChild<QAction*>(QStringLiteral("ReportExactFigures"));
            seen = exact && exact->isCheckable();
            for (int i = 0; i < 10 && exact && menu->activeAction() != exact; ++i)
                QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at = list.entry(0).rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &menuEvent);
        QTRY_VERIFY(seen);
    };
    list.entry(0).scrollTo();
    toggleExact();
    QTRY_COMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(3), QStringLiteral("32.4"));

    // Each entry holds every figure its block's fields show, results and inputs
    // alike, each in its own row: the one captioned as the field is.
    const std::vector<const Block*> pressed{blocksOn(0)[0], blocksOn(1)[0], &motor};
    for (int i = 0; i < 3; ++i) {
        const Block& block = *pressed[static_cast<std::size_t>(i)];
        const test::ListRow entry = list.entry(i);
        for (const ControlDef& def : block.controls) {
            if (!def.isResult() && !def.isInput())
                continue;
            const QString field = QString::fromUtf8(def.name);
            const QString caption = QString::fromStdString(captionText(block, def.name));
            // Of the figure rows with the field's caption: the lighting sheet's
            // heading 部屋指数, a row across the table, is the caption of its result too.
            QStringList values;
            for (int row = 0; row < entry.childCount(); ++row)
                if (entry.child(row).text(0) == caption && !entry.child(row).data(ReportModel::SpansRole).toBool())
                    values << entry.child(row).text(3);
            QVERIFY2(values == QStringList{ui.text(field)},
                     qPrintable(QStringLiteral("%1 (%2) shows %3; entry %4 has %5")
                                    .arg(field, caption, ui.text(field))
                                    .arg(i + 1)
                                    .arg(values.isEmpty() ? QStringLiteral("no row of that caption")
                                                          : values.join(QStringLiteral(", ")))));
        }
    }
    QVERIFY(list.entry(0).text(0).contains(QStringLiteral("計算 ")));
    // The typed width is the one the entry read, and its area is the one shown;
    // the first part's heading leads the entry's rows.
    QCOMPARE(list.entry(0).child(0).text(0), QStringLiteral("部屋指数"));
    QVERIFY(list.entry(0).child(1).text(3) == QStringLiteral("7.2"));
    // The copy prints what the window shows, and the menu switches back.
    auto* copy = report->findChild<QPushButton*>(QStringLiteral("ReportCopy"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("面積 A = X×Y = 7.2×4.5 = 32.4 m²\n")));
    toggleExact();
    QTRY_COMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(3), QStringLiteral("32.40"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("面積 A = X×Y = 7.2×4.5 = 32.40 m²\n")));

    // Ctrl+R again raises the same window; a press while it is open shows at once.
    ui.type(QStringLiteral("Text1"), QStringLiteral("8"));
    press(ui, 0);
    QCOMPARE(openReport(ui), report);
    QCOMPARE(list.count(), 4);
}

void ReportWindowTest::entryKeepsWhatThePressRead()
{
    // Each entry keeps the inputs as they were typed and the radio choices,
    // not only the figures read from them.
    WindowDriver ui;
    ui.type(QStringLiteral("Text7"), QStringLiteral("5,200"));
    press(ui, 0);
    ui.openPage(1);
    ui.click(QStringLiteral("Option2"));
    ui.type(QStringLiteral("Text13"), QStringLiteral("\u00a0120"));
    press(ui, 1);
    const Report* report = ui.window().reportIfMade();
    QVERIFY(report);
    QCOMPARE(report->entries().size(), std::size_t(2));
    const PressedInputs& lighting = report->entries()[0].inputs;
    QCOMPARE(lighting.texts.size(), std::size_t(8)); // X, h, Y, E, F, U, the lamps, M
    QVERIFY(std::find(lighting.texts.begin(), lighting.texts.end(), PressedInputs::Text{"Text7", "5,200"})
            != lighting.texts.end());
    QVERIFY(lighting.choices.empty());
    const PressedInputs& drop = report->entries()[1].inputs;
    QVERIFY(std::find(drop.texts.begin(), drop.texts.end(), PressedInputs::Text{"Text13", "\u00a0120"})
            != drop.texts.end());
    QCOMPARE(drop.choices.size(), std::size_t(1));
    QCOMPARE(drop.choices.front().group, std::string("WiringSystem"));
    QCOMPARE(drop.choices.front().member, std::string("Option2"));
}

void ReportWindowTest::identicalPressAddsNothing()
{
    WindowDriver ui;
    press(ui, 0);
    press(ui, 0); // the same inputs and results
    press(ui, 1);
    press(ui, 0); // the same as the block's previous entry, with another block's between
    ui.type(QStringLiteral("Text2"), QStringLiteral("5"));
    press(ui, 0); // a new input: a new entry
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(entries(report).count(), 3);
}

void ReportWindowTest::pressThatComputesNothingAddsNothing()
{
    // 表示 with no cable type chosen shows no allowable current: no entry.
    // Once a type is chosen the same press computes one, and is recorded.
    WindowDriver ui;
    press(ui, 2, 1);
    press(ui, 2, 1);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(entries(report).count(), 0);
    ui.click(QStringLiteral("Option6"));
    press(ui, 2, 1);
    QCOMPARE(entries(report).count(), 1);
    QCOMPARE(titles(report), QStringList{QStringLiteral("1. ケーブル許容電流 IV")});
}

void ReportWindowTest::entriesOffTheTablesAreMarked()
{
    // 31 dwellings are off the demand-factor table: the 50 A and 8 sq that
    // follow are no design values, and the entry says so in the window, the
    // copy and its HTML, which has the PDF's column heads.
    WindowDriver ui;
    ui.openPage(3);
    ui.type(QStringLiteral("Text25"), QStringLiteral("31"));
    press(ui, 3);
    ui.type(QStringLiteral("Text25"), QStringLiteral("10"));
    press(ui, 3);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const QString mark = QStringLiteral("（設計値ではありません）");
    const test::ReportList list = entries(report);
    QCOMPARE(list.count(), 2);
    QVERIFY2(list.entry(0).text(0).contains(QStringLiteral("1. 集合住宅幹線 — 表外") + mark),
             qPrintable(list.entry(0).text(0)));
    QVERIFY(!list.entry(1).text(0).contains(mark));
    auto* copy = report->findChild<QPushButton*>(QStringLiteral("ReportCopy"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.contains(QStringLiteral("1. 集合住宅幹線 — 表外") + mark), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("→ 戸数 31 は表にないため、以下は設計値ではありません\n")));
    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    QVERIFY(html.contains(
        QStringLiteral("<tr><th>項目</th><th>計算式</th><th>数値の代入</th><th>結果</th><th>単位</th></tr>")));
    // The first entry's title, and its line in the summary.
    QCOMPARE(html.count(mark), 2);
}

void ReportWindowTest::entryTitlesSayWhatWasComputed_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("steps"); // WindowDriver::run, ending with the press
    QTest::addColumn<QString>("title");     // the entry's, after its number
    const QString partRead = QStringLiteral("（入力の読み替えあり）");
    const QString noDesign = QStringLiteral("（設計値ではありません）");
    QTest::newRow("lighting: room index and illuminance under one title")
        << 0 << QStringList{"Command1"} << QStringLiteral("照度計算");
    QTest::newRow("lighting, a catalogue's 5,200 lm read as 5")
        << 0 << QStringList{"Text7=5,200", "Command1"} << QStringLiteral("照度計算") + partRead;
    // 30.8×100×150/(1000×60) = 7.7 V against the allowed 4 V.
    QTest::newRow("voltage drop with its wiring system, over its allowed drop")
        << 1 << QStringList{"Option2", "Command2"} << QStringLiteral("電圧降下 3φ3W — 超過");
    // 30.8×100×50/(1000×60) = 2.57 V, within 4 V and 3 % of 200 V.
    QTest::newRow("voltage drop within every limit")
        << 1 << QStringList{"Option2", "Text13=50", "Command2"} << QStringLiteral("電圧降下 3φ3W");
    // (3000×6×0.4×0.7)/(6.5×4.5) = 172.3 lx against 500 lx; 15 lamps give 430.8 lx, 18 give 516.9 lx.
    QTest::newRow("lighting short of its design illuminance")
        << 0 << QStringList{"Text10=15", "Command1"} << QStringLiteral("照度計算 — 不足");
    QTest::newRow("lighting meeting its design illuminance")
        << 0 << QStringList{"Text10=18", "Command1"} << QStringLiteral("照度計算");
    QTest::newRow("motor mains with its circuit")
        << 2 << QStringList{"Command3"} << QStringLiteral("電動機幹線 3φ3W 200V");
    QTest::newRow("cable with its type") << 2 << QStringList{"Option5", "Command4"}
                                         << QStringLiteral("ケーブル許容電流 CVT");
    QTest::newRow("apartment feeder") << 3 << QStringList{"Command5"} << QStringLiteral("集合住宅幹線");
    QTest::newRow("apartment feeder off its table and read in part")
        << 3 << QStringList{"Text25=31,5", "Command5"} << QStringLiteral("集合住宅幹線 — 表外") + noDesign + partRead;
    QTest::newRow("apartment transformer") << 3 << QStringList{"Command6"} << QStringLiteral("集合住宅変圧器容量");
    QTest::newRow("apartment transformer, a row's excess read in part")
        << 3 << QStringList{"Text31=1,5", "Text32=2", "Command6"} << QStringLiteral("集合住宅変圧器容量") + partRead;
}

void ReportWindowTest::entryTitlesSayWhatWasComputed()
{
    // The window, the copy and the PDF title an entry alike.
    QFETCH(int, page);
    QFETCH(QStringList, steps);
    QFETCH(QString, title);
    WindowDriver ui;
    ui.openPage(page);
    ui.run(steps);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const test::ReportList list = entries(report);
    QCOMPARE(list.count(), 1);
    const QString shown = list.entry(0).text(0); // "1. 照度計算（計算 10:42:07）"
    QVERIFY2(shown.startsWith(QStringLiteral("1. ") + title + QStringLiteral("（計算 ")), qPrintable(shown));

    auto* copy = report->findChild<QPushButton*>(QStringLiteral("ReportCopy"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.contains(QStringLiteral("\n1. ") + title + QStringLiteral("（計算 ")), qPrintable(text));

    // The PDF's, where poppler can read it (not under Wine, which runs no Linux tools).
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("titles.pdf"));
    QString reason;
    QVERIFY2(saveReportPdf(*ui.window().reportIfMade(), path, &reason), qPrintable(reason));
    const QString pdf = pdfText(path);
    QVERIFY2(pdf.contains(drawable(stripped(QStringLiteral("1. ") + title)) + QStringLiteral("計算")), qPrintable(pdf));
}

void ReportWindowTest::removeAndClear()
{
    WindowDriver ui;
    press(ui, 0);
    press(ui, 1);
    press(ui, 3);
    press(ui, 3, 1);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const test::ReportList list = entries(report);
    QTreeView* tree = list.view();
    QCOMPARE(list.count(), 4);
    // The entries by their titles without their numbers, which follow the removals.
    const auto remaining = [report] {
        QStringList out = titles(report);
        for (QString& title : out)
            title = title.section(QStringLiteral(". "), 1);
        return out;
    };
    QStringList before = remaining();
    QCOMPARE(before.removeDuplicates(), 0);

    // Delete on a selected row of the second entry (one of its sheet's rows).
    const test::ListRow row = list.entry(1).child(1);
    row.scrollTo(); // the view shows the newest entry
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.rect().center());
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(remaining(), (QStringList{before[0], before[2], before[3]}));

    // The context menu's entry removes the entry under the pointer, not the
    // one still selected after the removal (now the second).
    QVERIFY(list.entry(1).isSelected());
    const test::ListRow third = list.entry(2);
    third.scrollTo();
    const QPoint at = third.rect().center();
    bool sawItem = false;
    QTimer::singleShot(0, this, [&sawItem] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* remove = menu->findChild<QAction*>(QStringLiteral("ReportRemoveEntry"));
        sawItem = remove && remove->isEnabled();
        QTest::keyClick(menu, Qt::Key_Down); // the first entry
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    QTRY_VERIFY(sawItem);
    QTRY_COMPARE(list.count(), 2);
    QCOMPARE(remaining(), (QStringList{before[0], before[2]}));

    // すべて消去 asks first: キャンセル keeps every entry, 消去 empties the report.
    auto* clear = report->findChild<QPushButton*>(QStringLiteral("ReportClear"));
    setNextAnswer(QStringLiteral("ReportClearConfirm"), QStringLiteral("キャンセル"));
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    QCOMPARE(list.count(), 2);
    QCOMPARE(said(QStringLiteral("ReportClearConfirm")), QStringLiteral("計算書の 2 件の計算をすべて消去しますか？"));
    setNextAnswer(QStringLiteral("ReportClearConfirm"), QStringLiteral("消去"));
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    QCOMPARE(list.count(), 0);
    // An emptied report closes the calculator at once.
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
}

void ReportWindowTest::newEntryScrollsIntoView_data()
{
    QTest::addColumn<QString>("selected"); // the entry selected before the press
    QTest::newRow("nothing selected") << QString();
    QTest::newRow("the first entry selected") << QStringLiteral("first");
    QTest::newRow("the latest entry selected") << QStringLiteral("latest");
}

void ReportWindowTest::newEntryScrollsIntoView()
{
    QFETCH(QString, selected);
    WindowDriver ui;
    // A cable type, so that every block's press computes something.
    ui.openPage(2);
    ui.click(QStringLiteral("Option5"));
    for (int page = 0; page < static_cast<int>(allPages().size()); ++page)
        for (std::size_t block = 0; block < blocksOn(page).size(); ++block)
            press(ui, page, static_cast<int>(block));
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const test::ReportList list = entries(report);
    QTreeView* tree = list.view();
    const int count = static_cast<int>(allBlocks().size());
    QCOMPARE(list.count(), count);
    QVERIFY2(tree->verticalScrollBar()->maximum() > 0, "the entries fit the view: nothing to scroll");
    // The list is made anew at each change: entries are known by their place.
    const int chosenAt = selected.isEmpty() ? -1 : selected == QStringLiteral("first") ? 0 : count - 1;
    if (chosenAt >= 0) {
        const test::ListRow chosen = list.entry(chosenAt);
        chosen.scrollTo();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, chosen.rect().center());
        QVERIFY(chosen.isSelected());
    }

    ui.openPage(0);
    ui.type(QStringLiteral("Text1"), QStringLiteral("9"));
    press(ui, 0);
    QCOMPARE(list.count(), count + 1);
    // After the chosen entry, else at the end; chosen in its turn.
    const int addedAt = chosenAt >= 0 ? chosenAt + 1 : count;
    const test::ListRow added = list.entry(addedAt);
    QString width;
    for (int row = 0; row < added.childCount(); ++row)
        if (added.child(row).text(0) == QStringLiteral("間口 X"))
            width = added.child(row).text(3);
    QCOMPARE(width, QStringLiteral("9"));
    const test::ListRow lastRow = added.child(added.childCount() - 1);
    const QRect view = tree->viewport()->rect();
    const QRect title = added.rect();
    QVERIFY2(
        view.contains(title),
        qPrintable(
            QStringLiteral("the new entry's title at y %1, the view %2 high").arg(title.top()).arg(view.height())));
    // The whole entry, where it fits.
    if (lastRow.rect().bottom() - title.top() < view.height())
        QVERIFY(view.contains(lastRow.rect()));
    QVERIFY(list.current() == added);
    QVERIFY(added.isSelected());
}

void ReportWindowTest::cellsShowTheirTextWhole()
{
    // Every block's entry, its figures rounded and then whole: each cell of
    // the measured columns holds its text without elision, as the style lays
    // it out (in the row's font, between its margins, to fractions of a
    // pixel, which a whole-pixel advance rounds away). The substituted
    // formulas' column takes what room is left and may elide.
    WindowDriver ui;
    ui.openPage(2);
    ui.click(QStringLiteral("Option5"));
    for (int page = 0; page < static_cast<int>(allPages().size()); ++page)
        for (std::size_t block = 0; block < blocksOn(page).size(); ++block)
            press(ui, page, static_cast<int>(block));
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const test::ReportList list = entries(report);
    QTreeView* tree = list.view();
    QCOMPARE(list.count(), static_cast<int>(allBlocks().size()));
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const auto checkCells = [&](const char* figures) {
        QAbstractItemModel* model = tree->model();
        int checked = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex first = model->index(row, 0);
            if (first.data(ReportModel::SpansRole).toBool())
                continue;
            const bool sheetRow = first.data(ReportModel::SheetRowRole).toInt() >= 0;
            for (int column : {0, 1, 3, 4}) {
                const QModelIndex cell = first.siblingAtColumn(column);
                const QString text = cell.data().toString();
                if (text.isEmpty())
                    continue;
                const QVariant font = cell.data(Qt::FontRole);
                const QFont drawn = font.isValid() ? qvariant_cast<QFont>(font).resolve(tree->font()) : tree->font();
                const qreal needs = QFontMetricsF(drawn).horizontalAdvance(text);
                const int room = tree->columnWidth(column) - 2 * margin
                                 - (column == 0 && sheetRow ? tree->indentation() : 0);
                ++checked;
                if (column == 0 && tree->columnWidth(0) == 200 && needs > room)
                    continue; // the first column stops at 200 pixels
                QVERIFY2(needs <= room, qPrintable(QStringLiteral("%1 figures: 「%2」 (row %3, column %4) needs %5 "
                                                                  "pixels, its cell has %6")
                                                       .arg(QLatin1String(figures), text)
                                                       .arg(row)
                                                       .arg(column)
                                                       .arg(needs)
                                                       .arg(room)));
            }
        }
        QVERIFY(checked > 100);
    };
    checkCells("rounded");
    if (QTest::currentTestFailed())
        return;
    bool seen = false;
    QTimer::singleShot(0, this, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* exact = menu->findChild<QAction*>(QStringLiteral("ReportExactFigures"));
        seen = exact && !exact->isChecked();
        for (int i = 0; i < 10 && exact && menu->activeAction() != exact; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    list.entry(0).scrollTo();
    const QPoint at = list.entry(0).rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    QTRY_VERIFY(seen);
    checkCells("whole");
}

void ReportWindowTest::headFieldsTakeABoundedCleanText()
{
    WindowDriver ui;
    press(ui, 0);
    press(ui, 1);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    auto* project = report->findChild<QLineEdit*>(QStringLiteral("ReportProject"));
    auto* cut = report->findChild<QLabel*>(QStringLiteral("ReportProjectCut"));
    QVERIFY(cut && !cut->isVisible());

    // A big paste with terminal colours, NUL, DEL, C1 controls and line breaks:
    // the breaks and tabs become spaces, the rest goes, and 200 characters stay.
    const QString pasted = QStringLiteral("\x1b[31m件名") + QChar(0) + QStringLiteral("A\tB\r\nC\u0085D\x7f\u009b")
                           + QString(32'767, QChar(u'長'));
    const QString kept = QStringLiteral("[31m件名A B  C D") + QString(186, QChar(u'長'));
    QGuiApplication::clipboard()->setText(pasted);
    project->setFocus(Qt::TabFocusReason);
    QTest::keyClick(project, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(project->text(), kept);
    QVERIFY(cut->isVisible());
    // A key beyond the limit goes nowhere and says so; room again hides it.
    QTest::keyClick(project, Qt::Key_X);
    QCOMPARE(project->text(), kept);
    QVERIFY(cut->isVisible());
    QTest::keyClick(project, Qt::Key_Backspace);
    QVERIFY(!cut->isVisible());
    // What went in loses its own end, not the field's.
    QTest::keyClick(project, Qt::Key_Home);
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
    QTest::keyClick(project, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(project->text(), QStringLiteral("X") + kept.chopped(1));
    QVERIFY(cut->isVisible());
    const QString head = project->text();
    const QString controls = QStringLiteral("\x1b\x7f\u0085\u009b\r\t") + QChar(0);
    const auto clean = [&controls](const QString& text) {
        for (QChar c : controls)
            if (text.contains(c))
                return false;
        return true;
    };

    // The copy has the head as the field shows it.
    QTest::keyClick(report, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->text().contains(QStringLiteral("件名: ") + head + QLatin1Char('\n')));
    QVERIFY(copied->html().contains(QStringLiteral(">") + head + QStringLiteral("</td>")));
    QVERIFY(clean(copied->text()) && clean(copied->html()));

    // So does the PDF, its title too, with every entry after the head.
    const QString path = savesFolder().filePath(QStringLiteral("long-head.pdf"));
    setNextAnswer(QStringLiteral("ReportSaveDialog"), path);
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QFileInfo::exists(path));
    m_saved << savedName(QStringLiteral("long-head.pdf"));
    const QString info = run(QStringLiteral("pdfinfo"), {}, path);
    const QRegularExpression title(QStringLiteral("^Title:\\s+計算書 — %1$").arg(QRegularExpression::escape(head)),
                                   QRegularExpression::MultilineOption);
    QVERIFY2(info.contains(title), qPrintable(info.left(400)));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw")}, path, {QStringLiteral("-")});
    QVERIFY(clean(text));
    const QString all = stripped(text);
    qsizetype at = all.indexOf(stripped(head));
    QVERIFY2(at >= 0, qPrintable(text.left(600)));
    for (const QString& title : titles(report)) {
        at = all.indexOf(stripped(title), at);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("no %1 after the head").arg(title)));
    }
}

void ReportWindowTest::staysOnTopToggles()
{
    WindowDriver ui;
    CalcWindow& w = ui.window();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QRect where = w.geometry();
    const auto onTop = [&w] {
        const bool widget = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (widget != w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
            qWarning("the widget's and the native window's flags disagree");
        return widget && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    QVERIFY(!onTop());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(onTop());
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry(), where);

    // The check item in a field's context menu shows the state and turns it off.
    QLineEdit* field = ui.find<QLineEdit>(QStringLiteral("Text2"));
    bool wasChecked = false;
    QTimer::singleShot(0, this, [&wasChecked] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("常に手前に表示")))
                item = a;
        wasChecked = item && item->isCheckable() && item->isChecked();
        for (int i = 0; i < 20 && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent press(QContextMenuEvent::Keyboard, field->rect().center(),
                            field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &press);
    QTRY_VERIFY(wasChecked);
    QTRY_VERIFY(!onTop());
    w.activateWindow(); // the menu had the keyboard
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(onTop());
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!onTop());
}

OHM_REPORT_TEST_MAIN(ReportWindowTest)

#include "report_window_test.moc"
