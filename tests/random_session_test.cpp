// SPDX-License-Identifier: GPL-3.0-or-later
// A random session of the real window on the offscreen platform: thousands of
// input events drawn from a fixed seed (printed; OHMBREL_RANDOM_SEED and
// OHMBREL_RANDOM_EVENTS choose another seed and count). Texts of every kind
// (numbers, junk, empty, huge, negative, exponent and full-width forms) are
// typed or pasted into every field, every button is pressed by mouse or by
// Enter, radio buttons are checked, and pages are switched by their tabs and
// by Ctrl+PgDown and Ctrl+PgUp.
// After each event the window must show:
//   - after a press, the block's results as the pure calculators give them
//     for its inputs as shown (tests/support/block_model.h);
//   - after a watched field changed, every field its Change resets reads "0";
//   - no other field changed, in its block or any other; a page switch and a
//     radio button change no field at all;
//   - no result the program wrote is empty, "inf" or "nan".
// A failure prints the seed and the shortest list of events that still fails
// on a fresh window.
#include "blocks/block_layout.h"
#include "support/block_model.h"
#include "support/window_driver.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>

using namespace ohm;
using namespace ohm::test;

namespace {

constexpr int kMaxFieldLength = 32767; // QLineEdit's maxLength
constexpr std::uint64_t kDefaultSeed = 20261220;
constexpr int kDefaultEvents = 6000;
const int kPageCount = static_cast<int>(allPages().size());

struct Action {
    enum class Kind { Type, Paste, Press, Enter, Check, OpenPage, NextPage, PreviousPage };
    Kind kind;
    std::string control; // field, button or radio button
    QString text;        // typed or pasted
    int page = 0;        // OpenPage
};

QString shortText(const QString& text)
{
    if (text.size() <= 48)
        return QLatin1Char('"') + text + QLatin1Char('"');
    return QStringLiteral("\"%1...\" (%2 characters)").arg(text.left(24)).arg(text.size());
}

QString describe(const Action& a)
{
    const QString control = QString::fromStdString(a.control);
    switch (a.kind) {
    case Action::Kind::Type:
        return QStringLiteral("type %1 into %2").arg(shortText(a.text), control);
    case Action::Kind::Paste:
        return QStringLiteral("paste %1 into %2").arg(shortText(a.text), control);
    case Action::Kind::Press:
        return QStringLiteral("press %1").arg(control);
    case Action::Kind::Enter:
        return QStringLiteral("Enter in %1").arg(control);
    case Action::Kind::Check:
        return QStringLiteral("check %1").arg(control);
    case Action::Kind::OpenPage:
        return QStringLiteral("open page %1").arg(a.page);
    case Action::Kind::NextPage:
        return QStringLiteral("Ctrl+PgDown");
    case Action::Kind::PreviousPage:
        return QStringLiteral("Ctrl+PgUp");
    }
    return {};
}

// The controls of every block, by kind, and the block each belongs to.
struct Layout {
    std::vector<const ControlDef*> fields, inputs, buttons, radios;
    std::map<std::string, const Block*, std::less<>> blockOf;
    std::map<std::string, std::vector<std::string>, std::less<>> groupOf; // radio -> its group's members
    std::set<std::string, std::less<>> results;                           // fields some button writes

    explicit Layout(const BlockRules& rules)
    {
        for (const Block* block : allBlocks()) {
            for (const ControlDef& c : block->controls) {
                blockOf[std::string(c.name)] = block;
                if (c.kind == ControlKind::TextField)
                    fields.push_back(&c);
                if (c.isInput())
                    inputs.push_back(&c);
                if (c.kind == ControlKind::RadioButton)
                    radios.push_back(&c);
            }
            if (const ControlDef* button = buttonOf(*block)) {
                buttons.push_back(button);
                const auto& w = rules.writes(button->name);
                results.insert(w.begin(), w.end());
            }
            for (const RadioGroupDef& group : block->radioGroups)
                for (std::string_view member : group.members)
                    groupOf[std::string(member)] = {group.members.begin(), group.members.end()};
        }
    }
};

// Draws texts and events from one seed. Only the raw 64-bit output of the
// engine is used, so a seed gives the same session with any standard library.
class Generator {
public:
    Generator(std::uint64_t seed, const Layout& layout)
        : m_random(seed)
        , m_layout(layout)
    {
    }

