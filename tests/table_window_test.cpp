// SPDX-License-Identifier: GPL-3.0-or-later
// The table window through real input events: F1 (or 表を開く in a field's
// context menu) opens the tables of the block holding the focus with the row
// its inputs select highlighted, selected and in view, without taking the
// keyboard; it follows the page and the blocks' buttons, a click in a table
// never moves the highlight, and F1 again or Esc in it closes it.
#include "support/window_driver.h"

#include "shell/table_window.h"

#include <QAccessible>
#include <QLabel>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using namespace ohm;
using ohm::test::chooseFromContextMenu;
using ohm::test::WindowDriver;

namespace {

void pressF1In(WindowDriver& ui, const QString& field)
{
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    QLineEdit* edit = ui.find<QLineEdit>(field);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_F1);
}

// The user turns to the tables (a click on their title bar): they become the
// active window once the activations still on their way have arrived.
void turnTo(TableWindow* window)
{
    QTest::qWait(50);
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}

TableWindow* tableWindow(WindowDriver& ui)
{
    return ui.window().findChild<TableWindow*>();
}

// Each table as one line: its caption, the highlighted row's cells, the note above it.
//   "caption [cell | cell] ! note"
QStringList shownTables(TableWindow* window)
{
    QStringList out;
    for (int i = 1;; ++i) {
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("Table%1").arg(i));
        if (!table)
            break;
        QString line = window->findChild<QLabel*>(QStringLiteral("TableCaption%1").arg(i))->text();
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        if (!rows.isEmpty()) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(rows.front().row(), c)->text();
            line += QStringLiteral(" [") + cells.join(QStringLiteral(" | ")) + QLatin1Char(']');
        }
        // The note as a screen reader reads it (its text may mark a word).
        if (auto* note = window->findChild<QLabel*>(QStringLiteral("TableNote%1").arg(i)))
            line += QStringLiteral(" ! ") + note->accessibleName();
        out << line;
    }
    return out;
}

} // namespace

class TableWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }

    void f1ShowsTheBlocksTables_data();
    void f1ShowsTheBlocksTables();
    void keyboardStaysInTheCalculator();
    void highlightStaysOnTheInputsRow();
    void onlyExcessIsColoured();
    void followsThePageAndTheButtons();
    void contextMenuEntryOpensTheFieldsBlock();
    void sizedToItsTables_data();
    void sizedToItsTables();
    void keptOnScreenWhenItGrows();
};

