// app/import/unImportBook.cpp
// Workbooks read from their files, cells as the sheet shows them: ".xlsx" here, ".xls" through
// the reader program beside the program.
#include "base/unDate.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unSanitize.h"
#include "files/unSaveFile.h"
#include "import/unImportRead.h"
#include "import/unXlsCells.h"
#include "settings/unReg.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <sys/resource.h>
#include <unzip.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

using namespace ImportRead;

namespace {

// ---- cell texts as a sheet shows them --------------------------------------------------------

// The user's short date, in the order the import reads dates back. Formatted from the date alone:
// a date and time would ask the time zone for every cell.
QString ShortDate(const QDate& d) {
    const QString sep = QLatin1Char('\'') + FormatSystem.DateSeparator + QLatin1Char('\'');
    return d.toString(FormatSystem.DateSeparator == QLatin1Char('/')
                          ? QStringLiteral("MM") + sep + QStringLiteral("dd") + sep + QStringLiteral("yyyy")
                          : QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy"));
}

QString TimeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

QString GeneralNumber(double v) {
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), FormatSystem.DecimalSeparator);
    return s;
}

enum TDateParts { dpNone = 0, dpDate = 1, dpTime = 2 };

// A date cell: the date in the user's notation, a time after it when the format shows one.
QString DateText(double serial, int parts) {
    if (!std::isfinite(serial) || serial < -657434 || serial > 2958465) // 1.1.100 .. 31.12.9999
        return GeneralNumber(serial);
    const double day = std::floor(serial);
    QString s;
    if (parts & dpDate)
        s = ShortDate(DecodeDate(day));
    if (parts & dpTime) {
        if (!s.isEmpty())
            s += QLatin1Char(' ');
        s += TimeText(QTime(0, 0).addSecs(int(std::min(86399.0, std::round((serial - day) * 86400)))));
    }
    return s;
}

// Which parts of a date a number format shows: letters d, m, y (date) or h, s (time) outside
// quoted text, escapes and brackets. "[h]" of elapsed hours counts as time.
int FormatDateParts(const QString& code) {
    int parts = dpNone;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            const QString in = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (in == u"h" || in == u"hh" || in == u"m" || in == u"mm" || in == u"s" || in == u"ss")
                parts |= dpTime;
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('m')) {
            parts |= dpDate;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            parts |= dpTime;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        }
    }
    // "m" between hours and seconds are minutes; a format of hours and minutes alone is a time.
    if ((parts & dpTime) && !code.contains(QLatin1Char('d'), Qt::CaseInsensitive) &&
        !code.contains(QLatin1Char('y'), Qt::CaseInsensitive))
        parts = dpTime;
    return parts;
}

// A number format of the workbook in the table formats' language; empty where the language has no
// equal (fractions, exponents, conditions), which then shows the number in general notation.
QString TableFormat(const QString& code, bool& percent) {
    percent = false;
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            out += c;
        } else if (quoted) {
            out += c;
        } else if (c == QLatin1Char('\\') && i + 1 < code.size()) {
            out += QLatin1Char('"') + code[++i] + QLatin1Char('"');
        } else if (c == QLatin1Char('_') && i + 1 < code.size()) {
            ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('*') && i + 1 < code.size()) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0 || (end > i + 1 && QStringLiteral("<>=").contains(code[i + 1])))
                return {};
            i = end; // colours and locales
        } else if (c == QLatin1Char('%')) {
            percent = true;
            out += QStringLiteral("\"%\"");
        } else if (c == QLatin1Char('?') || c == QLatin1Char('/') || c == QLatin1Char('E') || c == QLatin1Char('e') ||
                   c == QLatin1Char('@')) {
            return {};
        } else {
            out += c;
        }
    }
    if (out.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return {};
    // A fourth section is for texts.
    const QStringList sections = FormatSections(out);
    return sections.size() > 3 ? sections.mid(0, 3).join(QLatin1Char(';')) : out;
}

// The built-in number formats that differ from the general one (the rest show dates or general).
QString BuiltinFormat(int id) {
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    default: return {};
    }
}

int BuiltinDateParts(int id) {
    if (id == 14 || id == 15 || id == 16 || id == 17 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58))
        return dpDate;
    if (id == 22)
        return dpDate | dpTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return dpTime;
    return dpNone;
}

// How the cells of one cell format show numbers.
struct TNumberLook {
    int DateParts = dpNone;
    QString Format; // empty: general notation
    bool Percent = false;
};

TNumberLook NumberLook(int numFmtId, const std::map<int, QString>& custom) {
    TNumberLook look;
    const auto it = custom.find(numFmtId);
    if (it != custom.end()) {
        look.DateParts = FormatDateParts(it->second);
        if (look.DateParts == dpNone)
            look.Format = TableFormat(it->second, look.Percent);
        return look;
    }
    look.DateParts = BuiltinDateParts(numFmtId);
    if (look.DateParts == dpNone)
        look.Format = TableFormat(BuiltinFormat(numFmtId), look.Percent);
    return look;
}

