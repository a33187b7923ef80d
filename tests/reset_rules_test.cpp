// SPDX-License-Identifier: GPL-3.0-or-later
// What typing into an input clears, as the blocks' reset rules do it: the
// effects found by running the rules (a cleared field's own rule followed),
// and the lists the README and the users' guide give of them, which must say
// exactly that. On a difference the test prints the list as it should read.
#include "blocks/block_layout.h"
#include "blocks/pages.h"
#include "blocks/reset_rules.h"

#include <QFile>
#include <QTest>

#include <string>

using namespace ohm;

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The block as the lists name it: its page, and on a page of two its heading.
QString blockName(const Block& block)
{
    const Page& page = pageOf(block);
    QString name = QString::fromUtf8(page.caption.data(), static_cast<qsizetype>(page.caption.size()));
    if (page.blocks.size() > 1)
        name += QStringLiteral(" / ") + QString::fromUtf8(controlNamed(block, block.heading)->text.data());
    return name;
}

QStringList names(const Block& block, const std::vector<std::string_view>& fields)
{
    QStringList out;
    for (std::string_view field : fields)
        out << q(fieldName(block, field));
    return out;
}

// The README's list, under an item of its list: one line per watched input.
QString markdownList()
{
    QString out;
    for (const Block* block : allBlocks())
        for (const ResetEffect& e : resetEffects(*block)) {
            out += QStringLiteral("  - %1 — %2: ").arg(blockName(*block), q(fieldName(*block, e.field)));
            if (!e.inputs.empty())
                out += QStringLiteral("the inputs %1; ").arg(names(*block, e.inputs).join(QStringLiteral(", ")));
            out += QStringLiteral("the results %1\n").arg(names(*block, e.results).join(QStringLiteral(", ")));
        }
    return out;
}

// The guide's table rows.
QString htmlRows()
{
    QString out;
    for (const Block* block : allBlocks())
        for (const ResetEffect& e : resetEffects(*block))
            out += QStringLiteral("  <tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                       .arg(blockName(*block).toHtmlEscaped(), q(fieldName(*block, e.field)).toHtmlEscaped(),
                            e.inputs.empty() ? QStringLiteral("—")
                                             : names(*block, e.inputs).join(QStringLiteral("、")).toHtmlEscaped(),
                            names(*block, e.results).join(QStringLiteral("、")).toHtmlEscaped());
    return out;
}

// The text between the file's two markers, each on a line of its own.
QString between(const QString& path, const QString& begin, const QString& end)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(cannot read %1)").arg(path);
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype from = text.indexOf(begin);
    const qsizetype to = text.indexOf(end);
    if (from < 0 || to < from)
        return QStringLiteral("(no %1 … %2 in %3)").arg(begin, end, path);
    const qsizetype start = text.indexOf(u'\n', from) + 1;
    return text.mid(start, text.lastIndexOf(u'\n', to) + 1 - start);
}

} // namespace

class ResetRulesTest : public QObject {
    Q_OBJECT
private slots:
    void effectsOfTheRules_data();
    void effectsOfTheRules();
    void theDocumentsListThem_data();
    void theDocumentsListThem();
};

void ResetRulesTest::effectsOfTheRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("results");
    // clang-format off
    QTest::newRow("間口 X clears an input too") << "Text1" << QStringList{"Text10"}
        << QStringList{"Text4", "Text5", "Text11", "Text12"};
    QTest::newRow("電流 I, results only") << "Text13" << QStringList{} << QStringList{"Text16", "Text17"};
    QTest::newRow("戸当容量 clears 戸数, whose rule clears the results")
        << "Text24" << QStringList{"Text25"} << QStringList{"Text26", "Text27", "Text28"};
    QTest::newRow("row 1's 戸数 clears rows 2 to 4")
        << "Text29" << QStringList{"Text31", "Text32", "Text34", "Text35", "Text37", "Text38"}
        << QStringList{"Text30", "Text33", "Text36", "Text39", "Text40", "Text41"};
    // clang-format on
}

void ResetRulesTest::effectsOfTheRules()
{
    QFETCH(QString, field);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, results);
    bool found = false;
    for (const Block* block : allBlocks())
        for (const ResetEffect& e : resetEffects(*block)) {
            if (QString::fromUtf8(e.field.data(), static_cast<qsizetype>(e.field.size())) != field)
                continue;
            found = true;
            QStringList gotInputs, gotResults;
            for (std::string_view f : e.inputs)
                gotInputs << QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
            for (std::string_view f : e.results)
                gotResults << QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
            QCOMPARE(gotInputs, inputs);
            QCOMPARE(gotResults, results);
        }
    QVERIFY(found);
}

void ResetRulesTest::theDocumentsListThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("README") << QStringLiteral(OHMBREL_SOURCE_DIR "/README.md") << markdownList();
    QTest::newRow("users' guide") << QStringLiteral(OHMBREL_SOURCE_DIR "/docs/manual-ja.html") << htmlRows();
}

void ResetRulesTest::theDocumentsListThem()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
#ifdef Q_OS_WIN
    // Under Wine the source tree is reached through the drive that maps the
    // host's root; where it is not, the host's own run checks the same files.
    if (!QFile::exists(file))
        QSKIP("the source tree is not reachable from this Windows prefix");
#endif
    const QString listed = between(file, QStringLiteral("<!-- reset-rules -->"),
                                   QStringLiteral("<!-- /reset-rules -->"));
    if (listed != expected)
        qWarning("%s should list, between its reset-rules markers:\n%s", qPrintable(file), qPrintable(expected));
    QCOMPARE(listed, expected);
}

QTEST_APPLESS_MAIN(ResetRulesTest)
#include "reset_rules_test.moc"