    Action next()
    {
        const int roll = below(100);
        Action a{};
        if (roll < 40) {
            a.kind = Action::Kind::Type;
            a.control = pick(m_layout.fields);
            a.text = text();
            if (a.text.size() > 40) // nobody types that much: it is pasted
                a.kind = Action::Kind::Paste;
        } else if (roll < 44) {
            a.kind = Action::Kind::Paste;
            a.control = pick(m_layout.fields);
            a.text = chance(25) ? longText() : text();
        } else if (roll < 64) {
            a.kind = Action::Kind::Press;
            a.control = pick(m_layout.buttons);
        } else if (roll < 70) {
            a.kind = Action::Kind::Enter;
            a.control = pick(m_layout.inputs);
        } else if (roll < 80) {
            a.kind = Action::Kind::Check;
            a.control = pick(m_layout.radios);
        } else if (roll < 92) {
            a.kind = Action::Kind::OpenPage;
            a.page = below(kPageCount);
        } else {
            a.kind = roll < 96 ? Action::Kind::NextPage : Action::Kind::PreviousPage;
        }
        if (!a.control.empty())
            m_page = pageIndexOf(*m_layout.blockOf.at(a.control));
        else if (a.kind == Action::Kind::OpenPage)
            m_page = a.page;
        return a;
    }

private:
    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    T oneOf(std::initializer_list<T> items)
    {
        return items.begin()[below(static_cast<int>(items.size()))];
    }

    // Mostly a control of the page in front, as a user works; now and then any.
    std::string pick(const std::vector<const ControlDef*>& from)
    {
        std::vector<const ControlDef*> here;
        for (const ControlDef* c : from)
            if (pageIndexOf(*m_layout.blockOf.at(std::string(c->name))) == m_page)
                here.push_back(c);
        const auto& pool = here.empty() || chance(20) ? from : here;
        return std::string(pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))]->name);
    }

    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + below(10));
        return s;
    }

    QString number()
    {
        switch (below(7)) {
        case 0:
            return QString::number(below(61)); // dwelling counts and more
        case 1:
            return QString::fromLatin1(oneOf({"8", "14", "22", "38", "60", "100", "150", "200", "250"}));
        case 2:
            return digits(1 + below(3)) + QLatin1Char('.') + digits(1 + below(3));
        case 3:
            return QString::fromLatin1(oneOf({"6.5", "4.5", "2.7", "0.4", "0.7", "15.7", "63.7", "3000", "0"}));
        case 4:
            return QString::fromLatin1(oneOf({"08", "060", "60.0", ".5", "5.", "+2", "0.0", "-0"}));
        case 5:
            return QStringLiteral("0.") + QString(below(16), u'0') + digits(1 + below(15));
        default:
            return digits(1 + below(15));
        }
    }

    QString exponent()
    {
        if (chance(50))
            return QString::fromLatin1(oneOf({"1.5E+20", "2e-3", "3e2", ".5e1", "1e308", "1e999", "-1e999", "1e-400",
                                              "2e", "2e+", "2ex", "1E15", "1e-15", "9e99999999999999999999"}));
        return number() + QLatin1Char(chance(50) ? 'e' : 'E') + QString::fromLatin1(oneOf({"", "+", "-"}))
               + QString::number(below(400));
    }

    QString junk()
    {
        if (chance(50))
            return QString::fromUtf8(
                oneOf({"abc",   "12abc", "1,000",    "---", "nan",  "inf", "-inf", "NaN", "-", ".",   "-.",
                       "1.2.3", "8 sq",  "60スケア", "八",  "0x1A", "e5",  "1 2",  "- 5", "∞", "３ｋ"}));
        QString s;
        for (int i = 1 + below(12); i > 0; --i)
            s += QChar(0x20 + below(0x5F)); // printable ASCII
        return s;
    }

    QString huge()
    {
        switch (below(4)) {
        case 0:
            return QString(16 + below(400), QLatin1Char('9'));
        case 1:
            return QStringLiteral("1") + QString(20 + below(400), QLatin1Char('0'));
        case 2:
            return QStringLiteral("0.") + QString(20 + below(400), QLatin1Char('0')) + QStringLiteral("1");
        default:
            return QStringLiteral("-") + digits(20 + below(40)) + QStringLiteral("e-") + digits(3);
        }
    }

    // Each character of a number in its full-width form, or only some of them.
    QString fullWidth(const QString& ascii)
    {
        const bool all = chance(60);
        QString s;
        for (QChar c : ascii) {
            if (!all && chance(50)) {
                s += c;
                continue;
            }
            const char16_t u = c.unicode();
            if (u >= u'0' && u <= u'9')
                s += QChar(0xFF10 + (u - u'0'));
            else if (u == u'.')
                s += QChar(0xFF0E);
            else if (u == u'+')
                s += QChar(0xFF0B);
            else if (u == u'-')
                s += QChar(chance(50) ? 0xFF0D : 0x2212);
            else if (u == u'E')
                s += QChar(0xFF25);
            else if (u == u'e')
                s += QChar(0xFF45);
            else if (u == u' ')
                s += QChar(0x3000);
            else
                s += c;
        }
        return s;
    }

    QString text()
    {
        const int roll = below(100);
        if (roll < 30)
            return number();
        if (roll < 38)
            return QLatin1Char('-') + number();
        if (roll < 48)
            return exponent();
        if (roll < 60)
            return junk();
        if (roll < 68)
            return QString();
        if (roll < 73)
            return huge();
        if (roll < 90)
            return fullWidth(chance(70) ? number() : chance(50) ? exponent() : QLatin1Char('-') + number());
        // Blanks first: spaces or the ideographic space (a tab would move the focus).
        return QString(1 + below(2), chance(50) ? QChar(u' ') : QChar(0x3000))
               + (chance(50) ? number() : fullWidth(number()));
    }

    // A whole field's worth, or more than a field holds.
    QString longText()
    {
        const int n = chance(50) ? kMaxFieldLength : kMaxFieldLength + 1 + below(8000);
        switch (below(4)) {
        case 0:
            return QString(n, QLatin1Char('9'));
        case 1:
            return QString(n, QChar(0xFF19)); // full-width nine
        case 2:
            return QStringLiteral("8.") + QString(n - 2, QLatin1Char('0'));
        default:
            return QStringLiteral("6.5") + QString(n - 3, QLatin1Char('x'));
        }
    }

    std::mt19937_64 m_random;
    const Layout& m_layout;
    int m_page = 0;
};

