// SPDX-License-Identifier: GPL-3.0-or-later
// Where the companion windows open, through real key events: Ctrl+R's report
// and F1's tables beside the calculator, to its right where the screen has
// room, else to its left, within the screen; the report only the first time.
// The offscreen screen is made wide enough to hold the calculator and the
// report side by side. The report of a file named on the command line waits
// for the calculator to be on the screen, or for two seconds.
#include "support/window_driver.h"

#include "shell/report_window.h"
#include "shell/table_window.h"
#include "shell/window_placement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace ohm;
using ohm::test::WindowDriver;

namespace {

constexpr QSize kScreen(1600, 900);

// The window that opened: Ctrl+R's report or F1's tables.
QWidget* open(WindowDriver& ui, const QString& which)
{
    ui.window().activateWindow();
    if (!QTest::qWaitForWindowActive(&ui.window()))
        qWarning("the calculator did not become active");
    QWidget* focus = QApplication::focusWidget();
    if (which == QLatin1String("report")) {
        QTest::keyClick(focus, Qt::Key_R, Qt::ControlModifier);
        return ui.window().reportWindow();
    }
    QTest::keyClick(focus, Qt::Key_F1);
    return ui.window().findChild<TableWindow*>();
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }
    void opensBesideTheCalculator_data();
    void opensBesideTheCalculator();
    void reportKeepsWhereTheUserPutIt();
    void tablesOpenAgainClearOfTheReport();
    void waitsUntilOnScreen_data();
    void waitsUntilOnScreen();
    void keysBringTheOtherForward_data();
    void keysBringTheOtherForward();
    void arrangesBeside_data();
    void arrangesBeside();
};

void WindowPlacementTest::opensBesideTheCalculator_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("left"); // of the calculator
    QTest::addColumn<QString>("side");

    QTest::newRow("report, room on the right") << "report" << 40 << "right";
    QTest::newRow("report, at the right edge") << "report" << kScreen.width() - 360 << "left";
    QTest::newRow("tables, room on the right") << "tables" << 40 << "right";
    QTest::newRow("tables, at the right edge") << "tables" << kScreen.width() - 360 << "left";
}

void WindowPlacementTest::opensBesideTheCalculator()
{
    QFETCH(QString, which);
    QFETCH(int, left);
    QFETCH(QString, side);
    WindowDriver ui;
    QCOMPARE(ui.window().screen()->geometry().size(), kScreen);
    ui.window().move(left, 60);
    QTRY_COMPARE(ui.window().pos(), QPoint(left, 60));

    QWidget* window = open(ui, which);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    const QRect calculator = ui.window().frameGeometry();
    const QRect opened = window->frameGeometry();
    QVERIFY2(!opened.intersects(calculator),
             qPrintable(QStringLiteral("%1 x %2 over the calculator").arg(opened.left()).arg(opened.width())));
    if (side == QLatin1String("right"))
        QVERIFY(opened.left() > calculator.right() && opened.left() - calculator.right() < 20);
    else
        QVERIFY(opened.right() < calculator.left() && calculator.left() - opened.right() < 20);
    QCOMPARE(opened.top(), calculator.top());
    QVERIFY(ui.window().screen()->availableGeometry().contains(opened));
}

void WindowPlacementTest::reportKeepsWhereTheUserPutIt()
{
    WindowDriver ui;
    ui.window().move(40, 60);
    QWidget* report = open(ui, "report");
    QVERIFY(report);
    QTRY_VERIFY(report->isVisible());
    // The user closes it and puts it somewhere else.
    report->close();
    report->move(900, 300);
    QVERIFY(open(ui, "report") == report);
    QTRY_VERIFY(report->isVisible());
    QCOMPARE(report->pos(), QPoint(900, 300));
}

void WindowPlacementTest::tablesOpenAgainClearOfTheReport()
{
    // F1 opens the tables right of the calculator and closes them; the report
    // then opens there, and F1 brings the tables back beside both.
    WindowDriver ui;
    ui.window().move(40, 60);
    QTRY_COMPARE(ui.window().pos(), QPoint(40, 60));
    QWidget* tables = open(ui, "tables");
    QVERIFY(tables);
    QTRY_VERIFY(tables->isVisible());
    const QRect first = tables->frameGeometry();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTRY_VERIFY(!tables->isVisible());
    QWidget* report = open(ui, "report");
    QVERIFY(report);
    QTRY_VERIFY(report->isVisible());
    QVERIFY2(report->frameGeometry().intersects(first), "the report opened elsewhere: nothing to check");
    // Past the seconds in which the report itself still moves off a window it meets.
    QTest::qWait(3500);
    QVERIFY(open(ui, "tables") == tables);
    QTRY_VERIFY(tables->isVisible());
    QTRY_VERIFY2(!tables->frameGeometry().intersects(report->frameGeometry())
                     && !tables->frameGeometry().intersects(ui.window().frameGeometry()),
                 qPrintable(QStringLiteral("tables at %1,%2").arg(tables->x()).arg(tables->y())));
}