void TableWindowTest::f1ShowsTheBlocksTables_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions"); // field=text, or a control to click
    QTest::addColumn<QString>("field");       // where F1 is pressed
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("tables");

    const QString formulas = QStringLiteral("光束法の式");
    const QString symbols = QStringLiteral("記号");
    QTest::newRow("lighting: formulas, nothing to mark") << 0 << QStringList{} << "Text1"
                                                         << "表 — 照度計算" << QStringList{formulas, symbols};
    QTest::newRow("lighting: a zero divisor is named")
        << 0 << QStringList{"Text3="} << "Text3"
        << "表 — 照度計算" << QStringList{formulas + " ! 分母 h×(X+Y) が 0 のため、部屋指数は値がありません", symbols};

    const QString k = QStringLiteral("係数 K と基準電圧（簡略計算式 e = K × L × I / (1000 × A)）");
    const QString guideline = QStringLiteral("内線規程 1310-1 電圧降下の目安（基準電圧に対する %）");
    const QString sizes = QStringLiteral("標準サイズごとの電圧降下（今の I と L で）");
    QTest::newRow("voltage drop at start: 120 m row, 100 sq")
        << 1 << QStringList{} << "Text14"
        << "表 — 電圧降下"
        << QStringList{k + " [1φ3W | 17.8 | 100 V（外線と中性線の間）]",
                       guideline
                           + " [120 m 以下 | 供給点からの合計 | 5 % | 4 %] ! 4.45 % — 120 m 以下の目安 5 %"
                             "（構内変圧器）以内、4 %（低圧受電）超過",
                       sizes + " [100 | 2.67 | 2.67]"};
    QTest::newRow("voltage drop beyond the standard sizes, no drop")
        << 1 << QStringList{"Option3", "Text13=400", "Text15=0", "Text18=1", "Text14=250"} << "Text13"
        << "表 — 電圧降下"
        << QStringList{
               k + " [1φ2W | 35.6 | 100 V（200 V の回路もあり）]",
               guideline + " [200 m 超 | 供給点からの合計 | 7 % | 6 %] ! 電圧降下に値がないため、目安と比べられません",
               sizes + " ! 所要サイズ 3560 sq は標準サイズ（〜325 sq）にありません"};

    const QString motor = QStringLiteral("電動機幹線の最小電線ｻｲｽﾞと遮断機容量");
    QTest::newRow("motor mains at start: the 15.7 KW row")
        << 2 << QStringList{} << "Text19"
        << "表 — 3φ3W 200V" << QStringList{motor + " [≦ 15.7 KW | 22 | 125]"};
    QTest::newRow("motor mains beyond the table")
        << 2 << QStringList{"Text19=70"} << "Text19"
        << "表 — 3φ3W 200V" << QStringList{motor + " ! 電動機容量の総和 70 KW は表（〜63.7 KW）にありません → 0"};

    const QString ampacity = QStringLiteral("ケーブルの許容電流 (A)");
    QTest::newRow("F1 in the lower block: cable size 60, no type yet")
        << 2 << QStringList{} << "Text22"
        << "表 — ケーブル"
        << QStringList{ampacity
                       + " [60 | 105 | 185 | 152] ! ケーブルの種類が選ばれていないため、許容電流は表示されません"};
    QTest::newRow("cable size not in the table")
        << 2 << QStringList{"Option5", "Text22=61"} << "Text22"
        << "表 — ケーブル" << QStringList{ampacity + " ! ｻｲｽﾞ 61 sq は表にありません → 0"};

    const QString demand = QStringLiteral("需要率 f（戸数 n による）");
    const QString switches = QStringLiteral("ﾒｲﾝSW と幹線ｻｲｽﾞ（電流 I = 総容量 / 0.2）");
    QTest::newRow("feeder at start: 6 dwellings, 163.8 A")
        << 3 << QStringList{} << "Text25"
        << "表 — 集合住宅幹線計算" << QStringList{demand + " [6戸 | 0.91]", switches + " [< 175 A | 175 | 60]"};
    QTest::newRow("feeder: 31 dwellings are beyond the factors")
        << 3 << QStringList{"Text25=31"} << "Text25"
        << "表 — 集合住宅幹線計算"
        << QStringList{demand + " ! 戸数 31 は表（1〜30戸）にありません → 0", switches + " [< 50 A | 50 | 8]"};

    const QString factors = QStringLiteral("需要率 f1, f2（1行目の戸数 N による）");
    const QString rows = QStringLiteral("容量の内訳（1行目は 3KVA、2〜4行目は 3KVA 超過容量）");
    const QString transformer = QStringLiteral("Tr容量（総容量以上で最小の標準容量）");
    QTest::newRow("F1 in the transformer: 6 dwellings, 17.1 KVA")
        << 3 << QStringList{} << "Text29"
        << "表 — 集合住宅Tr容量"
        << QStringList{factors + " [5〜6戸 | 0.95 | 0.64]", rows, transformer + " [≦ 20 KVA | 20]"};
    QTest::newRow("transformer: 340 KVA is beyond the sizes")
        << 3 << QStringList{"Text29=100", "Text37=50", "Text38=10"} << "Text38"
        << "表 — 集合住宅Tr容量"
        << QStringList{factors + " [それ以外（51戸以上、端数、負） | 0.55 | 0.35]", rows,
                       transformer + " ! 総容量 340 KVA は表（〜300 KVA）にありません → 0"};
}

void TableWindowTest::f1ShowsTheBlocksTables()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, field);
    WindowDriver ui;
    ui.openPage(page);
    ui.run(actions);
    pressF1In(ui, field);
    TableWindow* window = tableWindow(ui);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QTEST(window->windowTitle(), "title");
    QTEST(shownTables(window), "tables");

    // The highlighted row is the selected row a screen reader reports, and it is in view.
    for (auto* table : window->findChildren<QTableWidget*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(table);
        QVERIFY(a && a->tableInterface());
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        QCOMPARE(a->tableInterface()->selectedRows(), rows.isEmpty() ? QList<int>{} : QList<int>{rows.front().row()});
        if (!rows.isEmpty())
            QTRY_VERIFY(table->viewport()->rect().contains(table->visualRect(rows.front()).center()));
    }
}