QString NumberText(double v, const TNumberLook& look, bool date1904) {
    if (look.DateParts != dpNone)
        return DateText(date1904 ? v + 1462 : v, look.DateParts);
    if (look.Format.isEmpty())
        return GeneralNumber(v);
    return FormatFloat(look.Format, look.Percent ? v * 100 : v);
}

bool ParseDouble(QStringView text, double& v) {
    const QByteArray a = text.trimmed().toLatin1();
    const auto r = std::from_chars(a.constData(), a.constData() + a.size(), v);
    return r.ec == std::errc() && r.ptr == a.constData() + a.size() && std::isfinite(v);
}

// ---- rows of a worksheet into lines -----------------------------------------------------------

// The cells of a worksheet by row and column (from 0), as they come. Lines are made of the used
// range: the rows and columns from the first to the last that hold a text; within it, empty
// cells at the end of a line fall away and lines left empty are dropped.
class TSheetCells {
public:
    explicit TSheetCells(TReadGuard& guard) : Guard(guard) {}

    // A cell's text, without line breaks (one inside a cell would start a new line); cut tells
    // that it is a shared text that was cut to the limit before.
    void Add(qint32 row, qint32 col, QString text, bool cut = false) {
        if (text.isEmpty())
            return;
        if (Guard.CapText(text) || cut)
            Guard.CountCut();
        if (++Count > Guard.Limits.Cells)
            TooMany(QStringLiteral("Zellen"), Guard.Limits.Cells);
        Rows[row].emplace_back(col, std::move(text));
        MinCol = std::min(MinCol, col);
    }

