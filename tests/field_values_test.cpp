// SPDX-License-Identifier: GPL-3.0-or-later
// readNumber, formatNumber and matchesKey: each case one row.
#include "values/field_values.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>

using namespace ohm;

namespace {

// Checks that text typed or pasted into a field becomes the right double, and that a double
// becomes the right text again. Tables of rows feed most tests: a function ending in _data fills
// named columns, and its partner fetches one row and compares the result. Remarks about unread
// text are checked against the same readings that give the value. Two tests have no table: one
// sends random values through formatting and reading, the other repeats a few conversions under a
// comma-decimal locale, which is process-wide state that it saves first and restores at its end.
constexpr double kInf = std::numeric_limits<double>::infinity();

// x rounded to 15 significant digits, by a route independent of the code
// under test (the C library's printf and strtod, in the C locale the test
// runs in), for the round-trip property.
double roundTo15(double x)
{
    // The longest output fits easily: sign, digit, point, 14 digits, e, exponent sign and three
    // exponent digits make 22 characters, plus the terminating zero.
    char buf[40];
    // %.14e prints one digit before the point and 14 after it, which makes 15 significant digits
    // whatever the magnitude. 2.0 / 3 becomes 6.66666666666667e-01, and strtod turns that back
    // into the nearest double.
    std::snprintf(buf, sizeof buf, "%.14e", x);
    return std::strtod(buf, nullptr);
}

// QCOMPARE on doubles forgives the last digits and anything near zero; the
// conversions must be exact to the bit.
#define COMPARE_EXACT(actual, expected) \
    do { \
        const double a_ = (actual), e_ = (expected); \
        if (!(a_ == e_)) \
            QFAIL(qPrintable(QStringLiteral("%1 is not %2").arg(a_, 0, 'g', 17).arg(e_, 0, 'g', 17))); \
    } while (false)

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot named X_data is not a test itself; it runs before X, and X is then called once for each
// row. Renaming one of a pair without the other breaks that link.
class FieldValuesTest : public QObject {
    Q_OBJECT

private slots:
    void readNumber_data();
    void readNumber();
    void readNumberKeepsSignOfZero();
    void readNumberStopsAtBrokenUtf8();
    void readingRemark_data();
    void readingRemark();
    void formatNumber_data();
    void formatNumber();
    void matchesKey_data();
    void matchesKey();
    void roundTrip();
    void commaLocaleChangesNothing();
};

void FieldValuesTest::readNumber_data()
{
    // Column names and types must agree with the QFETCH lines in readNumber(), and each row must
    // stream its values in column order. Qt Test converts the narrow literals to QString as UTF-8,
    // so this source has to stay UTF-8 for the full-width rows to mean what they show.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("decimal") << "6.5" << 6.5;
    QTest::newRow("leading zero") << "08" << 8.0;
    QTest::newRow("trailing zero") << "8.0" << 8.0;
    QTest::newRow("junk after the number is ignored") << "12abc" << 12.0;
    QTest::newRow("letters read as 0") << "abc" << 0.0;
    QTest::newRow("empty reads as 0") << "" << 0.0;
    QTest::newRow("comma ends the number") << "1,000" << 1.0;
    QTest::newRow("leading blanks skipped") << "  4.5" << 4.5;
    QTest::newRow("leading tab skipped") << "\t7" << 7.0;
    QTest::newRow("blanks only read as 0") << "   " << 0.0;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("plus sign") << "+2" << 2.0;
    QTest::newRow("sign alone reads as 0") << "-" << 0.0;
    QTest::newRow("point alone reads as 0") << "." << 0.0;
    QTest::newRow("sign then point reads as 0") << "-." << 0.0;
    QTest::newRow("blank after the sign ends it") << "- 5" << 0.0;
    QTest::newRow("no integer digits") << ".5" << 0.5;
    QTest::newRow("negative, no integer digits") << "-.25" << -0.25;
    QTest::newRow("no fraction digits") << "5." << 5.0;
    QTest::newRow("second point ends the number") << "1.2.3" << 1.2;
    QTest::newRow("blank ends the number") << "1 2" << 1.0;
    QTest::newRow("unit after the number") << "8 sq" << 8.0;
    QTest::newRow("exponent, capital E and plus") << "1.5E+20" << 1.5e20;
    QTest::newRow("exponent, small e and minus") << "2e-3" << 0.002;
    QTest::newRow("exponent without sign") << "3e2" << 300.0;
    QTest::newRow("exponent on a bare fraction") << ".5e1" << 5.0;
    // An exponent counts only once a digit follows the E and its optional sign. Otherwise the
    // number ends before the E, so the three rows from here keep the 2 instead of falling back to
    // 0.
    QTest::newRow("E without digits is not an exponent") << "2e" << 2.0;
    QTest::newRow("E and sign without digits is not an exponent") << "2e+" << 2.0;
    QTest::newRow("E followed by a letter") << "2ex" << 2.0;
    QTest::newRow("blank inside the exponent ends it") << "2e 3" << 2.0;
    QTest::newRow("E alone is no number") << "e5" << 0.0;
    QTest::newRow("overflow reads as infinity") << "1e400" << kInf;
    QTest::newRow("negative overflow reads as -infinity") << "-1e400" << -kInf;
    // The exponent has 20 digits and exceeds even an unsigned 64-bit integer (about 1.8e19).
    // Reading must still end in infinity here, and in 0 for the negative counterpart below, not in
    // whatever a wrapped exponent would give.
    QTest::newRow("huge exponent") << "9e99999999999999999999" << kInf;
    // 400 nines are close to 1e400, beyond the largest double of about 1.8e308, so overflow has to
    // be noticed without any exponent in the text.
    QTest::newRow("long mantissa overflow") << QString(400, '9') << kInf;
    QTest::newRow("underflow reads as 0") << "1e-400" << 0.0;
    QTest::newRow("huge negative exponent reads as 0") << "5e-99999999999999999999" << 0.0;
    QTest::newRow("largest double") << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    QTest::newRow("smallest subnormal") << "4.9406564584124654e-324" << std::numeric_limits<double>::denorm_min();
    QTest::newRow("many leading zeros") << "0000000000000000000012.5" << 12.5;
    // 0.1 has no exact double; the nearest one is what 0.1 means everywhere.
    QTest::newRow("nearest double of 0.1") << "0.1" << 0.1;
    QTest::newRow("Japanese text after the number") << "60スケア" << 60.0;

    // Typed with the input method in full-width mode.
    QTest::newRow("full-width decimal") << "６．５" << 6.5;
    QTest::newRow("full-width minus") << "－３" << -3.0;
    QTest::newRow("minus sign U+2212") << "−2.5" << -2.5;
    QTest::newRow("full-width plus") << "＋７" << 7.0;
    QTest::newRow("full-width exponent") << "１．５Ｅ＋２" << 150.0;
    QTest::newRow("full-width small e") << "２ｅ－３" << 0.002;
    QTest::newRow("ideographic space skipped") << "\u3000\u3000４．５" << 4.5;
    QTest::newRow("ideographic space ends the number") << "１\u3000２" << 1.0;
    QTest::newRow("mixed widths") << "1２.５0" << 12.5;
    QTest::newRow("full-width comma ends the number") << "１，０００" << 1.0;
    QTest::newRow("full-width letter reads as 0") << "ａ１" << 0.0;
    QTest::newRow("other wide character ends the number") << "８ｓｑ" << 8.0;
    QTest::newRow("kanji numeral is not a digit") << "八" << 0.0;
    QTest::newRow("ASCII digit then full-width digit") << "5０" << 50.0;

    // Pasted from other programs: blanks and marks that take no room on screen
    // are skipped before the number and end it after its digits, as a blank does.
    QTest::newRow("no-break space skipped") << "\u00a06.7" << 6.7;
    QTest::newRow("right-to-left mark skipped") << "\u200f6.7" << 6.7;
    QTest::newRow("left-to-right mark skipped") << "\u200e-2" << -2.0;
    QTest::newRow("zero-width space skipped") << "\u200b\u200b15" << 15.0;
    QTest::newRow("embedding and override skipped") << "\u202b\u202e42\u202c" << 42.0;
    QTest::newRow("isolates skipped") << "\u2066\u2069\u20683" << 3.0;
    QTest::newRow("byte-order mark skipped") << "\ufeff８" << 8.0;
    QTest::newRow("word joiner and thin space skipped") << "\u2060\u2009.5" << 0.5;
    QTest::newRow("marks mixed with blanks") << " \u00a0\t\u200f\u3000 7" << 7.0;
    QTest::newRow("marks alone read as 0") << "\u200f\u00a0" << 0.0;
    QTest::newRow("no-break space ends the number") << "1\u00a0000" << 1.0;
    QTest::newRow("mark after the sign ends it") << "-\u200f5" << 0.0;
    QTest::newRow("mark inside the exponent ends it") << "2e\u200b3" << 2.0;
    QTest::newRow("comma still ends the number after a mark") << "\u00a01,000" << 1.0;
    QTest::newRow("visible character is no blank") << "\u00b76" << 0.0;
}

void FieldValuesTest::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // The functions under test take UTF-8 bytes, not QString characters: a full-width ６ arrives as
    // the three bytes EF BC 96.
    const std::string utf8 = text.toStdString();
    // The ohm:: prefix is required despite the using directive. Inside this class the plain name
    // finds the test slot readNumber(), which takes no argument. The same goes for readingRemark,
    // formatNumber and matchesKey.
    COMPARE_EXACT(ohm::readNumber(utf8), value);
}