struct State {
    std::map<std::string, QString, std::less<>> fields;
    std::map<std::string, bool, std::less<>> radios;
    int page = 0;
};

// One window and the events run on it, each checked as it runs.
class Session {
public:
    Session(const BlockRules& rules, const Layout& layout)
        : m_rules(rules)
        , m_layout(layout)
    {
        m_ui.window().activateWindow(); // the page shortcuts work in the active window
        if (!QTest::qWaitForWindowActive(&m_ui.window()))
            qFatal("the window did not become active");
        for (const ControlDef* f : m_layout.fields) {
            const std::string name(f->name);
            QObject::connect(m_ui.find<QLineEdit>(QString::fromStdString(name)), &QLineEdit::textChanged,
                             &m_ui.window(), [this, name] { m_changed.insert(name); });
        }
    }

    // Runs the event and checks the window after it; the broken invariant, if any.
    std::optional<QString> run(const Action& a)
    {
        if (!a.control.empty()) {
            // A control on another page is reached as a user reaches it: by its tab.
            const int page = pageIndexOf(*m_layout.blockOf.at(a.control));
            if (page != m_ui.window().pages()->currentPage())
                if (auto broken = pageSwitch([&] { clickTab(page); }, page))
                    return broken;
        }
        switch (a.kind) {
        case Action::Kind::Type:
        case Action::Kind::Paste:
            return typeInto(a);
        case Action::Kind::Press:
        case Action::Kind::Enter:
            return press(a);
        case Action::Kind::Check:
            return check(a.control);
        case Action::Kind::OpenPage:
            return pageSwitch([&] { clickTab(a.page); }, a.page);
        case Action::Kind::NextPage:
        case Action::Kind::PreviousPage: {
            const int by = a.kind == Action::Kind::NextPage ? 1 : kPageCount - 1;
            const int page = (m_ui.window().pages()->currentPage() + by) % kPageCount;
            const auto key = a.kind == Action::Kind::NextPage ? Qt::Key_PageDown : Qt::Key_PageUp;
            return pageSwitch([&] { QTest::keyClick(focused(), key, Qt::ControlModifier); }, page);
        }
        }
        return QStringLiteral("unknown event");
    }