    void ToData(TImportData& d, bool lineToCols) {
        qint32 lineNo = 0;
        for (auto& [row, cells] : Rows) {
            std::stable_sort(cells.begin(), cells.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const qint32 width = cells.back().first - MinCol + 1;
            QStringList line;
            line.resize(width);
            for (auto& [col, text] : cells)
                line[col - MinCol] = std::move(text);
            Guard.AddLine(width);
            ++lineNo;
            AddLine(d, std::move(line), lineToCols && lineNo == 1, lineNo);
        }
        Rows.clear();
    }

private:
    TReadGuard& Guard;
    std::map<qint32, std::vector<std::pair<qint32, QString>>> Rows;
    qint32 MinCol = std::numeric_limits<qint32>::max();
    qint64 Count = 0;
};

// ---- ".xlsx": a zip of XML parts --------------------------------------------------------------

// One part of the zip as a device, unpacked as it is read; more than the limit is an error, so
// that a small file that unpacks to gigabytes stops early. A text between two tags that is longer
// than runBytes is cut there: the XML reader holds a text whole, and no cell keeps more than its
// limit of characters anyway.
class TZipPart : public QIODevice {
public:
    TZipPart(unzFile zip, qint64 limit, qint64 runBytes) : Zip(zip), Limit(limit), RunBytes(runBytes) {}
    ~TZipPart() override {
        if (isOpen())
            unzCloseCurrentFile(Zip);
    }
    bool Open() {
        if (unzOpenCurrentFile(Zip) != UNZ_OK)
            return false;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(Zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
            Size = qint64(info.uncompressed_size);
        if (Size > Limit)
            TooLarge = true;
        return QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 Read() const { return Done; }
    qint64 Declared() const { return Size; }
    bool TooLarge = false;
    bool Damaged = false;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (;;) {
            if (TooLarge || Damaged)
                return -1;
            const int n = unzReadCurrentFile(Zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
            if (n < 0) {
                Damaged = true;
                return -1;
            }
            Done += n;
            if (Done > Limit) {
                TooLarge = true;
                return -1;
            }
            // A piece that was cut away whole is no end of the part: the reader would take it for one.
            if (const qint64 kept = CutRuns(data, n); kept > 0 || n == 0)
                return kept;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Drops the bytes of a text run beyond RunBytes, in place; answers the bytes kept. The cut
    // falls where a character begins and outside a character reference, so the XML stays whole.
    qint64 CutRuns(char* data, qint64 n) {
        qint64 out = 0;
        for (qint64 i = 0; i < n; ++i) {
            const char c = data[i];
            if (InTag) {
                if (Quote == 0 && (c == '"' || c == '\''))
                    Quote = c;
                else if (c == Quote)
                    Quote = 0;
                else if (Quote == 0 && c == '>') {
                    InTag = false;
                    Run = 0;
                    InRef = false;
                    Cutting = false;
                }
            } else if (c == '<') {
                InTag = true;
            } else if (Cutting) {
                continue;
            } else if (Run >= RunBytes && !InRef && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                Cutting = true;
                continue;
            } else {
                ++Run;
                if (c == '&')
                    InRef = true;
                else if (c == ';')
                    InRef = false;
            }
            data[out++] = c;
        }
        return out;
    }

    unzFile Zip;
    qint64 Limit;
    qint64 RunBytes;
    qint64 Size = 0;
    qint64 Done = 0;
    // Where the bytes read stand: inside a tag (and a quoted attribute value there) or in a text
    // run of so many bytes, inside a character reference, or cutting until the next tag.
    bool InTag = false;
    char Quote = 0;
    qint64 Run = 0;
    bool InRef = false;
    bool Cutting = false;
};

// Texts of a workbook write characters that XML cannot hold as "_xHHHH_".
QString Unescape(QString text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            const ushort c = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(c);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString Attr(const QXmlStreamReader& x, QLatin1StringView name) { return x.attributes().value(name).toString(); }

// An attribute by its local name in any namespace ("r:id" of the relationships).
QString AttrLocal(const QXmlStreamReader& x, QLatin1StringView name) {
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == name)
            return a.value().toString();
    return {};
}

class TXlsx {
public:
    TXlsx(const QString& fileName, TReadGuard& guard) : Guard(guard) {
        Zip = unzOpen64(QFile::encodeName(fileName).constData());
        if (!Zip)
            RaiseError(QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe."));
    }
    ~TXlsx() { unzClose(Zip); }
    TXlsx(const TXlsx&) = delete;
    TXlsx& operator=(const TXlsx&) = delete;

    void Read(TImportData& d, qint32 sheet, bool lineToCols);

private:
    struct TRel {
        QString Type;
        QString Target; // the part's name in the zip; empty for an external target
    };
    using TRels = std::map<QString, TRel>;

    // Runs f on every element start of a part; false when the part is missing.
    template <class F> bool Parse(const QString& part, F&& f);
    TRels ReadRels(const QString& part);
    void ReadStyles(const QString& part);
    void ReadStrings(const QString& part);
    void ReadSheet(const QString& part, TSheetCells& cells);
    // The text of an element holding text runs ("si", "is"), without phonetic hints and line
    // breaks, cut to the limit of a cell; cut tells whether it was longer.
    QString RunText(QXmlStreamReader& x, bool& cut);

    TReadGuard& Guard;
    unzFile Zip = nullptr;
    bool Date1904 = false;
    std::vector<QString> Strings;
    std::vector<bool> StringsCut;   // the shared texts cut to the limit of a cell
    std::vector<TNumberLook> Looks; // by cell format
    QString Current;                // the part being read, for messages
};

[[noreturn]] void TextsTooLong(const TImportLimits& limits) {
    RaiseError(QStringLiteral("Die Texte der Arbeitsmappe sind länger als %1 MB.").arg(limits.TextChars >> 20));
}

[[noreturn]] void Damaged(const QString& part, const QString& why = {}) {
    RaiseError(QStringLiteral("Die Arbeitsmappe ist beschädigt (%1%2).")
                   .arg(part, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

// A target of a relationship as a part name: relative to the folder of the part that names it,
// or from the package root with a leading "/". A path that leaves the package names no part.
QString PartName(const QString& from, const QString& target) {
    QStringList path = target.startsWith(QLatin1Char('/'))
                           ? QStringList()
                           : from.section(QLatin1Char('/'), 0, -2, QString::SectionSkipEmpty)
                                 .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == u".")
            continue;
        if (p == u"..") {
            if (path.isEmpty())
                return {};
            path.removeLast();
        } else {
            path << p;
        }
    }
    return path.join(QLatin1Char('/'));
}

QString RelsOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

template <class F> bool TXlsx::Parse(const QString& part, F&& f) {
    if (part.isEmpty() || unzLocateFile(Zip, part.toUtf8().constData(), 2) != UNZ_OK)
        return false;
    Current = part;
    // However a cell's text is written in XML (UTF-8, character references, "_xHHHH_"), a text of
    // this many bytes holds more characters than a cell keeps.
    TZipPart dev(Zip, Guard.Limits.PartBytes, qint64(std::max(Guard.Limits.CellChars, 1)) * 32);
    if (!dev.Open())
        Damaged(part);
    QXmlStreamReader x(&dev);
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
            // Parts of a workbook declare no entities; one that does is refused rather than expanded.
            Damaged(part, QStringLiteral("DTD"));
        case QXmlStreamReader::StartElement: f(x, dev); break;
        default: break;
        }
    }
    if (dev.TooLarge)
        RaiseError(QStringLiteral("Ein Teil der Arbeitsmappe ist größer als %1 MB (%2).")
                       .arg(Guard.Limits.PartBytes >> 20)
                       .arg(part));
    if (dev.Damaged)
        Damaged(part);
    if (x.hasError())
        Damaged(part, x.errorString());
    return true;
}

TXlsx::TRels TXlsx::ReadRels(const QString& part) {
    TRels rels;
    const QString rel = RelsOf(part);
    Parse(rel, [&](QXmlStreamReader& x, TZipPart&) {
        if (x.name() != u"Relationship")
            return;
        TRel r;
        r.Type = Attr(x, QLatin1StringView("Type"));
        // A workbook may point to other files or addresses; the import never follows them.
        if (Attr(x, QLatin1StringView("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
            r.Target = PartName(part, Attr(x, QLatin1StringView("Target")));
        rels[Attr(x, QLatin1StringView("Id"))] = r;
    });
    return rels;
}

QString TXlsx::RunText(QXmlStreamReader& x, bool& cut) {
    const QString element = x.name().toString();
    // Each character may be written as "_xHHHH_": so much of the runs is enough for a cell.
    const qsizetype keep = qsizetype(Guard.Limits.CellChars) * 7 + 7;
    QString text;
    bool dropped = false;
    int phonetic = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == u"rPh") {
                ++phonetic;
            } else if (x.name() == u"t" && phonetic == 0) {
                // A text of many runs is gathered only up to what a cell keeps.
                const QString run = x.readElementText(QXmlStreamReader::IncludeChildElements);
                const qsizetype room = keep - text.size();
                dropped = dropped || run.size() > room;
                text += QStringView(run).first(std::min(room, run.size()));
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == element)
                break;
        }
    }
    text = Unescape(std::move(text));
    RemoveBreaks(text);
    cut = Guard.CapText(text) || dropped;
    return text;
}

void TXlsx::ReadStyles(const QString& part) {
    std::map<int, QString> custom;
    bool inCellXfs = false;
    std::vector<int> xfs;
    Parse(part, [&](QXmlStreamReader& x, TZipPart&) {
        const auto n = x.name();
        if (n == u"numFmt") {
            custom[Attr(x, QLatin1StringView("numFmtId")).toInt()] = Attr(x, QLatin1StringView("formatCode"));
        } else if (n == u"cellXfs") {
            inCellXfs = true;
        } else if (n == u"cellStyles" || n == u"dxfs" || n == u"cellStyleXfs") {
            inCellXfs = false;
        } else if (n == u"xf" && inCellXfs) {
            if (xfs.size() >= 65536)
                Damaged(part);
            xfs.push_back(Attr(x, QLatin1StringView("numFmtId")).toInt());
        }
    });
    Looks.reserve(xfs.size());
    for (int id : xfs)
        Looks.push_back(NumberLook(id, custom));
}

void TXlsx::ReadStrings(const QString& part) {
    qint64 chars = 0;
    Parse(part, [&](QXmlStreamReader& x, TZipPart&) {
        if (x.name() != u"si")
            return;
        if (qint64(Strings.size()) >= Guard.Limits.Cells)
            TooMany(QStringLiteral("Texte"), Guard.Limits.Cells);
        // Cut and without line breaks once here, so that the cells that show a text share it.
        bool cut = false;
        Strings.push_back(RunText(x, cut));
        StringsCut.push_back(cut);
        chars += Strings.back().size();
        if (chars > Guard.Limits.TextChars)
            TextsTooLong(Guard.Limits);
    });
}

// "B12": column 1 and row 11, counted from 0; false for anything else.
bool CellRef(QStringView ref, qint32& row, qint32& col) {
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128 && i < 4)
        c = c * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    qint64 r = 0;
    const qsizetype digits = i;
    while (i < ref.size() && ref[i].isDigit() && i - digits < 8)
        r = r * 10 + (ref[i++].unicode() - '0');
    if (c == 0 || r == 0 || i != ref.size() || i == digits)
        return false;
    row = qint32(r - 1);
    col = qint32(c - 1);
    return true;
}

void TXlsx::ReadSheet(const QString& part, TSheetCells& cells) {
    // Worksheets end at row 1,048,576 and column XFD: a reference past them is no sheet's.
    constexpr qint32 SheetRows = 1048576;
    constexpr qint32 SheetCols = 16384;
    qint32 row = -1;
    qint32 col = -1;
    qint64 n = 0;
    const bool found = Parse(part, [&](QXmlStreamReader& x, TZipPart& dev) {
        const auto name = x.name();
        if (name == u"row") {
            const QString r = Attr(x, QLatin1StringView("r"));
            bool ok = true;
            row = r.isEmpty() ? row + 1 : r.toInt(&ok) - 1;
            if (!ok || row < 0 || row >= SheetRows)
                Damaged(part, QStringLiteral("Zeile ") + r);
            col = -1;
            if (++n % 256 == 0)
                Guard.Report(dev.Read(), dev.Declared());
            return;
        }
        if (name != u"c")
            return;
        const QString ref = Attr(x, QLatin1StringView("r"));
        if (ref.isEmpty()) {
            ++col;
        } else if (qint32 r = 0; !CellRef(ref, r, col) || r != row) {
            Damaged(part, QStringLiteral("Zelle ") + ref);
        }
        if (row < 0 || col >= SheetCols)
            Damaged(part, QStringLiteral("Zelle ") + ref);
        const QString type = Attr(x, QLatin1StringView("t"));
        const int style = Attr(x, QLatin1StringView("s")).toInt();
        QString value;
        QString inlineText;
        bool cut = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"v")
                    value = x.readElementText();
                else if (x.name() == u"is")
                    inlineText = RunText(x, cut);
                else
                    x.skipCurrentElement(); // formulas: their last result is in "v"
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"c") {
                break;
            }
        }
        QString text;
        if (type == u"s") {
            bool ok = false;
            const qint64 i = value.toLongLong(&ok);
            if (!ok || i < 0 || i >= qint64(Strings.size()))
                Damaged(part, QStringLiteral("Zelle ") + ref);
            text = Strings[std::size_t(i)];
            cut = StringsCut[std::size_t(i)];
        } else if (type == u"inlineStr") {
            text = inlineText;
        } else if (type == u"str" || type == u"e") {
            text = value;
        } else if (type == u"b") {
            const bool german = FormatSystem.DecimalSeparator == QLatin1Char(',');
            text = value.trimmed() == u"1" ? (german ? QStringLiteral("WAHR") : QStringLiteral("TRUE"))
                                           : (german ? QStringLiteral("FALSCH") : QStringLiteral("FALSE"));
            if (value.isEmpty())
                text.clear();
        } else if (type == u"d") {
            // An ISO date, with a time after a "T".
            const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
            const QTime time = value.size() > 11 ? QTime::fromString(value.mid(11, 8), Qt::ISODate) : QTime(0, 0);
            text = date.isValid() && time.isValid()
                       ? ShortDate(date) + (time == QTime(0, 0) ? QString() : QLatin1Char(' ') + TimeText(time))
                       : value;
        } else if (double v = 0; ParseDouble(value, v)) {
            static const TNumberLook general;
            text = NumberText(v, style >= 0 && std::size_t(style) < Looks.size() ? Looks[std::size_t(style)] : general,
                              Date1904);
        } else {
            text = value;
        }
        // Shared texts are without line breaks already: a look at each cell's copy would take a
        // time of their length for every cell that shows them.
        if (type != u"s")
            RemoveBreaks(text);
        cells.Add(row, col, std::move(text), cut);
    });
    if (!found)
        Damaged(part, QStringLiteral("fehlt"));
}

void TXlsx::Read(TImportData& d, qint32 sheet, bool lineToCols) {
    QString book;
    for (const auto& [id, rel] : ReadRels(QString()))
        if (rel.Type.endsWith(QLatin1String("/officeDocument")))
            book = rel.Target;
    if (book.isEmpty())
        book = QStringLiteral("xl/workbook.xml");
    const TRels rels = ReadRels(book);
    QStringList parts;
    const bool found = Parse(book, [&](QXmlStreamReader& x, TZipPart&) {
        if (x.name() == u"workbookPr") {
            const QString v = Attr(x, QLatin1StringView("date1904"));
            Date1904 = v == u"1" || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (x.name() == u"sheet") {
            // Chart sheets stand in the same list; only worksheets hold cells.
            const auto it = rels.find(AttrLocal(x, QLatin1StringView("id")));
            if (it == rels.end() || !it->second.Type.endsWith(QLatin1String("/worksheet")))
                return;
            if (d.Sheets.size() >= Guard.Limits.Sheets)
                TooMany(QStringLiteral("Tabellenblätter"), Guard.Limits.Sheets);
            d.Sheets << Attr(x, QLatin1StringView("name"));
            parts << it->second.Target;
        }
    });
    if (!found)
        RaiseError(QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe."));
    if (parts.isEmpty())
        RaiseError(QStringLiteral("Die Arbeitsmappe enthält keine Tabelle."));
    d.Sheet = sheet >= 1 && sheet <= parts.size() ? sheet : 1;
    for (const auto& [id, rel] : rels) {
        if (rel.Type.endsWith(QLatin1String("/styles")))
            ReadStyles(rel.Target);
        else if (rel.Type.endsWith(QLatin1String("/sharedStrings")))
            ReadStrings(rel.Target);
    }
    TSheetCells cells(Guard);
    ReadSheet(parts[d.Sheet - 1], cells);
    cells.ToData(d, lineToCols);
}

// ---- ".xls": FreeXL in the reader program -----------------------------------------------------

// FreeXL gives dates as "yyyy-mm-dd", times as "hh:mm:ss", both with a blank between.
QString FreeXLDate(const QString& s, int parts) {
    const QStringList p = s.split(QLatin1Char(' '));
    const QDate d = parts & dpDate ? QDate::fromString(p.value(0), QStringLiteral("yyyy-MM-dd")) : QDate();
    const QTime t =
        parts & dpTime ? QTime::fromString(p.value(parts & dpDate ? 1 : 0), QStringLiteral("HH:mm:ss")) : QTime();
    if (((parts & dpDate) && !d.isValid()) || ((parts & dpTime) && !t.isValid()))
        return s;
    if (parts == dpDate)
        return ShortDate(d);
    if (parts == dpTime)
        return TimeText(t);
    return ShortDate(d) + QLatin1Char(' ') + TimeText(t);
}

QString XlsFailText(quint8 fail, qint32 rc, const TImportLimits& limits) {
    switch (fail) {
    case XlsCells::flUnreadable: return QStringLiteral("Die Datei kann nicht gelesen werden.");
    case XlsCells::flNoWorkbook: return QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe.");
    case XlsCells::flCharset: return QStringLiteral("Der Zeichensatz der Arbeitsmappe wird nicht unterstützt.");
    case XlsCells::flMemory:
        return QStringLiteral("Die Arbeitsmappe braucht zum Lesen mehr als %1 MB Speicher.")
            .arg(Thousands(limits.XlsBytes >> 20));
    default: return QStringLiteral("Die Arbeitsmappe ist beschädigt (Fehler %1).").arg(-rc);
    }
}

[[noreturn]] void XlsDamaged() { RaiseError(QStringLiteral("Die Arbeitsmappe ist beschädigt.")); }

// The records of the reader program as they arrive, into the import's data. Nothing of them is
// trusted: lengths, order and places are checked before use.
class TXlsRecords {
public:
    TXlsRecords(TImportData& d, TReadGuard& guard) : D(d), Guard(guard), Cells(guard) {}

    // Takes the bytes that arrived and every whole record in them.
    void Add(const QByteArray& bytes) {
        Buf += bytes;
        qsizetype used = 0;
        while (!End && Take(used)) {
        }
        Buf.remove(0, used);
        if (End && !Buf.isEmpty())
            XlsDamaged();
    }
    // Whether the end record came: every cell is handed over.
    bool Ended() const { return End; }
    // The progress by the rows handed over; a cancel stops here.
    void Report() { Guard.Report(Row, Rows); }
    void ToData(bool lineToCols) { Cells.ToData(D, lineToCols); }

private:
    // One record from at; false when it has not arrived whole yet.
    bool Take(qsizetype& at) {
        TIn in(Buf, at);
        if (!Started) {
            if (!in.Need(sizeof XlsCells::Magic))
                return false;
            if (std::memcmp(Buf.constData() + at, XlsCells::Magic, sizeof XlsCells::Magic) != 0)
                XlsDamaged();
            at += sizeof XlsCells::Magic;
            Started = true;
            return true;
        }
        quint8 tag = 0;
        if (!in.U8(tag))
            return false;
        switch (tag) {
        case XlsCells::tgSheet: {
            // A name longer than one of an old workbook can be is a damaged hand-over, never kept.
            QString name;
            if (!in.Text(name, XlsCells::MaxName))
                return false;
            if (Read)
                XlsDamaged();
            if (D.Sheets.size() >= Guard.Limits.Sheets)
                TooMany(QStringLiteral("Tabellenblätter"), Guard.Limits.Sheets);
            D.Sheets << name;
            break;
        }
        case XlsCells::tgRead: {
            quint16 sheet = 0;
            quint32 rows = 0;
            quint16 cols = 0;
            if (!in.U16(sheet) || !in.U32(rows) || !in.U16(cols))
                return false;
            if (Read || sheet < 1 || sheet > D.Sheets.size())
                XlsDamaged();
            Read = true;
            Rows = rows;
            Cols = cols;
            D.Sheet = sheet;
            if (Rows > quint32(Guard.Limits.Rows) + 1)
                TooMany(QStringLiteral("Zeilen"), Guard.Limits.Rows);
            break;
        }
        case XlsCells::tgText: {
            QString text;
            if (!in.Text(text))
                return false;
            if (!Read)
                XlsDamaged();
            if (qint64(Texts.size()) >= Guard.Limits.Cells)
                TooMany(QStringLiteral("Texte"), Guard.Limits.Cells);
            // Without line breaks and cut once here, so that the cells that show the text share it.
            RemoveBreaks(text);
            TextsCut.push_back(Guard.CapText(text));
            Take(text);
            Texts.push_back(std::move(text));
            break;
        }
        case XlsCells::tgCell: {
            quint32 row = 0;
            quint16 col = 0;
            quint8 kind = 0;
            if (!in.U32(row) || !in.U16(col) || !in.U8(kind))
                return false;
            QString text;
            bool cut = false;
            switch (kind) {
            case XlsCells::kdInt: {
                quint32 v = 0;
                if (!in.U32(v))
                    return false;
                text = QString::number(qint32(v));
                break;
            }
            case XlsCells::kdDouble: {
                quint64 u = 0;
                quint32 lo = 0;
                quint32 hi = 0;
                if (!in.U32(lo) || !in.U32(hi))
                    return false;
                u = quint64(hi) << 32 | lo;
                double v = 0;
                std::memcpy(&v, &u, sizeof v);
                text = GeneralNumber(v);
                break;
            }
            case XlsCells::kdText: {
                quint32 number = 0;
                if (!in.U32(number))
                    return false;
                if (number >= Texts.size())
                    XlsDamaged();
                text = Texts[number];
                cut = TextsCut[number];
                break;
            }
            case XlsCells::kdDate:
            case XlsCells::kdDateTime:
            case XlsCells::kdTime:
                if (!in.Text(text))
                    return false;
                if (kind == XlsCells::kdDate)
                    text = FreeXLDate(text, dpDate);
                else if (kind == XlsCells::kdDateTime)
                    text = FreeXLDate(text, dpDate | dpTime);
                else
                    text = FreeXLDate(text, dpTime);
                RemoveBreaks(text);
                cut = Guard.CapText(text);
                Take(text);
                break;
            default: XlsDamaged();
            }
            // Cells come row by row, each place once, inside the worksheet's size.
            const quint64 place = quint64(row) << 16 | col;
            if (!Read || row >= Rows || col >= Cols || (Any && place <= Last))
                XlsDamaged();
            Any = true;
            Last = place;
            if (row != Row && row % 256 == 0)
                Guard.Report(row, Rows);
            Row = row;
            Cells.Add(qint32(row), col, std::move(text), cut);
            break;
        }
        case XlsCells::tgPassword: RaiseError(QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort geschützt."));
        case XlsCells::tgError: {
            quint8 fail = 0;
            quint32 rc = 0;
            if (!in.U8(fail) || !in.U32(rc))
                return false;
            RaiseError(XlsFailText(fail, qint32(rc), Guard.Limits));
        }
        case XlsCells::tgEnd:
            if (!Read)
                RaiseError(QStringLiteral("Die Arbeitsmappe enthält keine Tabelle."));
            End = true;
            break;
        default: XlsDamaged();
        }
        at = in.At;
        return true;
    }

    // Counts the characters of a text taken in against the limit of a workbook's texts.
    void Take(const QString& text) {
        Chars += text.size();
        if (Chars > Guard.Limits.TextChars)
            TextsTooLong(Guard.Limits);
    }

    // Little-endian fields from the buffer; false when the record has not arrived whole.
    struct TIn {
        TIn(const QByteArray& b, qsizetype at) : B(b), At(at) {}
        bool Need(qsizetype n) const { return B.size() - At >= n; }
        bool U8(quint8& v) {
            if (!Need(1))
                return false;
            v = quint8(B[At++]);
            return true;
        }
        bool U16(quint16& v) {
            quint8 a = 0;
            quint8 b = 0;
            if (!Need(2) || !U8(a) || !U8(b))
                return false;
            v = quint16(a | b << 8);
            return true;
        }
        bool U32(quint32& v) {
            quint16 a = 0;
            quint16 b = 0;
            if (!Need(4) || !U16(a) || !U16(b))
                return false;
            v = a | quint32(b) << 16;
            return true;
        }
        bool Text(QString& s, quint32 max = XlsCells::MaxText) {
            quint32 n = 0;
            if (!Need(4))
                return false;
            U32(n);
            if (n > max)
                XlsDamaged();
            if (!Need(n))
                return false;
            s = QString::fromUtf8(B.constData() + At, qsizetype(n));
            At += n;
            return true;
        }
        const QByteArray& B;
        qsizetype At;
    };

    TImportData& D;
    TReadGuard& Guard;
    TSheetCells Cells;
    std::vector<QString> Texts; // the texts of the cells by number, without line breaks, cut to a cell's limit
    std::vector<bool> TextsCut; // the texts that were longer than a cell keeps
    qint64 Chars = 0;           // of the texts taken in, each once
    QByteArray Buf;             // what arrived and is no whole record yet
    bool Started = false;       // the magic came
    bool Read = false;          // the worksheet to read is named
    bool End = false;
    quint32 Rows = 0; // the worksheet's size
    quint16 Cols = 0;
    quint32 Row = 0;  // the row of the last cell
    bool Any = false; // a cell came, the last at Last
    quint64 Last = 0;
};

// Limits of the reader program, set in the child between fork and exec: only calls that are
// safe there. A limit is only ever lowered. Under AddressSanitizer, which reserves terabytes of
// address space, the sanitizer's own limit of memory is asked for instead (see the environment).
void LimitChild(rlim_t bytes, rlim_t seconds) {
    const auto lower = [](int resource, rlim_t value) {
        rlimit r{};
        if (getrlimit(resource, &r) != 0)
            return;
        r.rlim_cur = std::min(r.rlim_cur, value);
        r.rlim_max = std::min(r.rlim_max, value == 0 ? 0 : value + 1);
        r.rlim_cur = std::min(r.rlim_cur, r.rlim_max);
        setrlimit(resource, &r);
    };
#if !ORV_ASAN
    lower(RLIMIT_AS, bytes);
#else
    (void)bytes;
#endif
    lower(RLIMIT_CPU, seconds); // SIGXCPU, then SIGKILL a second later
    lower(RLIMIT_CORE, 0);
}

// Why the reader program did not start. Qt words it "<call>: <reason>", the reason as the system
// gives it in English; the planner reads it in German, or without a reason where none is known.
QString StartFailText(const QString& reader, const QString& error) {
    const qsizetype colon = error.lastIndexOf(QLatin1String(": "));
    const QString reason = (colon < 0 ? error : error.mid(colon + 2)).trimmed();
    // A reason without a German text stays out.
    const QString german = GermanErrorText(reason);
    const QString text =
        QStringLiteral("Das Leseprogramm für Excel-Arbeitsmappen \"%1\" kann nicht gestartet werden").arg(reader);
    return german == reason ? text + QLatin1Char('.') : text + QStringLiteral(": ") + german + QLatin1Char('.');
}

} // namespace

void ImportRead::ReadXlsx(TImportData& d, const QString& fileName, qint32 sheet, bool lineToCols, TReadGuard& guard) {
    TXlsx(fileName, guard).Read(d, sheet, lineToCols);
}

void ImportRead::ReadXls(TImportData& d, const QString& fileName, qint32 sheet, bool lineToCols, TReadGuard& guard) {
    // Found beside the program, never on the search path.
    const QString reader = XlsReaderPath();
    const QFileInfo readerInfo(reader);
    if (!readerInfo.exists())
        RaiseError(QStringLiteral("Das Leseprogramm für Excel-Arbeitsmappen \"%1\" fehlt.").arg(reader));
    if (!readerInfo.isFile() || !readerInfo.isExecutable())
        RaiseError(QStringLiteral("Das Leseprogramm für Excel-Arbeitsmappen \"%1\" ist nicht ausführbar.").arg(reader));
    QProcess p;
    p.setProgram(reader);
    p.setArguments({fileName, QString::number(sheet)});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const TImportLimits& limits = guard.Limits;
#if ORV_ASAN
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                   QStringLiteral("hard_rss_limit_mb=%1").arg(std::max<qint64>(limits.XlsBytes >> 20, 1)));
    p.setProcessEnvironment(env);
#endif
    const auto bytes = rlim_t(std::max<qint64>(limits.XlsBytes, 1));
    const auto seconds = rlim_t(std::max(limits.XlsSeconds, 1));
    p.setChildProcessModifier([bytes, seconds] { LimitChild(bytes, seconds); });
    // Whatever ends the read, the reader program ends with it.
    const auto stop = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(-1);
        }
    });
    QElapsedTimer started;
    started.start();
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(30000))
        RaiseError(StartFailText(reader, p.errorString()));
    const QDeadlineTimer deadline(std::chrono::seconds(limits.XlsSeconds));
    const auto tooLong = [&] {
        RaiseError(QStringLiteral("Das Lesen der Arbeitsmappe dauert länger als %1 Sekunden.").arg(limits.XlsSeconds));
    };
    TXlsRecords records(d, guard);
    for (;;) {
        records.Report();
        if (deadline.hasExpired())
            tooLong();
        const bool arrived = p.waitForReadyRead(100);
        records.Add(p.readAllStandardOutput());
        if (!arrived && p.state() == QProcess::NotRunning)
            break;
    }
    records.Add(p.readAllStandardOutput());
    if (records.Ended() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        records.ToData(lineToCols);
        return;
    }
    if (p.exitStatus() == QProcess::CrashExit) {
        const int sig = p.exitCode();
        // The limit of processor time ends the reader with SIGXCPU, or with SIGKILL a second later
        // when it goes on: a SIGKILL before so much time has passed came from outside.
        if (sig == SIGXCPU || (sig == SIGKILL && started.elapsed() >= qint64(seconds) * 1000))
            tooLong();
        // The library failed on the workbook's bytes.
        if (sig == SIGSEGV || sig == SIGBUS || sig == SIGABRT || sig == SIGFPE || sig == SIGILL || sig == SIGSYS ||
            sig == SIGTRAP)
            XlsDamaged();
        RaiseError(
            QStringLiteral("Das Leseprogramm für Excel-Arbeitsmappen wurde von außen beendet (Signal %1).").arg(sig));
    }
    XlsDamaged();
}