void TableWindowTest::keyboardStaysInTheCalculator()
{
    WindowDriver ui;
    QVERIFY(!tableWindow(ui));
    ui.openPage(3);
    pressF1In(ui, "Text25");
    TableWindow* window = tableWindow(ui);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    // Keys go where the window system sends them: to the focused window, and
    // in it to the focused field. Both are still the calculator's.
    QTest::qWait(50);
    QWindow* target = QGuiApplication::focusWindow();
    QCOMPARE(target, ui.window().windowHandle());
    QCOMPARE(QApplication::focusWidget(), ui.find("Text25"));
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, '3');
    QTest::keyClick(target, '0');
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(ui.text("Text25"), QStringLiteral("30"));
    // Enter pressed 計算, and the tables followed the press.
    QVERIFY(shownTables(window).at(0).contains(QStringLiteral("[30戸")));

    // F1 again closes the tables, and once more opens the same window.
    QTest::keyClick(target, Qt::Key_F1);
    QVERIFY(!window->isVisible());
    QTest::keyClick(target, Qt::Key_F1);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(ui.window().findChildren<TableWindow*>().size(), 1);
    // Esc in the tables, once the user has turned to them, closes them too.
    turnTo(window);
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("Table1"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
    QTest::keyClick(table, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

void TableWindowTest::highlightStaysOnTheInputsRow()
{
    // 24 dwellings select the 24戸 row; a click on another row, keys in the
    // table, and the calculator's own page keys leave the highlight there.
    WindowDriver ui;
    ui.openPage(3);
    ui.type("Text25", "24");
    pressF1In(ui, "Text25");
    TableWindow* window = tableWindow(ui);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("Table1"));
    QVERIFY(table);
    const auto selectedRow = [table] {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.size() == 1 ? table->item(rows.front().row(), 0)->text()
                                : QStringLiteral("%1 rows").arg(rows.size());
    };
    QCOMPARE(selectedRow(), QStringLiteral("24戸"));

    turnTo(window);
    QTableWidgetItem* other = table->item(16, 0); // 17戸
    table->scrollToItem(other);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(other).center());
    QCOMPARE(selectedRow(), QStringLiteral("24戸"));
    for (const QKeyCombination keys : {QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp),
                                       QKeyCombination(Qt::Key_Up), QKeyCombination(Qt::ShiftModifier, Qt::Key_Down),
                                       QKeyCombination(Qt::ControlModifier, Qt::Key_A), QKeyCombination(Qt::Key_Space)})
        QTest::keyClick(table, keys.key(), keys.keyboardModifiers());
    QCOMPARE(selectedRow(), QStringLiteral("24戸"));
    // A screen reader reports the same row as selected.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(table);
    QCOMPARE(a->tableInterface()->selectedRows(), QList<int>{23});
}

void TableWindowTest::onlyExcessIsColoured()
{
    // At start the drop of 4.45 % is within 5 % and beyond 4 %: of the
    // verdict only 超過 takes the warning colour; a note on an input beyond
    // a table is a warning as a whole.
    WindowDriver ui;
    ui.openPage(1);
    pressF1In(ui, "Text14");
    TableWindow* window = tableWindow(ui);
    QVERIFY(window);
    auto* verdict = window->findChild<QLabel*>(QStringLiteral("TableNote2"));
    QVERIFY(verdict);
    QCOMPARE(verdict->textFormat(), Qt::RichText);
    QTextDocument shown;
    shown.setHtml(verdict->text());
    QCOMPARE(shown.toPlainText(), verdict->accessibleName());
    const QColor normal = verdict->palette().color(QPalette::WindowText);
    QString coloured;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush)
                && it.fragment().charFormat().foreground().color() != normal)
                coloured += it.fragment().text();
    QCOMPARE(coloured, QStringLiteral("超過"));

    ui.type("Text14", "30");
    ui.click("Command2"); // 1.335 % on 30 m: within both
    verdict = window->findChild<QLabel*>(QStringLiteral("TableNote2"));
    QVERIFY(verdict->accessibleName().endsWith(QStringLiteral("とも以内")));
    QVERIFY(!verdict->text().contains(QStringLiteral("color")));
    QCOMPARE(verdict->palette().color(QPalette::WindowText), normal);

    ui.openPage(2); // the tables follow the page
    ui.type("Text19", "70");
    ui.click("Command3");
    auto* beyond = window->findChild<QLabel*>(QStringLiteral("TableNote1"));
    QVERIFY(beyond);
    QVERIFY(beyond->palette().color(QPalette::WindowText) != normal);
}

void TableWindowTest::followsThePageAndTheButtons()
{
    WindowDriver ui;
    ui.openPage(2);
    pressF1In(ui, "Text19");
    TableWindow* window = tableWindow(ui);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());

    // Another page: its first block.
    ui.openPage(3);
    QCOMPARE(window->windowTitle(), QStringLiteral("表 — 集合住宅幹線計算"));
    ui.openPage(1);
    QCOMPARE(window->windowTitle(), QStringLiteral("表 — 電圧降下"));
    QVERIFY(shownTables(window).at(1).contains(QStringLiteral("[120 m 以下")));

    // A press of the button shows what the inputs select now; typing alone does not.
    ui.type("Text14", "60");
    QVERIFY(shownTables(window).at(1).contains(QStringLiteral("[120 m 以下")));
    ui.click("Command2");
    QVERIFY(shownTables(window).at(1).contains(QStringLiteral("[60 m 以下")));

    // The lower block's button shows the lower block's tables.
    ui.openPage(2);
    QCOMPARE(window->windowTitle(), QStringLiteral("表 — 3φ3W 200V"));
    ui.click("Option4");
    ui.click("Command4");
    QCOMPARE(window->windowTitle(), QStringLiteral("表 — ケーブル"));
    QCOMPARE(shownTables(window), QStringList{QStringLiteral("ケーブルの許容電流 (A) [60 | 105 | 185 | 152]")});

    // A closed window stays closed through page switches.
    window->close();
    ui.openPage(0);
    QVERIFY(!window->isVisible());
}