void WindowPlacementTest::waitsUntilOnScreen_data()
{
    QTest::addColumn<int>("showAfter"); // ms after the watch starts; -1: never
    QTest::addColumn<int>("earliest");  // ms before which `then` must not have run
    QTest::addColumn<int>("latest");    // ms by which it must have run
    // Well before the two seconds after which it would run anyway, which
    // Qt's coarse timers keep to within 5 %.
    QTest::newRow("shown at once") << 0 << 0 << 1500;
    QTest::newRow("shown later: waits for it") << 600 << 600 << 1700;
    // A window manager that never maps it must not keep the report away.
    QTest::newRow("never shown: runs anyway") << -1 << 1850 << 3000;
}

void WindowPlacementTest::waitsUntilOnScreen()
{
    QFETCH(int, showAfter);
    QFETCH(int, earliest);
    QFETCH(int, latest);
    QWidget window;
    window.resize(200, 100);
    window.winId(); // a native window that is not on the screen yet
    QVERIFY(!window.windowHandle()->isExposed());
    QElapsedTimer clock;
    clock.start();
    qint64 ranAt = -1;
    int moves = 0;
    qint64 movedAt = -1; // the latest move the watch followed
    whenOnScreen(
        window, [&] { ranAt = clock.elapsed(); },
        [&] {
            ++moves;
            movedAt = clock.elapsed();
        });
    if (showAfter >= 0)
        QTimer::singleShot(showAfter, &window, [&] { window.show(); });
    QTRY_VERIFY_WITH_TIMEOUT(ranAt >= 0, latest + 500);
    QVERIFY2(ranAt >= earliest && ranAt <= latest, qPrintable(QString::number(ranAt)));
    QCOMPARE(moves, 0); // nothing is placed before `then`

    // Then the window's moves, and a few times a second for three seconds,
    // and then no more (the bound leaves room for a loaded machine).
    window.move(window.pos() + QPoint(30, 0));
    QTRY_VERIFY(moves > 0);
    QTest::qWait(std::max(0, 3000 - static_cast<int>(clock.elapsed() - ranAt)));
    int settled = 0;
    do {
        settled = moves;
        window.move(window.pos() + QPoint(30, 0));
        QTest::qWait(600);
    } while (moves != settled && clock.elapsed() - ranAt < 6000);
    QCOMPARE(moves, settled);
    // The watch ended about three seconds after `then`: the loop above may
    // wait on a loaded machine, the watch itself must not go on.
    QVERIFY2(movedAt - ranAt <= 3600, qPrintable(QString::number(movedAt - ranAt)));
}

void WindowPlacementTest::keysBringTheOtherForward_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("F6 in the report") << false;
    QTest::newRow("計算機を前面に in the report's menu") << true;
}

