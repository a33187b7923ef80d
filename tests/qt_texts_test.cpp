// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts show in Japanese like the window, whatever the locale: the
// entries of a field's context menu opened by a real right-click, the
// standard buttons of the dialogs the program opens, and Qt's file dialog;
// and a copy of the translation beside the program goes before Qt's own.
#include "support/window_driver.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

using ohm::test::WindowDriver;

class QtTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A user whose locale says English (the suite runs under C.UTF-8 too).
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        WindowDriver::prepare();
    }

    void fieldContextMenu_data();
    void fieldContextMenu();
    void dialogButtons_data();
    void dialogButtons();
    void fileDialog();
    void translationBesideTheProgram();
};

void QtTextsTest::fieldContextMenu_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("input") << QStringLiteral("Text1") << false;
    QTest::newRow("result (read-only)") << QStringLiteral("Text5") << true;
}

void QtTextsTest::fieldContextMenu()
{
    QFETCH(QString, field);
    QFETCH(bool, readOnly);
    WindowDriver ui;
    ui.openPage(0);
    QLineEdit* edit = ui.find<QLineEdit>(field);
    QCOMPARE(edit->isReadOnly(), readOnly);
    // Through the window, as the window system delivers it, so that Qt makes the
    // context-menu event of the right button itself.
    QWindow* window = ui.window().windowHandle();
    QTest::mouseClick(window, Qt::RightButton, {}, edit->mapTo(&ui.window(), edit->rect().center()));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));

    const auto texts = [](const QList<QAction*>& actions) {
        QStringList out;
        for (const QAction* action : actions)
            if (!action->isSeparator())
                out << action->text().section(QLatin1Char('\t'), 0, 0);
        return out;
    };
    const QStringList entries = texts(menu->actions());
    menu->close();
    // Qt's own entries (a read-only field offers only what cannot change it),
    // then the program's, which are Japanese already.
    const QStringList expected = (readOnly ? QStringList{"コピー(&C)", "すべてを選択"}
                                           : QStringList{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)",
                                                         "貼り付け(&P)", "削除", "すべてを選択"})
                                 + texts(ui.window().actions()) + texts(edit->actions());
    QVERIFY(entries.contains(QStringLiteral("計算書をコピー")));
    QCOMPARE(entries, expected);
}

void QtTextsTest::dialogButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("キャンセル");
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("保存");
    QTest::newRow("Close") << int(QDialogButtonBox::Close) << QStringLiteral("閉じる");
    QTest::newRow("Open") << int(QDialogButtonBox::Open) << QStringLiteral("開く");
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("はい(Y)");
    QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("いいえ(N)");
    QTest::newRow("Discard") << int(QDialogButtonBox::Discard) << QStringLiteral("変更を破棄");
}

void QtTextsTest::dialogButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
    QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
}

void QtTextsTest::fileDialog()
{
    // Qt's own file dialog, as a program that saves a file shows it.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("名前を付けて保存"));
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    QVERIFY2(buttons.contains(QStringLiteral("保存(&S)")) && buttons.contains(QStringLiteral("キャンセル")),
             qPrintable(buttons.join(QLatin1Char(' '))));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("ファイル名(&N):")), qPrintable(labels.join(QLatin1Char(' '))));
}

void QtTextsTest::translationBesideTheProgram()
{
    // A build that carries its own qtbase_ja.qm in a translations folder beside
    // the program (the Windows one) takes that copy before Qt's. Run a copy of
    // this test from a folder whose "Japanese" file is Qt's German one, and see
    // that German is what the copy shows.
    if (qEnvironmentVariableIsSet("OHMBREL_BESIDE_CHECK")) {
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Rückgängig"));
        return;
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Qt for Windows has no translations of its own: there the German file
    // waits beside the test, with the Japanese one.
    QString german = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFile::exists(german))
        german = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/qtbase_de.qm");
    // Keep the program's own name: Windows starts only a file that ends in .exe.
    const QString copy = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("translations")));
    QVERIFY(QFile::copy(german, dir.filePath(QStringLiteral("translations/qtbase_ja.qm"))));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OHMBREL_BESIDE_CHECK"), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(copy, {QStringLiteral("translationBesideTheProgram")});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());
}

QTEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