void FieldValuesTest::readNumberStopsAtBrokenUtf8()
{
    // Bytes that are not valid UTF-8 end the number like any other junk.
    COMPARE_EXACT(ohm::readNumber("7\xEF\xBC"), 7.0); // a full-width digit cut short
    // The literal is split because a \x escape swallows every hex digit after it: \xBC1 would be
    // one oversized escape. The byte after EF BC is therefore the character 1, which is no
    // continuation byte, and the result must be 7, not 71.
    COMPARE_EXACT(ohm::readNumber("7\xEF\xBC"
                                  "1"),
                  7.0); // bad continuation byte
    COMPARE_EXACT(ohm::readNumber("\xFF\xFE"
                                  "1"),
                  0.0);
    // and the line that says so names the bad byte as U+FFFD.
    QCOMPARE(QString::fromStdString(ohm::readingRemark("7\xFF")),
             QStringLiteral("7\ufffd → 7 として計算しました（\ufffd 以降は読みません）"));
}

void FieldValuesTest::readingRemark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");   // the unit printed beside the field
    QTest::addColumn<QString>("remark"); // empty: read whole, not marked

    // clang-format off
    QTest::newRow("comma") << "5,200" << "" << "5,200 → 5 として計算しました（, 以降は読みません）";
    // The ending of the remark depends on whether a number was found. With none it says the text
    // can't be read as a number; with one, as in the comma row, it names the first character left
    // unread.
    QTest::newRow("letters") << "abc" << "" << "abc → 0 として計算しました（数として読めません）";
    QTest::newRow("other unit") << "20m" << "sq" << "20m → 20 として計算しました（m 以降は読みません）";
    // The character named is the first one after the blank, not the blank itself: A here, 2 in the
    // next row.
    QTest::newRow("unit of another field after a blank") << "8 A" << "sq" << "8 A → 8 として計算しました（A 以降は読みません）";
    QTest::newRow("second number after a blank") << "1 2" << "" << "1 2 → 1 として計算しました（2 以降は読みません）";
    QTest::newRow("sign alone") << "-" << "" << "- → 0 として計算しました（数として読めません）";
    QTest::newRow("blank after the sign") << "- 5" << "" << "- 5 → 0 として計算しました（数として読めません）";
    QTest::newRow("second point") << "1.2.3" << "" << "1.2.3 → 1.2 として計算しました（. 以降は読みません）";
    QTest::newRow("E without digits") << "2e" << "" << "2e → 2 として計算しました（e 以降は読みません）";
    QTest::newRow("full-width comma") << "１，０００" << "" << "１，０００ → 1 として計算しました（， 以降は読みません）";
    QTest::newRow("kanji after the number") << "6戸" << "" << "6戸 → 6 として計算しました（戸 以降は読みません）";
    // A unit is accepted only if nothing but blanks follows it. Here the 2 spoils the match, so
    // the remark points to the s where the unread part begins, not to the 2.
    QTest::newRow("unit then more") << "8 sq2" << "sq" << "8 sq2 → 8 として計算しました（s 以降は読みません）";
    QTest::newRow("unit before the number") << "sq 8" << "sq" << "sq 8 → 0 として計算しました（数として読めません）";
    QTest::newRow("unit alone") << "sq" << "sq" << "sq → 0 として計算しました（数として読めません）";
    QTest::newRow("outer blanks trimmed in the line") << "  5,2 " << "" << "5,2 → 5 として計算しました（, 以降は読みません）";
    QTest::newRow("marks left out of the line") << "\u202e5,200\u202c" << "" << "5,200 → 5 として計算しました（, 以降は読みません）";
    // Escape, 0x01 and delete are dropped from the quoted text, leaving [31m6x. The value is still
    // 0, because reading works on the original text, where the 6 does not come first.
    QTest::newRow("control characters left out of the line")
        << "\x1b[31m6\x01x\x7f" << "" << "[31m6x → 0 として計算しました（数として読めません）";
    // Split again, so that \x1b does not take in the 5. The bytes C2 85 are U+0085, also a control
    // character. The quoted text shows 65 once both are dropped, yet the value is 6, because the
    // escape ended the number. Having nothing visible to name, the remark says 制御文字.
    QTest::newRow("control character after the number")
        << "6\x1b" "5\xc2\x85" << "" << "65 → 6 として計算しました（制御文字 以降は読みません）";
    // The quoted text is cut after 20 characters and closed with an ellipsis; the full text has
    // 25.
    QTest::newRow("long text cut") << "1,000,000,000,000,000,000" << "" << "1,000,000,000,000,00… → 1 として計算しました（, 以降は読みません）";

    // From here on the expected remark is empty, meaning that the text was read whole. Outer
    // blanks and the field's own unit do not count as unread, and neither does a value that
    // overflowed.
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("blanks alone") << "   " << "" << "";
    QTest::newRow("leading blank") << " 4.5" << "" << "";
    QTest::newRow("trailing blank") << "4.5 " << "" << "";
    QTest::newRow("leading no-break space") << "\u00a06.7" << "" << "";
    QTest::newRow("leading right-to-left mark") << "\u200f6.7" << "" << "";
    QTest::newRow("full-width digits") << "６．５" << "" << "";
    QTest::newRow("ideographic spaces around") << "\u3000６\u3000" << "" << "";
    QTest::newRow("exponent") << "1.5e3" << "" << "";
    QTest::newRow("no fraction digits") << "5." << "" << "";
    QTest::newRow("overflow reads whole") << "1e999" << "" << "";
    QTest::newRow("unit after a blank") << "8 sq" << "sq" << "";
    QTest::newRow("unit without a blank") << "8sq" << "sq" << "";
    // Units match whatever their case, and the next row asks the same for full-width letters.
    QTest::newRow("unit in capitals") << "6 kva" << "KVA" << "";
    QTest::newRow("full-width unit") << "８\u3000ｓｑ" << "sq" << "";
    QTest::newRow("kanji unit") << "6戸" << "戸" << "";
    QTest::newRow("unit, then blanks") << "150A  " << "A" << "";
    // clang-format on
}