void WindowPlacementTest::keysBringTheOtherForward()
{
    // The report's key, or its menu, brings the calculator to the front;
    // Ctrl+R there brings the report back, though it is open already.
    QFETCH(bool, byMenu);
    WindowDriver ui;
    QWidget* report = open(ui, "report");
    QVERIFY(report);
    QVERIFY(QTest::qWaitForWindowActive(report));
    for (int round = 0; round < 2; ++round) {
        if (byMenu)
            QVERIFY(ohm::test::chooseFromContextMenu(report->findChild<QWidget*>(QStringLiteral("ReportEntries")),
                                                     QStringLiteral("計算機を前面に")));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QTRY_VERIFY(ui.window().isActiveWindow());
        QVERIFY(report->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(report->isActiveWindow());
    }
}

void WindowPlacementTest::arrangesBeside_data()
{
    // Frames as Openbox leaves them at scale 1 (calculator 349 × 288, report
    // 642 × 505 that may narrow to 550 × 247, tables 395 × 329), on screens
    // of 1600 × 1000 at scale 1, 1.5 and 2 and smaller ones.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("calculator");
    QTest::addColumn<QList<QRect>>("open");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QString>("side");   // right, left, below or "": where it may
    QTest::addColumn<bool>("apart");     // meets neither the calculator nor the open windows
    QTest::addColumn<bool>("moves");     // the calculator moves to make room
    QTest::addColumn<int>("mostHidden"); // % of the calculator it may hide
    const QSize report(642, 505), least(550, 247), tables(395, 329);
    QTest::newRow("room on the right: there at full size")
        << QRect(0, 0, 1600, 1000) << QRect(40, 60, 349, 288) << QList<QRect>() << report << least << "right" << true
        << false << 0;
    QTest::newRow("right edge: on the left") << QRect(0, 0, 1600, 1000) << QRect(1240, 60, 349, 288) << QList<QRect>()
                                             << report << least << "left" << true << false << 0;
    QTest::newRow("centred: narrowed to the room on the right")
        << QRect(0, 0, 1600, 1000) << QRect(625, 356, 349, 288) << QList<QRect>() << report << least << "right" << true
        << false << 0;
    QTest::newRow("centred, tables on the right: the report on the left")
        << QRect(0, 0, 1600, 1000) << QRect(625, 356, 349, 288) << QList<QRect>{QRect(982, 356, 395, 329)} << report
        << least << "left" << true << false << 0;
    QTest::newRow("centred, report on the right: the tables on the left, whole")
        << QRect(0, 0, 1600, 1000) << QRect(625, 356, 349, 288) << QList<QRect>{QRect(982, 356, 618, 505)} << tables
        << tables << "left" << true << false << 0;
    // 1600 × 1000 at 1.5: no side of the calculator in the middle holds even the narrowest report.
    QTest::newRow("centred at 1.5: the calculator moves over")
        << QRect(0, 0, 1067, 667) << QRect(359, 190, 349, 288) << QList<QRect>() << report << least << "" << true
        << true << 0;
    // At 2: the screen holds the two neither side by side nor one above the other.
    QTest::newRow("centred at 2: into corners, the title bar clear")
        << QRect(0, 0, 800, 500) << QRect(225, 106, 349, 288) << QList<QRect>() << report << least << "" << false
        << true << 5;
    QTest::newRow("screen smaller than the report: within it")
        << QRect(0, 0, 512, 350) << QRect(80, 30, 349, 288) << QList<QRect>() << report << least << "" << false << true
        << 100;
}

void WindowPlacementTest::arrangesBeside()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, calculator);
    QFETCH(QList<QRect>, open);
    QFETCH(QSize, wanted);
    QFETCH(QSize, least);
    QFETCH(QString, side);
    QFETCH(bool, apart);
    QFETCH(bool, moves);
    QFETCH(int, mostHidden);
    const QRect title(calculator.topLeft(), QSize(calculator.width(), 20));
    const Placement placement = arrangeBeside({.screen = screen,
                                               .calculator = calculator,
                                               .titleBar = title,
                                               .open = open,
                                               .wanted = wanted,
                                               .least = least});
    const QRect frame = placement.frame;
    const QPoint shift = placement.groupShift;
    const QString where = QStringLiteral("(%1,%2 %3x%4), calculator moved by (%5,%6)")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(shift.x())
                              .arg(shift.y());
    QVERIFY2(screen.contains(frame), qPrintable(where));
    QVERIFY2(frame.width() >= std::min(least.width(), screen.width())
                 && frame.height() >= std::min(least.height(), screen.height()) && frame.width() <= wanted.width()
                 && frame.height() <= wanted.height(),
             qPrintable(where));
    const QRect calc = calculator.translated(shift);
    QVERIFY2(screen.contains(calc), qPrintable(where));
    QVERIFY2(!frame.intersects(title.translated(shift)), qPrintable(where));
    QCOMPARE(!shift.isNull(), moves);
    if (apart) {
        QVERIFY2(!frame.intersects(calc), qPrintable(where));
        for (const QRect& o : open)
            QVERIFY2(!frame.intersects(o.translated(shift)), qPrintable(where));
    }
    const QRect hidden = frame.intersected(calc);
    QVERIFY2(qint64(hidden.width()) * hidden.height() * 100 <= qint64(mostHidden) * calc.width() * calc.height(),
             qPrintable(where));
    if (side == QLatin1String("right"))
        QVERIFY2(frame.left() > calc.right() && frame.top() == calc.top(), qPrintable(where));
    if (side == QLatin1String("left"))
        QVERIFY2(frame.right() < calc.left() && frame.top() == calc.top(), qPrintable(where));
    // As large as it can be there: the whole of what is wanted, or all the room on its side.
    if (side == QLatin1String("right") && frame.width() < wanted.width())
        QCOMPARE(frame.right(), screen.right());
}

int main(int argc, char* argv[])
{
    // Qt's offscreen screen is 800 × 600 unless told otherwise: too narrow for
    // the calculator and a 640-pixel report side by side.
    // The file is named relative to a scratch folder made current: the
    // platform's options are split at colons, which a Windows path has.
    QTemporaryDir dir;
    const QString config = QStringLiteral("screen.json");
    const QString working = QDir::currentPath();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && QDir::setCurrent(dir.path())) {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(config));
        file.write(QStringLiteral(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": %1, "height": %2,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(kScreen.width())
                       .arg(kScreen.height())
                       .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    }
    QApplication app(argc, argv); // reads the file
    QDir::setCurrent(working);    // so that the scratch folder can go
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_placement_test.moc"
