// SPDX-License-Identifier: GPL-3.0-or-later
// The glyphs of the TrueType fonts that a PDF embeds, as the PDF has them: for
// each embedded font, each glyph that stands for a character, with its advance
// and the width of its outline, in the font's units (its em is the second field):
//   IPAPGothic 2048 U+8A08 2048 1817
// Given the font files the PDF was made from, it also holds each embedded font
// to the file of its PostScript name, glyph by glyph: a font embedded under a
// name that no file has ("IPAPGothicRegular"), or glyphs wider or narrower than
// the face's own (a bold made by thickening the outlines), is told in a line on
// standard error, and the exit status is 1.
//   ohm_pdf_glyphs PDF [FONT_FILE...]
// Reads what Qt's PDF writer writes: a cross-reference table, Type0 fonts of
// one CIDFontType2 each, glyph ids as CIDs, a ToUnicode map.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(qPrintable(QStringLiteral("cannot read %1: %2").arg(path, file.errorString())));
    return file.readAll();
}

// Big-endian fields of a font's tables; a read past the end is an error, not garbage.
quint32 be(const QByteArray& data, qsizetype at, int bytes)
{
    if (at < 0 || at + bytes > data.size())
        throw Error("a font table ends early");
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<uchar>(data[at + i]);
    return value;
}
int u16(const QByteArray& d, qsizetype at)
{
    return static_cast<int>(be(d, at, 2));
}
int s16(const QByteArray& d, qsizetype at)
{
    return static_cast<qint16>(be(d, at, 2));
}
quint32 u32(const QByteArray& d, qsizetype at)
{
    return be(d, at, 4);
}

struct Metrics {
    int advance = 0;
    int width = 0; // of the outline's bounding box; 0 for a glyph with no outline
};

// A TrueType font: its name, its em, and per glyph its advance and outline width.
class Sfnt {
public:
    explicit Sfnt(QByteArray data)
        : m_data(std::move(data))
    {
        if (m_data.startsWith("ttcf"))
            throw Error("a font collection, not a font");
        const int count = u16(m_data, 4);
        for (int i = 0; i < count; ++i) {
            const qsizetype record = 12 + 16 * i;
            const quint32 offset = u32(m_data, record + 8), length = u32(m_data, record + 12);
            if (offset + length > static_cast<quint32>(m_data.size()))
                throw Error("a font table lies past the font's end");
            m_tables.insert(m_data.mid(record, 4), m_data.mid(offset, length));
        }
        for (const char* tag : {"head", "hhea", "hmtx", "loca", "glyf"})
            if (!m_tables.contains(tag))
                throw Error(qPrintable(QStringLiteral("no %1 table").arg(QLatin1StringView(tag))));
        const QByteArray& head = m_tables["head"];
        m_em = u16(head, 18);
        m_longOffsets = s16(head, 50) != 0;
        m_horizontalMetrics = u16(m_tables["hhea"], 34);
        m_glyphs = static_cast<int>(m_tables["loca"].size() / (m_longOffsets ? 4 : 2)) - 1;
    }

    int em() const { return m_em; }
    int glyphCount() const { return m_glyphs; }

    Metrics metrics(int glyph) const
    {
        if (glyph < 0 || glyph >= m_glyphs)
            throw Error(qPrintable(QStringLiteral("no glyph %1").arg(glyph)));
        const QByteArray& hmtx = m_tables["hmtx"];
        const QByteArray& loca = m_tables["loca"];
        const QByteArray& glyf = m_tables["glyf"];
        Metrics m;
        m.advance = u16(hmtx, 4 * qMin(glyph, m_horizontalMetrics - 1));
        const auto offset = [&](int g) {
            return m_longOffsets ? static_cast<qsizetype>(u32(loca, 4 * g))
                                 : static_cast<qsizetype>(u16(loca, 2 * g)) * 2;
        };
        if (offset(glyph + 1) > offset(glyph))
            m.width = s16(glyf, offset(glyph) + 6) - s16(glyf, offset(glyph) + 2); // xMax - xMin
        return m;
    }