void FieldValuesTest::readingRemark()
{
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QFETCH(QString, remark);
    const std::string utf8 = text.toStdString();
    QCOMPARE(QString::fromStdString(ohm::readingRemark(utf8, unit.toStdString())), remark);
    // readText() must agree with the two simpler functions: whole exactly when there is no remark,
    // and the same value as readNumber(), which is given no unit.
    const ohm::TextReading reading = ohm::readText(utf8, unit.toStdString());
    QCOMPARE(reading.whole, remark.isEmpty());
    COMPARE_EXACT(reading.value, ohm::readNumber(utf8));
    // Both positions are compared with the size of the UTF-8 string, so they are byte offsets.
    // Their order keeps a slice from either one to the end within the text.
    QVERIFY(reading.end <= reading.rest && reading.rest <= utf8.size());
}

// COMPARE_EXACT can't see the sign of a zero, because -0.0 == 0.0 is true; signbit tells them
// apart.
void FieldValuesTest::readNumberKeepsSignOfZero()
{
    // "-0" is a negative zero; it shows as "0" either way (see formatNumber).
    QVERIFY(std::signbit(ohm::readNumber("-0")));
    QVERIFY(!std::signbit(ohm::readNumber("0")));
    QVERIFY(!std::signbit(ohm::readNumber("")));
    // The C library's strtod accepts the words nan and inf as numbers, so readNumber must not take
    // them over from it.
    QVERIFY(!std::isnan(ohm::readNumber("nan")));
    COMPARE_EXACT(ohm::readNumber("inf"), 0.0); // only digits make a number
}

