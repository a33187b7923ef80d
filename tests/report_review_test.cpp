// SPDX-License-Identifier: GPL-3.0-or-later
// The reviewer's marks and the people of the head, below the window: marks
// kept through the report's file, taken away by an open whose figures differ,
// counted by the close question, and the PDF's 照査 seal filled only once
// every calculation is checked.

#include "report/exports.h"
#include "report/report.h"
#include "report/report_file.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ohm;

namespace {

QByteArray sampleBytes()
{
    QFile file(QFINDTESTDATA("data/report.ohmbrel"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample's report, opened as a file is.
bool openSample(Report& report, const QByteArray& bytes = sampleBytes())
{
    QString message;
    std::optional<ReportFileContents> read = parseReportFile(bytes, QStringLiteral("sample.ohmbrel"), &message);
    if (!read)
        return false;
    report.load(std::move(read->head), std::move(read->items), std::move(read->cleanedTexts));
    return true;
}

std::vector<std::size_t> calculations(const Report& report)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < report.entries().size(); ++i)
        if (report.entries()[i].kind == ReportEntry::Kind::Calculation)
            out.push_back(i);
    return out;
}

const ReviewMark kHanako{QStringLiteral("照査 花子"), QStringLiteral("2027年1月8日")};

} // namespace

class ReportReviewTest : public QObject {
    Q_OBJECT
private slots:
    void marksAndPeopleGoThroughTheFile();
    void aFigureThatDiffersTakesItsMarkAway();
    void marksAreChangesTheCloseQuestionCounts();
    void aReviseTakesTheMarkAwayAndUndoBringsBoth();
    void theSealCarriesTheCheckOnlyWhenAllAreChecked();
    void headFieldsOfTheFile_data();
    void headFieldsOfTheFile();
};

void ReportReviewTest::marksAndPeopleGoThroughTheFile()
{
    Report report;
    QVERIFY(openSample(report));
    const std::vector<std::size_t> all = calculations(report);
    QVERIFY(all.size() >= 3);
    report.setHead({report.head().project, report.head().designer, report.head().date, kHanako.reviewer,
                    QStringLiteral("承認 次郎")});
    report.setReview({all[0], all[2]}, kHanako);
    // A heading takes no mark.
    report.setReview({0}, kHanako);
    QVERIFY(!report.entries()[0].review);

    Report again;
    QVERIFY(openSample(again, reportFileBytes(report)));
    QCOMPARE(again.head(), report.head());
    for (std::size_t i = 0; i < report.entries().size(); ++i)
        QCOMPARE(again.entries()[i].review, report.entries()[i].review);
    QCOMPARE(again.reviewedCount(), std::size_t(2));
    QVERIFY(!again.fileModified());
    // The mark in the entry's title, as every output writes it.
    QCOMPARE(reviewMarkText(kHanako), QStringLiteral("照査済 照査 花子 2027年1月8日"));
}

void ReportReviewTest::aFigureThatDiffersTakesItsMarkAway()
{
    Report report;
    QVERIFY(openSample(report));
    const std::vector<std::size_t> all = calculations(report);
    report.setReview(all, kHanako);
    // The file says the first calculation once showed another figure.
    QJsonObject root = QJsonDocument::fromJson(reportFileBytes(report)).object();
    QJsonArray items = root.value(u"items").toArray();
    QJsonObject first = items[qsizetype(all[0])].toObject();
    QJsonArray figures = first.value(u"figures").toArray();
    QJsonObject figure;
    qsizetype at = 0;
    for (; at < figures.size(); ++at) {
        figure = figures[at].toObject();
        if (!figure.value(u"value").toString().isEmpty())
            break;
    }
    QVERIFY(at < figures.size());
    // The figure itself, not only its rounding.
    figure.insert(u"value", figure.value(u"value").toString() + u'9');
    figure.insert(u"exact", figure.value(u"exact").toString() + u'9');
    figures[at] = figure;
    first.insert(u"figures", figures);
    items[qsizetype(all[0])] = first;
    root.insert(u"items", items);

    Report opened;
    QVERIFY(openSample(opened, QJsonDocument(root).toJson()));
    QVERIFY(!opened.entries()[all[0]].changedFigures.isEmpty());
    QVERIFY(!opened.entries()[all[0]].review);
    for (std::size_t i = 1; i < all.size(); ++i)
        QCOMPARE(opened.entries()[all[i]].review, std::optional<ReviewMark>(kHanako));
    QVERIFY(opened.fileModified());
    QVERIFY(!opened.reportReview());
}

void ReportReviewTest::marksAreChangesTheCloseQuestionCounts()
{
    Report report;
    QVERIFY(openSample(report));
    report.markFileSaved();
    const std::vector<std::size_t> all = calculations(report);
    report.setReview({all[1]}, kHanako);
    QVERIFY(report.fileModified());
    QVERIFY(report.hasUnsavedChanges());
    QVERIFY2(report.describeUnsaved().join(u'\n').contains(QStringLiteral("照査の印")),
             qPrintable(report.describeUnsaved().join(u'\n')));
    QCOMPARE(report.undoStack().undoText(), QStringLiteral("照査済みにする"));
    // Undone, the report is its file's again; marked and unmarked, too.
    report.undoStack().undo();
    QVERIFY(!report.fileModified());
    report.undoStack().redo();
    report.setReview({all[1]}, std::nullopt);
    QCOMPARE(report.undoStack().undoText(), QStringLiteral("照査済みを外す"));
    QVERIFY(!report.fileModified());
    // The head's people are the head's changes.
    report.setHead({report.head().project, report.head().designer, report.head().date, kHanako.reviewer});
    QVERIFY(report.describeUnsaved().join(u'\n').contains(QStringLiteral("照査者")));
    QCOMPARE(report.undoStack().undoText(), QStringLiteral("照査者の変更"));
}

void ReportReviewTest::aReviseTakesTheMarkAwayAndUndoBringsBoth()
{
    Report report;
    QVERIFY(openSample(report));
    const std::size_t first = calculations(report).front();
    report.setReview({first}, kHanako);
    // The same calculation pressed again with another input: computed again,
    // it is no longer what was checked. A rename leaves the check alone.
    report.rename(first, QStringLiteral("1F 事務室"));
    QCOMPARE(report.entries()[first].review, std::optional<ReviewMark>(kHanako));
    ReportEntry again = report.entries()[first];
    again.review.reset();
    QVERIFY(!again.inputs.texts.empty());
    again.inputs.texts.front().text += "1";
    again.time = again.time.addSecs(60);
    QVERIFY(report.replace(first, again));
    QVERIFY(!report.entries()[first].review);
    // Even an entry handed in with a mark is computed anew, unchecked.
    ReportEntry marked = report.entries()[first];
    marked.review = kHanako;
    marked.inputs.texts.front().text += "2";
    QVERIFY(report.replace(first, marked));
    QVERIFY(!report.entries()[first].review);
    report.undoStack().undo();
    report.undoStack().undo();
    QCOMPARE(report.entries()[first].review, std::optional<ReviewMark>(kHanako));
    QCOMPARE(report.entries()[first].name, QStringLiteral("1F 事務室"));
}

void ReportReviewTest::theSealCarriesTheCheckOnlyWhenAllAreChecked()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing: scripts/setup.sh installs poppler-utils");
    Report report;
    QVERIFY(openSample(report));
    const std::vector<std::size_t> all = calculations(report);
    const ReviewMark earlier{QStringLiteral("照査 一郎"), QStringLiteral("2027年1月3日")};
    report.setReview({all.begin(), all.end() - 1}, kHanako);
    report.setReview({all.front()}, earlier);
    QTemporaryDir folder;
    const auto pdfOf = [&](const QString& name) {
        const QString path = folder.filePath(name);
        QString reason;
        if (!saveExport(report, *exportFormatWithSuffix(u"pdf"), path, &reason))
            qWarning("not saved: %s", qPrintable(reason));
        return test::pdfText(path);
    };
    // One left: the box stays empty, while each mark stands in its title.
    QVERIFY(!report.reportReview());
    const QString partly = pdfOf(QStringLiteral("partly.pdf"));
    QVERIFY(!partly.isEmpty());
    QVERIFY(!partly.contains(QStringLiteral("2027.1.")));
    QVERIFY(partly.contains(QStringLiteral("照査済照査花子2027年1月8日")));
    QVERIFY(partly.contains(QStringLiteral("照査済照査一郎2027年1月3日")));
    // All checked: the latest mark, its reviewer and its day, in the box.
    report.setReview({all.back()}, earlier);
    QCOMPARE(report.reportReview(), std::optional<ReviewMark>(kHanako));
    QVERIFY(pdfOf(QStringLiteral("all.pdf")).contains(QStringLiteral("照査花子2027.1.8")));
}