    // The controls acted on and the pages shown, to show the run reached them all.
    std::set<std::string> touched;
    std::set<int> pagesShown{0};

private:
    QLineEdit* edit(std::string_view name) { return m_ui.find<QLineEdit>(QString::fromUtf8(name.data(), name.size())); }
    QWidget* focused() { return QApplication::focusWidget() ? QApplication::focusWidget() : &m_ui.window(); }

    void clickTab(int page)
    {
        QTabBar* bar = m_ui.window().pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    State snapshot()
    {
        State s;
        for (const ControlDef* f : m_layout.fields)
            s.fields[std::string(f->name)] = edit(f->name)->text();
        for (const ControlDef* r : m_layout.radios)
            s.radios[std::string(r->name)] =
                m_ui.find<QRadioButton>(QString::fromUtf8(r->name.data(), r->name.size()))->isChecked();
        s.page = m_ui.window().pages()->currentPage();
        return s;
    }

    FieldView view(const State& s) const
    {
        return {[&s](std::string_view f) { return s.fields.find(f)->second.toStdString(); },
                [&s](std::string_view r) { return s.radios.find(r)->second; }};
    }

    // Every field outside `allowed` shows what it showed before; so does every
    // radio button unless the event was a check.
    std::optional<QString> unchangedElsewhere(const State& before, const State& after,
                                              const std::set<std::string, std::less<>>& allowed, bool radiosMayChange)
    {
        for (const auto& [name, text] : before.fields)
            if (!allowed.count(name) && after.fields.at(name) != text)
                return QStringLiteral("%1 changed from %2 to %3")
                    .arg(QString::fromStdString(name), shortText(text), shortText(after.fields.at(name)));
        if (!radiosMayChange && before.radios != after.radios)
            return QStringLiteral("a radio button changed");
        // No result the program wrote is empty or not a number's text.
        for (const std::string& name : m_layout.results) {
            if (m_userText.count(name))
                continue;
            const QString shown = after.fields.at(name).toLower();
            if (shown.isEmpty() || shown.contains(QLatin1String("inf")) || shown.contains(QLatin1String("nan")))
                return QStringLiteral("result %1 shows %2").arg(QString::fromStdString(name), shortText(shown));
        }
        return std::nullopt;
    }

    template <typename Switch>
    std::optional<QString> pageSwitch(Switch doSwitch, int page)
    {
        const State before = snapshot();
        m_changed.clear();
        doSwitch();
        const State after = snapshot();
        pagesShown.insert(after.page);
        if (after.page != page)
            return QStringLiteral("page %1 is in front, not page %2").arg(after.page).arg(page);
        if (!m_changed.empty())
            return QStringLiteral("a page switch changed %1").arg(QString::fromStdString(*m_changed.begin()));
        return unchangedElsewhere(before, after, {}, false);
    }

    void typeText(QLineEdit* e, const QString& text)
    {
        // ASCII comes as key presses; anything else as the input method
        // commits it, a run of characters at a time, to a widget that enables
        // input methods. A read-only QLineEdit turns that attribute off (sent
        // to it anyway, Qt 6.4's QLineEdit would insert the committed text).
        const bool takesInputMethod = e->testAttribute(Qt::WA_InputMethodEnabled);
        for (qsizetype i = 0; i < text.size();) {
            if (text[i].unicode() < 0x80) {
                QTest::keyClick(e, text[i].toLatin1());
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < text.size() && text[j].unicode() >= 0x80)
                ++j;
            if (takesInputMethod) {
                QInputMethodEvent commit;
                commit.setCommitString(text.mid(i, j - i));
                QApplication::sendEvent(e, &commit);
            }
            i = j;
        }
    }

    std::optional<QString> typeInto(const Action& a)
    {
        QLineEdit* e = edit(a.control);
        const State before = snapshot();
        m_changed.clear();
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        if (a.kind == Action::Kind::Paste) {
            QGuiApplication::clipboard()->setText(a.text);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        } else if (a.text.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Delete);
        } else {
            typeText(e, a.text);
        }
        const State after = snapshot();
        touched.insert(a.control);

        const QString expected = e->isReadOnly() ? before.fields.at(a.control) : a.text.left(kMaxFieldLength);
        if (after.fields.at(a.control) != expected)
            return QStringLiteral("%1 shows %2, not %3")
                .arg(QString::fromStdString(a.control), shortText(after.fields.at(a.control)), shortText(expected));
        if (e->isReadOnly() && !m_changed.empty())
            return QStringLiteral("typing into the read-only %1 changed %2")
                .arg(QString::fromStdString(a.control), QString::fromStdString(*m_changed.begin()));

        std::set<std::string, std::less<>> allowed{a.control};
        if (!e->isReadOnly())
            m_userText.insert(a.control);
        if (m_changed.count(a.control) && m_rules.isWatched(a.control)) {
            const Block* block = m_layout.blockOf.at(a.control);
            for (const std::string& reset : m_rules.resets(a.control)) {
                if (m_layout.blockOf.at(reset) != block)
                    continue; // a reset may not reach into another block: checked below as a change
                if (after.fields.at(reset) != QLatin1String("0"))
                    return QStringLiteral("%1 changed but %2 shows %3, not \"0\"")
                        .arg(QString::fromStdString(a.control), QString::fromStdString(reset),
                             shortText(after.fields.at(reset)));
                allowed.insert(reset);
                m_userText.erase(reset);
            }
        }
        return unchangedElsewhere(before, after, allowed, false);
    }