void FieldValuesTest::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole value") << 125.0 << "125";
    QTest::newRow("fraction") << 5.5 << "5.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -1.78 << "-1.78";
    QTest::newRow("product shown to 15 digits") << 0.91 * 36 << "32.76";
    // 18 × 0.95 is held just below 17.1, 180 × 0.55 just above 99.
    QTest::newRow("just below 17.1") << 18 * 0.95 << "17.1";
    QTest::newRow("just above 99") << 180 * 0.55 << "99";
    QTest::newRow("one third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds rounds up") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("required lamps") << 500.0 * 24 / 840 << "14.2857142857143";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("small fraction") << 0.00125 << "0.00125";
    QTest::newRow("15 digits whole") << 123456789012345.0 << "123456789012345";
    // The 16th digit is a 6, so the first 15, 123456789012345, round up to end in 346.
    QTest::newRow("16 digits are rounded") << 1234567890123456.0 << "1.23456789012346E+15";
    QTest::newRow("largest plain magnitude") << 999999999999999.0 << "999999999999999";
    // The notation follows the rounded value, not the stored one. This number is below 1e15, but
    // rounding to 15 digits makes it 1e15, which must not appear as a 16-digit plain number.
    QTest::newRow("rounding carries into 1e15") << 999999999999999.9 << "1E+15";
    QTest::newRow("1e15 is exponent notation") << 1e15 << "1E+15";
    QTest::newRow("large") << 1.5e20 << "1.5E+20";
    QTest::newRow("negative large") << -2.5e100 << "-2.5E+100";
    QTest::newRow("1e-15 is plain") << 1e-15 << "0.000000000000001";
    QTest::newRow("below 1e-15 is exponent notation") << 2e-16 << "2E-16";
    QTest::newRow("three-digit exponent") << 1e-300 << "1E-300";
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.79769313486232E+308";
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "4.94065645841247E-324";
    QTest::newRow("infinity is undefined") << kInf << "---";
    QTest::newRow("minus infinity is undefined") << -kInf << "---";
    QTest::newRow("NaN is undefined") << std::numeric_limits<double>::quiet_NaN() << "---";
}

