// Every block's handlers, run without a display against a recording window:
// a handler touches only its own block's controls, and the only Change chain
// is the one from the capacity per dwelling to the dwelling count.
#include "blocks/pages.h"
#include "blocks/sheet.h"
#include "support/recording_fields.h"

#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ohm;
using ohm::test::RecordingFields;

namespace {


std::set<std::string> watchedFields()
{
    std::set<std::string> watched;
    for (const Block* block : allBlocks())
        for (const Handler& h : block->handlers)
            if (h.event == Event::Change)
                watched.emplace(h.control);
    return watched;
}

} // namespace

class BlocksTest : public QObject {
    Q_OBJECT

private slots:
    void handlersTouchOnlyTheirOwnBlock();
    void onlyTheDwellingCountChains();
    void sheetsReadOnlyTheirBlockAndWriteNothing();
    void controlNamesAreUnique();
};

void BlocksTest::handlersTouchOnlyTheirOwnBlock()
{
    for (const Block* block : allBlocks()) {
        std::set<std::string> own;
        for (const ControlDef& c : block->controls)
            own.emplace(c.name);
        for (const Handler& h : block->handlers) {
            // With each radio of the page checked in turn, so every branch runs.
            for (const char* radio : {"", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6"}) {
                RecordingFields fields;
                fields.checked = {radio};
                h.run(fields);
                for (const std::string& name : fields.touched)
                    QVERIFY2(own.count(name), (std::string(block->name) + " touches " + name).c_str());
            }
        }
    }
}

void BlocksTest::onlyTheDwellingCountChains()
{
    // A Change handler that sets a watched field starts a chain. The only one is
    // Text24 -> Text25, and Text25's own rule sets no watched field, so it ends there.
    const std::set<std::string> watched = watchedFields();
    std::map<std::string, std::set<std::string>> chains;
    for (const Block* block : allBlocks())
        for (const Handler& h : block->handlers) {
            RecordingFields fields;
            h.run(fields);
            for (const std::string& name : fields.written)
                if (watched.count(name) && h.event == Event::Change)
                    chains[std::string(h.control)].insert(name);
                else if (watched.count(name))
                    QFAIL(("a button writes the watched field " + name).c_str());
        }
    QCOMPARE(chains.size(), std::size_t(1));
    QCOMPARE(chains.begin()->first, std::string("Text24"));
    QCOMPARE(chains.begin()->second, std::set<std::string>{"Text25"});
}

void BlocksTest::sheetsReadOnlyTheirBlockAndWriteNothing()
{
    for (const Block* block : allBlocks()) {
        QVERIFY2(block->sheet, block->name.data());
        std::set<std::string> own;
        for (const ControlDef& c : block->controls)
            own.emplace(c.name);
        for (const char* radio : {"", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6"}) {
            RecordingFields fields;
            fields.checked = {radio};
            Sheet sheet;
            block->sheet(*block, fields, sheet);
            QVERIFY(!sheet.entries().empty());
            QVERIFY2(fields.written.empty(), block->name.data());
            for (const std::string& name : fields.touched)
                QVERIFY2(own.count(name), (std::string(block->name) + " sheet reads " + name).c_str());
        }
    }
}

void BlocksTest::controlNamesAreUnique()
{
    std::set<std::string> names{"SSTab1", "Label8"};
    std::size_t count = 2;
    for (const Block* block : allBlocks())
        for (const ControlDef& c : block->controls) {
            names.emplace(c.name);
            ++count;
        }
    QCOMPARE(names.size(), count);
    // Text1-Text41, Label1-Label82, Command1-Command6, Option1-Option6, SSTab1.
    QCOMPARE(count, std::size_t(41 + 82 + 6 + 6 + 1));
}

QTEST_APPLESS_MAIN(BlocksTest)
#include "blocks_test.moc"