    std::optional<QString> press(const Action& a)
    {
        const Block& block = *m_layout.blockOf.at(a.control);
        const State before = snapshot();
        m_changed.clear();
        if (a.kind == Action::Kind::Enter) {
            QLineEdit* e = edit(a.control);
            QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
            QTest::keyClick(e, Qt::Key_Return);
        } else {
            QWidget* button = m_ui.find(QString::fromStdString(a.control));
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        const State after = snapshot();
        touched.insert(a.control);

        Results expected;
        if (!expectedPress(block, view(after), expected))
            return QStringLiteral("no model of the block %1")
                .arg(QString::fromUtf8(block.name.data(), block.name.size()));
        std::set<std::string, std::less<>> allowed;
        for (const auto& [field, text] : expected) {
            const QString want = QString::fromStdString(text);
            if (after.fields.at(field) != want)
                return QStringLiteral("%1 shows %2, the calculation gives %3")
                    .arg(QString::fromStdString(field), shortText(after.fields.at(field)), shortText(want));
            allowed.insert(field);
            m_userText.erase(field);
        }
        return unchangedElsewhere(before, after, allowed, false);
    }

    std::optional<QString> check(const std::string& radio)
    {
        const State before = snapshot();
        m_changed.clear();
        QRadioButton* r = m_ui.find<QRadioButton>(QString::fromStdString(radio));
        QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
        const State after = snapshot();
        touched.insert(radio);
        for (const auto& [name, checked] : after.radios) {
            const auto& group = m_layout.groupOf.at(radio);
            const bool inGroup = std::find(group.begin(), group.end(), name) != group.end();
            const bool want = inGroup ? name == radio : before.radios.at(name);
            if (checked != want)
                return QStringLiteral("after checking %1, %2 is %3")
                    .arg(QString::fromStdString(radio), QString::fromStdString(name),
                         checked ? "checked" : "not checked");
        }
        if (!m_changed.empty())
            return QStringLiteral("checking %1 changed %2")
                .arg(QString::fromStdString(radio), QString::fromStdString(*m_changed.begin()));
        return unchangedElsewhere(before, after, {}, true);
    }

    const BlockRules& m_rules;
    const Layout& m_layout;
    WindowDriver m_ui;
    std::set<std::string> m_changed;               // fields whose textChanged ran during the event
    std::set<std::string, std::less<>> m_userText; // fields the user typed into since the program last wrote them
};

struct Failure {
    std::size_t at; // index of the event that broke an invariant
    QString what;
};

// Runs the events on a fresh window, stopping at the first broken invariant.
std::optional<Failure> replay(const BlockRules& rules, const Layout& layout, const std::vector<Action>& actions)
{
    Session session(rules, layout);
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (auto broken = session.run(actions[i]))
            return Failure{i, *broken};
    return std::nullopt;
}

// The shortest list of events that still fails, by delta debugging: drop ever
// smaller chunks while the rest still fails, each try on a fresh window.
std::vector<Action> shortestFailing(const BlockRules& rules, const Layout& layout, std::vector<Action> failing)
{
    QElapsedTimer clock;
    clock.start();
    std::size_t parts = 2;
    while (failing.size() > 1 && clock.elapsed() < 120'000) {
        const std::size_t chunk = (failing.size() + parts - 1) / parts;
        bool reduced = false;
        for (std::size_t start = 0; start < failing.size(); start += chunk) {
            std::vector<Action> rest(failing.begin(), failing.begin() + static_cast<std::ptrdiff_t>(start));
            rest.insert(rest.end(),
                        failing.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, failing.size())),
                        failing.end());
            if (const auto f = replay(rules, layout, rest)) {
                rest.resize(f->at + 1); // what follows the failure is not needed
                failing = rest;
                parts = std::max<std::size_t>(parts - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (parts >= failing.size())
                break;
            parts = std::min(parts * 2, failing.size());
        }
    }
    return failing;
}

template <typename T>
T fromEnvironment(const char* name, T fallback)
{
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? static_cast<T>(value) : fallback;
}

} // namespace

class RandomSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }
    void theModelCoversEveryButton();
    void randomSession();
};

void RandomSessionTest::theModelCoversEveryButton()
{
    // The results computed here are exactly the fields each button writes,
    // with each radio button of its block checked in turn.
    const BlockRules rules;
    for (const Block* block : allBlocks()) {
        const ControlDef* button = buttonOf(*block);
        QVERIFY2(button, block->name.data());
        std::set<std::string, std::less<>> computed;
        std::vector<std::string_view> radios{""};
        for (const RadioGroupDef& group : block->radioGroups)
            radios.assign(group.members.begin(), group.members.end());
        for (std::string_view radio : radios) {
            const FieldView view{[](std::string_view) { return std::string("1"); },
                                 [radio](std::string_view r) { return r == radio; }};
            Results out;
            QVERIFY2(expectedPress(*block, view, out), block->name.data());
            for (const auto& [field, text] : out)
                computed.insert(field);
        }
        QCOMPARE(computed, rules.writes(button->name));
    }
}

void RandomSessionTest::randomSession()
{
    const auto seed = fromEnvironment<std::uint64_t>("OHMBREL_RANDOM_SEED", kDefaultSeed);
    const auto count = fromEnvironment<int>("OHMBREL_RANDOM_EVENTS", kDefaultEvents);
    qInfo("random session: seed %llu, %d events (OHMBREL_RANDOM_SEED, OHMBREL_RANDOM_EVENTS)",
          static_cast<unsigned long long>(seed), count);

    const BlockRules rules;
    const Layout layout(rules);
    Generator generator(seed, layout);
    std::vector<Action> actions;
    actions.reserve(static_cast<std::size_t>(count));

    QElapsedTimer clock;
    clock.start();
    Session session(rules, layout);
    for (int i = 0; i < count; ++i) {
        actions.push_back(generator.next());
        if (const auto broken = session.run(actions.back())) {
            qWarning("random session: seed %llu: event %d (%s) broke: %s", static_cast<unsigned long long>(seed), i + 1,
                     qPrintable(describe(actions.back())), qPrintable(*broken));
            const std::vector<Action> shortest = shortestFailing(rules, layout, actions);
            const auto again = replay(rules, layout, shortest);
            QString list;
            for (std::size_t k = 0; k < shortest.size(); ++k)
                list += QStringLiteral("\n  %1. %2").arg(k + 1).arg(describe(shortest[k]));
            qWarning("random session: seed %llu: the shortest failing list, %zu events, on a fresh window:%s\n  -> %s",
                     static_cast<unsigned long long>(seed), shortest.size(), qPrintable(list),
                     again ? qPrintable(again->what) : "(passed when replayed alone)");
            QFAIL("an invariant broke; see the seed and events above");
        }
    }
    qInfo("random session: %d events in %.1f s, every invariant held", count, clock.elapsed() / 1000.0);

    // A session of the default length reaches every field, button, radio button and page.
    if (count >= kDefaultEvents) {
        for (const auto* list : {&layout.fields, &layout.buttons, &layout.radios})
            for (const ControlDef* c : *list)
                QVERIFY2(session.touched.count(std::string(c->name)), c->name.data());
        QCOMPARE(session.pagesShown.size(), allPages().size());
    }
}

QTEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
