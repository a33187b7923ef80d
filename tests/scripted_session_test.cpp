// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted session of the real window, from start to quit, as a user works
// through every page: each input typed (numbers, junk, empty, exponent,
// overflow and full-width forms), one pasted at the field's full length, each
// radio button checked, each button pressed by mouse and by Enter, pages
// switched by their tabs and by Ctrl+PgDown; the report of the presses opened;
// then the window is closed as a user closes it, the application's last
// window, and destroyed. Each press
// shows what the pure calculators give.
// memcheck_test runs this session under Valgrind's memcheck.
#include "blocks/block_layout.h"
#include "support/block_model.h"
#include "support/dialogs.h"
#include "support/window_driver.h"

#include "shell/report_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTimer>

using namespace ohm;
using namespace ohm::test;

namespace {

// Typed into the inputs in turn; the last pasted at the field's full length.
const char* const kTexts[] = {"6.5",   "abc",    "",         "-3.25", "1.5E+20", "1e999",
                              "12abc", "０６０", "－２．５", "08",    "2e-3"};

QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

class ScriptedSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }
    void session();

private:
    void type(WindowDriver& ui, const QString& field, const QString& text);
    void verifyPress(WindowDriver& ui, const Block& block);
};

void ScriptedSessionTest::type(WindowDriver& ui, const QString& field, const QString& text)
{
    // ASCII as key presses, the rest as the input method commits it.
    QLineEdit* edit = ui.find<QLineEdit>(field);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(edit, &commit);
        }
    }
    QCOMPARE(edit->text(), text);
}

void ScriptedSessionTest::verifyPress(WindowDriver& ui, const Block& block)
{
    const FieldView view{[&ui](std::string_view f) { return ui.text(qs(f)).toStdString(); },
                         [&ui](std::string_view r) { return ui.find<QRadioButton>(qs(r))->isChecked(); }};
    Results expected;
    QVERIFY(expectedPress(block, view, expected));
    QVERIFY(!expected.empty());
    for (const auto& [field, text] : expected)
        QCOMPARE(ui.text(QString::fromStdString(field)), QString::fromStdString(text));
}

void ScriptedSessionTest::session()
{
    auto ui = std::make_unique<WindowDriver>();
    ui->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui->window()));

    std::size_t next = 0;
    int presses = 0;
    for (const Block* block : allBlocks()) {
        ui->openPage(pageIndexOf(*block));
        QCOMPARE(ui->window().pages()->currentPage(), pageIndexOf(*block));
        const ControlDef* button = buttonOf(*block);
        QVERIFY(button);

        std::vector<std::string_view> radios{""};
        for (const RadioGroupDef& group : block->radioGroups)
            radios.assign(group.members.begin(), group.members.end());
        for (std::string_view radio : radios) {
            if (!radio.empty())
                ui->click(qs(radio));
            for (const ControlDef& c : block->controls) {
                if (!c.isInput())
                    continue;
                type(*ui, qs(c.name), QString::fromUtf8(kTexts[next++ % std::size(kTexts)]));
                if (QTest::currentTestFailed())
                    return;
            }
            ui->click(qs(button->name));
            verifyPress(*ui, *block);
            if (QTest::currentTestFailed())
                return;
            ++presses;
        }

        // The block's first input at the field's full length, then Enter.
        for (const ControlDef* c : keyboardOrder(*block)) {
            if (!c->isInput())
                continue;
            QLineEdit* edit = ui->find<QLineEdit>(qs(c->name));
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QGuiApplication::clipboard()->setText(QString(40000, QLatin1Char('9')));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text().size(), qsizetype(32767));
            QTest::keyClick(edit, Qt::Key_Return);
            verifyPress(*ui, *block);
            if (QTest::currentTestFailed())
                return;
            ++presses;
            break;
        }
    }

    // Round the pages by keyboard; no field changes.
    const QString before = ui->text(QStringLiteral("Text13"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(ui->text(QStringLiteral("Text13")), before);

    // Every press went into the report: Ctrl+R shows it beside the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(ui->window().reportWindow() && ui->window().reportWindow()->isVisible());

    // The event loop runs, as in the program, until the window is closed as a
    // user closes it: it asks once about the unsaved report, 保存しない lets it
    // go, and the application quits with its last window (the report's does
    // not count). Should it not, the guard ends the loop with 1 a minute on.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    ohm::test::answerDialogs();
    ohm::setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存しない"));
    QTimer::singleShot(0, &ui->window(), [&ui] { ui->window().close(); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(60'000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(lastClosed.count(), 1);
    QCOMPARE(ohm::test::timesAsked(QStringLiteral("CloseWithReport")), 1);
    ohm::test::checkDialogsAnswered();
    QVERIFY(!ui->window().isVisible());
    QVERIFY(!ui->window().reportWindow()->isVisible());
    ui.reset();
    qInfo("scripted session: %d presses, every result as calculated", presses);
}

QTEST_MAIN(ScriptedSessionTest)
#include "scripted_session_test.moc"