    // The PostScript name (name 6), from the Windows record or else the Macintosh one.
    QString postscriptName() const
    {
        const QByteArray name = m_tables.value("name");
        if (name.isEmpty())
            return {};
        const int count = u16(name, 2), strings = u16(name, 4);
        QString mac;
        for (int i = 0; i < count; ++i) {
            const qsizetype r = 6 + 12 * i;
            if (u16(name, r + 6) != 6)
                continue;
            const QByteArray text = name.mid(strings + u16(name, r + 10), u16(name, r + 8));
            if (u16(name, r) == 3) {
                QString s;
                for (qsizetype j = 0; j + 1 < text.size(); j += 2)
                    s += QChar(static_cast<char16_t>(u16(text, j)));
                return s;
            }
            if (u16(name, r) == 1)
                mac = QString::fromLatin1(text);
        }
        return mac;
    }

    // The glyph of a character, by the font's Unicode map (format 4 or 12).
    std::optional<int> glyphFor(char32_t c) const
    {
        const QByteArray cmap = m_tables.value("cmap");
        if (cmap.isEmpty())
            return std::nullopt;
        std::optional<qsizetype> best;
        int bestFormat = 0;
        for (int i = 0, n = u16(cmap, 2); i < n; ++i) {
            const int platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
            const qsizetype at = u32(cmap, 8 + 8 * i);
            const int format = u16(cmap, at);
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (unicode && (format == 12 || (format == 4 && bestFormat != 12))) {
                best = at;
                bestFormat = format;
            }
        }
        if (!best)
            return std::nullopt;
        const qsizetype t = *best;
        if (bestFormat == 12) {
            for (quint32 g = 0, n = u32(cmap, t + 12); g < n; ++g) {
                const qsizetype group = t + 16 + 12 * g;
                if (c >= u32(cmap, group) && c <= u32(cmap, group + 4))
                    return static_cast<int>(u32(cmap, group + 8) + (c - u32(cmap, group)));
            }
            return std::nullopt;
        }
        if (c > 0xffff)
            return std::nullopt;
        const int segments = u16(cmap, t + 6) / 2;
        const qsizetype ends = t + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            if (c > static_cast<char32_t>(u16(cmap, ends + 2 * s)))
                continue;
            const int start = u16(cmap, starts + 2 * s);
            if (c < static_cast<char32_t>(start))
                return std::nullopt;
            const int delta = s16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
            if (range == 0)
                return (static_cast<int>(c) + delta) & 0xffff;
            const int glyph = u16(cmap, ranges + 2 * s + range + 2 * (static_cast<int>(c) - start));
            return glyph == 0 ? 0 : (glyph + delta) & 0xffff;
        }
        return std::nullopt;
    }

private:
    QByteArray m_data;
    QHash<QByteArray, QByteArray> m_tables;
    int m_em = 0;
    bool m_longOffsets = false;
    int m_horizontalMetrics = 0;
    int m_glyphs = 0;
};

// A PDF's objects, found through its cross-reference table.
class Pdf {
public:
    explicit Pdf(QByteArray data)
        : m_data(std::move(data))
    {
        const qsizetype start = m_data.lastIndexOf("startxref");
        if (start < 0)
            throw Error("no startxref");
        qsizetype at = m_data.indexOf("xref",
                                      QByteArray(m_data.mid(start + 9).trimmed()).split('\n').first().toLongLong());
        if (at < 0)
            throw Error("no cross-reference table");
        at = m_data.indexOf('\n', at) + 1;
        // Subsections "first count", then count lines of "offset generation n|f".
        while (!m_data.mid(at, 7).startsWith("trailer")) {
            const qsizetype end = m_data.indexOf('\n', at);
            const QList<QByteArray> head = m_data.mid(at, end - at).simplified().split(' ');
            if (head.size() != 2)
                throw Error("a bad cross-reference table");
            const int first = head[0].toInt(), count = head[1].toInt();
            at = end + 1;
            for (int i = 0; i < count; ++i, at += 20)
                if (m_data.at(at + 17) == 'n')
                    m_offsets.insert(first + i, m_data.mid(at, 10).toLongLong());
        }
    }

    QList<int> objects() const { return m_offsets.keys(); }

    // An object's dictionary, as text.
    QByteArray dictionary(int object) const
    {
        const qsizetype at = offset(object);
        const qsizetype body = m_data.indexOf("obj", at) + 3;
        qsizetype end = m_data.indexOf("endobj", body);
        const qsizetype stream = m_data.indexOf("stream", body);
        if (stream >= 0 && stream < end)
            end = stream;
        return m_data.mid(body, end - body);
    }