void FieldValuesTest::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ohm::formatNumber(value)), text);
}

void FieldValuesTest::matchesKey_data()
{
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("matches");

    // clang-format off
    QTest::newRow("plain") << "8" << "8" << true;
    QTest::newRow("leading zero") << "08" << "8" << true;
    QTest::newRow("trailing zero") << "8.0" << "8" << true;
    QTest::newRow("with unit") << "8 sq" << "8" << true;
    // The whole value has to equal the key. 8.5 is neither cut down to 8 nor rounded up to 9, so
    // it selects neither.
    QTest::newRow("fraction matches no key") << "8.5" << "8" << false;
    QTest::newRow("nor the key below") << "8.5" << "9" << false;
    QTest::newRow("empty matches 0") << "" << "0" << true;
    QTest::newRow("empty does not match 1") << "" << "1" << false;
    QTest::newRow("negative zero matches 0") << "-0" << "0" << true;
    QTest::newRow("60.0") << "60.0" << "60" << true;
    QTest::newRow("59.9") << "59.9" << "60" << false;
    QTest::newRow("prefix of a key") << "6" << "60" << false;
    QTest::newRow("exponent form of 250") << "2.5e2" << "250" << true;
    QTest::newRow("full-width 8") << "８" << "8" << true;
    QTest::newRow("full-width 060") << "０６０" << "60" << true;
    // Doubles near 8 lie about 1e-15 or more apart, so this text already reads as exactly 8.
    QTest::newRow("within 15 digits of 8") << "8.0000000000000001" << "8" << true;
    // clang-format on
}

void FieldValuesTest::matchesKey()
{
    QFETCH(QString, fieldText);
    QFETCH(QString, key);
    QFETCH(bool, matches);
    // The field text goes through readNumber first, so keys are matched by value and not by
    // spelling: 08, 8.0 and 8 sq all reach key 8.
    QCOMPARE(ohm::matchesKey(ohm::readNumber(fieldText.toStdString()), key.toStdString()), matches);
}