void ReportReviewTest::headFieldsOfTheFile_data()
{
    QTest::addColumn<QJsonValue>("reviewer"); // undefined: no key
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no reviewer: a file of before") << QJsonValue(QJsonValue::Undefined) << true << QString();
    QTest::newRow("a reviewer") << QJsonValue(QStringLiteral("照査 花子")) << true << QStringLiteral("照査 花子");
    QTest::newRow("a number") << QJsonValue(3) << false << QString();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << QString();
}

void ReportReviewTest::headFieldsOfTheFile()
{
    QFETCH(QJsonValue, reviewer);
    QFETCH(bool, read);
    QFETCH(QString, shown);
    QJsonObject root = QJsonDocument::fromJson(sampleBytes()).object();
    QJsonObject head = root.value(u"head").toObject();
    QVERIFY(!head.contains(u"reviewer"));
    if (!reviewer.isUndefined())
        head.insert(u"reviewer", reviewer);
    root.insert(u"head", head);
    Report report;
    QCOMPARE(openSample(report, QJsonDocument(root).toJson()), read);
    if (read) {
        QCOMPARE(report.head().reviewer, shown);
        QCOMPARE(report.head().approver, QString());
    }
}

QTEST_MAIN(ReportReviewTest)
#include "report_review_test.moc"