    // An object's stream, inflated when it is.
    QByteArray stream(int object) const
    {
        const QByteArray dict = dictionary(object);
        qsizetype at = m_data.indexOf("stream", offset(object)) + 6;
        if (m_data.at(at) == '\r')
            ++at;
        ++at; // the end of line after "stream"
        const auto length = match(dict, R"(/Length (\d+)( 0 R)?)");
        if (!length)
            throw Error(qPrintable(QStringLiteral("object %1 has no stream length").arg(object)));
        qsizetype size = length->captured(1).toLongLong();
        if (!length->captured(2).isEmpty())
            size = QString::fromLatin1(dictionary(length->captured(1).toInt())).trimmed().toLongLong();
        QByteArray data = m_data.mid(at, size);
        if (dict.contains("/FlateDecode")) {
            // qUncompress wants the size in front; it grows a buffer too small.
            const quint32 guess = static_cast<quint32>(qMax<qsizetype>(size * 4, 1024));
            QByteArray framed(4, '\0');
            for (int i = 0; i < 4; ++i)
                framed[i] = static_cast<char>(guess >> (24 - 8 * i));
            data = qUncompress(framed + data);
            if (data.isEmpty())
                throw Error(qPrintable(QStringLiteral("object %1's stream does not inflate").arg(object)));
        }
        return data;
    }

    static std::optional<QRegularExpressionMatch> match(const QByteArray& text, const char* pattern)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(text));
        return m.hasMatch() ? std::optional(m) : std::nullopt;
    }

    int reference(int object, const char* key) const
    {
        const auto m = match(dictionary(object),
                             qPrintable(QStringLiteral(R"(/%1 \[?\s*(\d+) 0 R)").arg(QLatin1StringView(key))));
        if (!m)
            throw Error(qPrintable(QStringLiteral("object %1 has no /%2").arg(object).arg(QLatin1StringView(key))));
        return m->captured(1).toInt();
    }

private:
    qsizetype offset(int object) const
    {
        if (!m_offsets.contains(object))
            throw Error(qPrintable(QStringLiteral("no object %1").arg(object)));
        return m_offsets.value(object);
    }

    QByteArray m_data;
    QMap<int, qsizetype> m_offsets;
};

// What a ToUnicode map says each glyph (CID) stands for: its bfchar lines and
// its bfrange lines, of either form (a first destination counted up, or an array).
QMap<int, QString> toUnicode(const QByteArray& cmap)
{
    const auto text = [](const QString& hex) {
        QString s;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            s += QChar(static_cast<char16_t>(hex.mid(i, 4).toUInt(nullptr, 16)));
        return s;
    };
    QMap<int, QString> map;
    const QString all = QString::fromLatin1(cmap);
    static const QRegularExpression chars(R"(beginbfchar(.*?)endbfchar)",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    for (const auto& block : chars.globalMatch(all))
        for (const auto& p : pair.globalMatch(block.captured(1)))
            map.insert(p.captured(1).toInt(nullptr, 16), text(p.captured(2)));
    static const QRegularExpression ranges(R"(beginbfrange(.*?)endbfrange)",
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression range(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(\[[^\]]*\]|<[0-9A-Fa-f]+>))");
    static const QRegularExpression hex(R"(<([0-9A-Fa-f]+)>)");
    for (const auto& block : ranges.globalMatch(all))
        for (const auto& r : range.globalMatch(block.captured(1))) {
            const int first = r.captured(1).toInt(nullptr, 16), last = r.captured(2).toInt(nullptr, 16);
            const QString to = r.captured(3);
            if (to.startsWith(u'[')) {
                int cid = first;
                for (const auto& h : hex.globalMatch(to))
                    if (cid <= last)
                        map.insert(cid++, text(h.captured(1)));
            } else {
                QString s = text(to.mid(1, to.size() - 2));
                for (int cid = first; cid <= last && !s.isEmpty(); ++cid) {
                    map.insert(cid, s);
                    s.back() = QChar(static_cast<char16_t>(s.back().unicode() + 1));
                }
            }
        }
    return map;
}

QString codePoints(const QString& s)
{
    QStringList points;
    for (const char32_t c : s.toUcs4())
        points << QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QChar(u'0')).toUpper();
    return points.join(u'+');
}

