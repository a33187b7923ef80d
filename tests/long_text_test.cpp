// SPDX-License-Identifier: GPL-3.0-or-later
// The longest text a field holds, QLineEdit's maxLength of 32767 characters,
// pasted at once into every input: the field keeps exactly the first 32767,
// its Change resets what it resets, and a press of the block's button shows at
// once, before any other event is processed, what the pure calculators give
// for the inputs as shown.
#include "blocks/block_layout.h"
#include "support/block_model.h"
#include "support/window_driver.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

using namespace ohm;
using namespace ohm::test;

namespace {

constexpr int kMaxFieldLength = 32767;

// The texts, each a full field: what readNumber makes of them is in the name.
QString longText(const QString& form)
{
    const int n = kMaxFieldLength;
    if (form == QLatin1String("nines: +inf"))
        return QString(n, QLatin1Char('9'));
    if (form == QLatin1String("minus nines: -inf"))
        return QLatin1Char('-') + QString(n - 1, QLatin1Char('9'));
    if (form == QLatin1String("one and zeros: +inf"))
        return QLatin1Char('1') + QString(n - 1, QLatin1Char('0'));
    if (form == QLatin1String("zeros and one: 0"))
        return QStringLiteral("0.") + QString(n - 3, QLatin1Char('0')) + QLatin1Char('1');
    if (form == QLatin1String("padded key: 60"))
        return QString(n - 2, QLatin1Char('0')) + QStringLiteral("60");
    if (form == QLatin1String("eight and zeros: 8"))
        return QStringLiteral("8.") + QString(n - 2, QLatin1Char('0'));
    if (form == QLatin1String("junk after: 6.5"))
        return QStringLiteral("6.5") + QString(n - 3, QLatin1Char('x'));
    if (form == QLatin1String("full-width nines"))
        return QString(n, QChar(0xFF19));
    if (form == QLatin1String("beyond the limit: +inf"))
        return QString(n + 9000, QLatin1Char('7'));
    qFatal("no text %s", qPrintable(form));
}

const char* const kForms[] = {"nines: +inf",      "minus nines: -inf", "one and zeros: +inf",
                              "zeros and one: 0", "padded key: 60",    "eight and zeros: 8",
                              "junk after: 6.5",  "full-width nines",  "beyond the limit: +inf"};

} // namespace

class LongTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }
    void pasteAndPress_data();
    void pasteAndPress();

private:
    const BlockRules m_rules;
};

void LongTextTest::pasteAndPress_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("form");
    for (const Block* block : allBlocks())
        for (const ControlDef& c : block->controls)
            if (c.isInput())
                for (const char* form : kForms)
                    QTest::addRow("%s, %s", c.name.data(), form)
                        << QString::fromUtf8(c.name.data(), c.name.size()) << QString::fromLatin1(form);
}

void LongTextTest::pasteAndPress()
{
    QFETCH(QString, field);
    QFETCH(QString, form);
    const std::string name = field.toStdString();
    const Block* block = nullptr;
    for (const Block* b : allBlocks())
        for (const ControlDef& c : b->controls)
            if (c.name == name)
                block = b;
    QVERIFY(block);

    WindowDriver ui;
    ui.openPage(pageIndexOf(*block));
    // Radio buttons of the block checked, so that every button computes.
    for (const RadioGroupDef& group : block->radioGroups)
        ui.click(QString::fromUtf8(group.members.back().data(), group.members.back().size()));

    const QString text = longText(form);
    QLineEdit* edit = ui.find<QLineEdit>(field);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(text);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    const qint64 pasteMs = clock.restart();

    QCOMPARE(edit->text().size(), qsizetype(kMaxFieldLength));
    QCOMPARE(edit->text(), text.left(kMaxFieldLength));
    for (const std::string& reset : m_rules.resets(name))
        QCOMPARE(ui.text(QString::fromStdString(reset)), QStringLiteral("0"));

    const ControlDef* button = buttonOf(*block);
    QVERIFY(button);
    ui.click(QString::fromUtf8(button->name.data(), button->name.size()));
    const qint64 pressMs = clock.elapsed();

    // Read straight after the click returns: nothing is left for later.
    const FieldView view{
        [&ui](std::string_view f) { return ui.text(QString::fromUtf8(f.data(), f.size())).toStdString(); },
        [&ui](std::string_view r) {
            return ui.find<QRadioButton>(QString::fromUtf8(r.data(), r.size()))->isChecked();
        }};
    Results expected;
    QVERIFY(expectedPress(*block, view, expected));
    QVERIFY(!expected.empty());
    for (const auto& [result, shown] : expected)
        QCOMPARE(ui.text(QString::fromStdString(result)), QString::fromStdString(shown));
    QCOMPARE(edit->text(), text.left(kMaxFieldLength)); // the press reads the field, it does not change it
    qInfo("paste %lld ms, press %lld ms", static_cast<long long>(pasteMs), static_cast<long long>(pressMs));
}

QTEST_MAIN(LongTextTest)
#include "long_text_test.moc"