void FieldValuesTest::roundTrip()
{
    // readNumber(formatNumber(x)) gives back x rounded to 15 significant digits,
    // over every decade of the double range, both signs and the subnormals.
    std::mt19937_64 random(20261220);
    // The constant seed repeats the same values on every run with a given standard library, so a
    // failure can be reproduced. A mantissa from 1 up to 10 keeps each product within the decade
    // chosen by the exponent.
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    int checked = 0;
    // The lowest decade lies among the subnormals, only a few steps above zero. The top stays
    // below 1e308 because the largest double, rounded to 15 digits, is 1.79769313486232E+308,
    // which is above the double range and would read back as infinity.
    for (int exponent = -323; exponent <= 307; ++exponent) {
        for (int i = 0; i < 40; ++i) {
            const double magnitude = mantissa(random) * std::pow(10.0, exponent);
            for (double x : {magnitude, -magnitude}) {
                if (!std::isfinite(x) || x == 0)
                    continue;
                const std::string text = ohm::formatNumber(x);
                COMPARE_EXACT(ohm::readNumber(text), roundTo15(x));
                ++checked;
            }
        }
    }
    // Whole numbers and the values the tables use.
    for (double x : {1.0, 8.0, 17.1, 32.76, 63.7, 0.2, 0.91, 35.6, 1e15 - 1, 9007199254740993.0}) {
        // The last value, 2^53 + 1, has no exact double and is held as 9007199254740992. Both
        // routes must turn it into 9007199254740990, its first 15 digits with a zero after them.
        COMPARE_EXACT(ohm::readNumber(ohm::formatNumber(x)), roundTo15(x));
        ++checked;
    }
    // Guards against a loop that skips nearly everything and so passes without testing. 631
    // exponents, 40 draws and two signs give 50480 values, and the list adds 10.
    QVERIFY(checked > 40000);
}

#ifdef _WIN32
namespace {
// libstdc++ on Windows knows only the "C" locale; a German-style decimal
// comma for the C++ side.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // This is the character with code 3, not the digit '3'; it asks for groups of three digits. A
    // C++ stream using this facet would write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};
} // namespace
#endif

void FieldValuesTest::commaLocaleChangesNothing()
{
    // A process whose C and C++ locales write the decimal point as a comma
    // reads and writes numbers exactly as before.
#ifdef _WIN32
    // Windows: the C runtime's own German locale.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string the pointer refers
    // to.
    const std::string saved = previous ? previous : "C";
    QVERIFY2(std::setlocale(LC_ALL, "German_Germany.1252"), "the C runtime has no German_Germany.1252 locale");
    // The facet starts with a reference count of zero, so the locale owns it and deletes it with
    // the last locale that holds it. It must not be deleted here.
    const std::locale savedCxx = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
#else
    // The locale is compiled here from the system's locale sources, so the
    // test does not depend on which locales happen to be generated on the machine.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    QVERIFY2(localedef.waitForFinished(60000), "localedef did not finish");
    // localedef exits with 1 when it gave warnings but still wrote the locale, so only higher
    // codes count as failure.
    QVERIFY2(localedef.exitStatus() == QProcess::NormalExit && localedef.exitCode() <= 1,
             localedef.readAllStandardError().constData());
    // glibc searches the LOCPATH folder for compiled locales, so this must come before the
    // setlocale and std::locale calls that ask for de_DE.UTF-8.
    qputenv("LOCPATH", dir.path().toLocal8Bit());

    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "could not switch to de_DE.UTF-8");
    const std::locale savedCxx = std::locale::global(std::locale("de_DE.UTF-8"));
#endif
    // These checks prove that the switch took effect in both the C and the C++ library. Without
    // them the conversions below could pass simply because the point was still in use.
    QCOMPARE(std::localeconv()->decimal_point[0], ',');
    QCOMPARE(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 6.5);
    QCOMPARE(printed, "6,5"); // the C library itself now writes a comma

    COMPARE_EXACT(ohm::readNumber("6.5"), 6.5);
    // The comma must end the number even now that it is the locale's decimal sign, giving 6 and
    // not 6.5.
    COMPARE_EXACT(ohm::readNumber("6,5"), 6.0);
    COMPARE_EXACT(ohm::readNumber("1.5E+20"), 1.5e20);
    QCOMPARE(ohm::formatNumber(32.76), std::string("32.76"));
    QCOMPARE(ohm::formatNumber(-2e-16), std::string("-2E-16"));
    QVERIFY(ohm::matchesKey(ohm::readNumber("60.0"), "60"));

    // The C++ locale goes back first, because setting a named global locale also sets the C
    // locale. The setlocale call after it then has the last word and restores the saved C state.
    std::locale::global(savedCxx);
    std::setlocale(LC_ALL, saved.c_str());
#ifndef _WIN32
    qunsetenv("LOCPATH");
#endif
}

// No application object is created. On Unix, QCoreApplication would switch the C library to the
// user's locale, while roundTo15() needs the "C" locale a program starts in. QProcess needs no
// event loop here, since waitForFinished() blocks until localedef is done.
QTEST_APPLESS_MAIN(FieldValuesTest)
#include "field_values_test.moc"