void TableWindowTest::contextMenuEntryOpensTheFieldsBlock()
{
    WindowDriver ui;
    ui.openPage(3);
    QLineEdit* field = ui.find<QLineEdit>("Text31"); // in the transformer block
    QVERIFY(chooseFromContextMenu(field, QStringLiteral("表を開く")));
    QTRY_VERIFY(tableWindow(ui) && tableWindow(ui)->isVisible());
    QCOMPARE(tableWindow(ui)->windowTitle(), QStringLiteral("表 — 集合住宅Tr容量"));
}

void TableWindowTest::sizedToItsTables_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::newRow("lighting") << 0 << "Text1";
    QTest::newRow("voltage drop, the widest") << 1 << "Text13";
    QTest::newRow("motor mains") << 2 << "Text19";
    QTest::newRow("cables") << 2 << "Text22";
    QTest::newRow("feeder, a long table") << 3 << "Text25";
    QTest::newRow("transformer") << 3 << "Text29";
}

void TableWindowTest::sizedToItsTables()
{
    // At whatever scale the run has (a second run sets one): every column is
    // wholly in view without scrolling sideways, and the window is within the screen.
    QFETCH(int, page);
    QFETCH(QString, field);
    WindowDriver ui;
    ui.openPage(page);
    pressF1In(ui, field);
    TableWindow* window = tableWindow(ui);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(QStringLiteral("window %1,%2 %3x%4 on screen %5x%6")
                                                                      .arg(window->frameGeometry().x())
                                                                      .arg(window->frameGeometry().y())
                                                                      .arg(window->frameGeometry().width())
                                                                      .arg(window->frameGeometry().height())
                                                                      .arg(screen.width())
                                                                      .arg(screen.height())));
    auto* scroll = window->findChild<QScrollArea*>();
    QVERIFY(scroll);
    QWidget* view = scroll->viewport();
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    const QList<QTableWidget*> tables = window->findChildren<QTableWidget*>();
    QVERIFY(!tables.isEmpty());
    for (QTableWidget* table : tables) {
        const QString name = table->objectName();
        QHeaderView* header = table->horizontalHeader();
        // No column narrower than its header and its cells want.
        for (int c = 0; c < table->columnCount(); ++c) {
            int wanted = header->sectionSizeHint(c);
            for (int r = 0; r < table->rowCount(); ++r)
                wanted = std::max(wanted, table->sizeHintForIndex(table->model()->index(r, c)).width());
            QVERIFY2(header->sectionSize(c) >= wanted,
                     qPrintable(
                         name + QStringLiteral(" column %1: %2 < %3").arg(c).arg(header->sectionSize(c)).arg(wanted)));
        }
        // The last column ends inside the table's view, which starts at the first.
        const int last = table->columnCount() - 1;
        QCOMPARE(header->sectionViewportPosition(0), 0);
        QVERIFY2(header->sectionViewportPosition(last) + header->sectionSize(last) <= table->viewport()->width(),
                 qPrintable(name));
        // And the table, frame and all, lies inside the window's view.
        const QRect inView(table->mapTo(view, QPoint(0, 0)), table->size());
        QVERIFY2(inView.left() >= 0 && inView.right() < view->width(),
                 qPrintable(QStringLiteral("%1 spans %2..%3 of %4")
                                .arg(name)
                                .arg(inView.left())
                                .arg(inView.right())
                                .arg(view->width())));
    }
}

void TableWindowTest::keptOnScreenWhenItGrows()
{
    // Left low on the screen with a short table, then opened again on a tall one.
    WindowDriver ui;
    ui.openPage(2);
    pressF1In(ui, "Text22");
    TableWindow* window = tableWindow(ui);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    const QRect screen = window->screen()->availableGeometry();
    const int shortHeight = window->frameGeometry().height();
    window->move(screen.left(), screen.bottom() + 1 - shortHeight);
    QTRY_COMPARE(window->frameGeometry().bottom(), screen.bottom());
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());

    ui.openPage(3);
    pressF1In(ui, "Text29");
    QTRY_VERIFY(window->isVisible());
    QVERIFY(window->frameGeometry().height() > shortHeight);
    QVERIFY(screen.contains(window->frameGeometry()));
}

QTEST_MAIN(TableWindowTest)
#include "table_window_test.moc"