struct Face {
    QString file;
    Sfnt font;
};

int run(const QStringList& args)
{
    const Pdf pdf(readAll(args.at(0)));
    QList<Face> faces;
    for (const QString& file : args.mid(1))
        faces.append({QFileInfo(file).fileName(), Sfnt(readAll(file))});

    QStringList lines, faults;
    for (const int object : pdf.objects()) {
        const QByteArray dict = pdf.dictionary(object);
        if (!dict.contains("/Subtype /Type0"))
            continue;
        const auto baseFont = Pdf::match(dict, R"(/BaseFont /([^\s/<>\[\]]+))");
        if (!baseFont)
            throw Error(qPrintable(QStringLiteral("font %1 has no /BaseFont").arg(object)));
        QString name = baseFont->captured(1);
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+"))); // a subset's tag
        const int cidFont = pdf.reference(object, "DescendantFonts");
        const Sfnt embedded(pdf.stream(pdf.reference(pdf.reference(cidFont, "FontDescriptor"), "FontFile2")));
        const QMap<int, QString> text = toUnicode(pdf.stream(pdf.reference(object, "ToUnicode")));

        // The face of the font's name; failing that, for its glyphs, the one
        // whose name the font's begins with ("IPAPGothic" of "IPAPGothicRegular").
        const Face* face = nullptr;
        for (const Face& f : faces)
            if (f.font.postscriptName() == name)
                face = &f;
        if (!faces.isEmpty() && !face) {
            QStringList names;
            for (const Face& f : faces) {
                const QString own = f.font.postscriptName();
                names << QStringLiteral("%1 (%2)").arg(own, f.file);
                if (!own.isEmpty() && name.startsWith(own)
                    && (!face || own.size() > face->font.postscriptName().size()))
                    face = &f;
            }
            faults
                << QStringLiteral("%1: no font file of that name, only %2").arg(name, names.join(QStringLiteral(", ")));
        }
        if (face && face->font.em() != embedded.em())
            faults << QStringLiteral("%1: an em of %2, %3 in %4")
                          .arg(name)
                          .arg(embedded.em())
                          .arg(face->font.em())
                          .arg(face->file);
        for (auto it = text.begin(); it != text.end(); ++it) {
            if (it.key() >= embedded.glyphCount())
                continue;
            const Metrics m = embedded.metrics(it.key());
            lines << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(name)
                         .arg(embedded.em())
                         .arg(codePoints(*it))
                         .arg(m.advance)
                         .arg(m.width);
            // A control character (a tab, the .notdef's U+0000) is drawn with
            // a glyph of another character's, which the face does not map it to.
            if (!face || it->toUcs4().size() != 1 || it->toUcs4().first() < 0x20)
                continue;
            const auto glyph = face->font.glyphFor(it->toUcs4().first());
            if (!glyph) {
                faults << QStringLiteral("%1 %2 %3: not in %4").arg(name, codePoints(*it), *it, face->file);
                continue;
            }
            // The writer measures the outline's box again from the curves it
            // copies, and may find it a unit wider than the box the face
            // records; a bold's outlines are wider by a twenty-fourth of the em.
            const Metrics own = face->font.metrics(*glyph);
            if (m.advance != own.advance || std::abs(m.width - own.width) > 1)
                faults << QStringLiteral("%1 %2 %3: advance %4 and outline %5 wide, %6 and %7 in %8")
                              .arg(name, codePoints(*it), *it)
                              .arg(m.advance)
                              .arg(m.width)
                              .arg(own.advance)
                              .arg(own.width)
                              .arg(face->file);
        }
    }
    if (lines.isEmpty())
        faults << QStringLiteral("no embedded TrueType font with a ToUnicode map");
    lines.sort();
    for (const QString& line : lines)
        std::printf("%s\n", line.toUtf8().constData());
    for (const QString& fault : faults)
        std::fprintf(stderr, "ohm_pdf_glyphs: %s\n", fault.toUtf8().constData());
    return faults.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: ohm_pdf_glyphs PDF [FONT_FILE...]\n");
        return 2;
    }
    try {
        return run(args);
    } catch (const Error& e) {
        std::fprintf(stderr, "ohm_pdf_glyphs: %s: %s\n", qPrintable(args.at(0)), e.what());
        return 2;
    }
}
