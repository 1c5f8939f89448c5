// app/import/unImportFile.cpp
#include "import/unImportFile.h"

#include "base/unAnsi.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "files/unSaveFile.h"
#include "import/unImportRead.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ImportRead {

QString Thousands(qint64 n) { return FormatFloat(QStringLiteral("#,##0"), double(n)); }

void TooMany(const QString& what, qint64 limit) {
    RaiseError(QStringLiteral("Die Tabelle hat mehr als %1 %2.").arg(Thousands(limit), what));
}

void TReadGuard::Report(qint64 done, qint64 total) {
    if (Progress.Cancel && Progress.Cancel->load(std::memory_order_relaxed))
        RaiseError(QStringLiteral("Das Einlesen wurde abgebrochen."));
    Show(done, total);
}

void TReadGuard::Show(qint64 done, qint64 total) {
    if (!Progress.Report || total <= 0)
        return;
    const int percent = int(std::min<qint64>(100, done * 100 / total));
    if (percent != Last) {
        Last = percent;
        Progress.Report(percent);
    }
}

void TReadGuard::AddLine(qint32 cells) {
    if (++LineCount > qint64(Limits.Rows) + 1) // a header line besides the rows
        TooMany(QStringLiteral("Zeilen"), Limits.Rows);
    if (cells > Limits.Cols)
        TooMany(QStringLiteral("Spalten"), Limits.Cols);
    CellCount += cells;
    if (CellCount > Limits.Cells)
        TooMany(QStringLiteral("Zellen"), Limits.Cells);
}

bool TReadGuard::CapText(QString& text) const {
    const bool cut = text.size() > Limits.CellChars;
    if (cut) {
        text.truncate(Limits.CellChars);
        // A cut between the two halves of a surrogate pair would leave half a character.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    // A cut keeps the memory of the whole text, and so does a text that lost its line breaks or
    // escapes: a text that arrived as megabytes gives back what it no longer holds. The slack of
    // a text as it grew stays, so that the cells that share a text go on sharing it.
    if (text.capacity() > 2 * text.size() + 64)
        text.squeeze();
    return cut;
}

bool TReadGuard::CapCell(QString& text) {
    if (!CapText(text))
        return false;
    CountCut();
    return true;
}

void RemoveBreaks(QString& text) {
    if (text.contains(QLatin1Char('\n')))
        text.remove(QLatin1Char('\n'));
    if (text.contains(QLatin1Char('\r')))
        text.remove(QLatin1Char('\r'));
}

void AddLine(TImportData& d, QStringList cells, bool header, qint32 lineNo) {
    if (header) {
        d.Captions = std::move(cells);
        return;
    }
    d.Lines.push_back({lineNo, std::move(cells)});
}

} // namespace ImportRead

using namespace ImportRead;

namespace {

// Columns are named by the header line, the rest "Spalte n" counted from 0.
void CompleteCaptions(TImportData& d) {
    qsizetype cols = d.Captions.size();
    for (const TImportLine& l : d.Lines)
        cols = std::max(cols, l.Cells.size());
    for (qsizetype i = d.Captions.size(); i < cols; ++i)
        d.Captions << QStringLiteral("Spalte ") + QString::number(i);
}

// ---- text files ------------------------------------------------------------------------------

QString DecodeText(const QByteArray& bytes) {
    const auto starts = [&](const char* bom, int n) {
        return bytes.size() >= n && std::memcmp(bytes.constData(), bom, n) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        QStringDecoder dec(starts("\xFF\xFE", 2) ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        const QString s = dec.decode(QByteArrayView(bytes).sliced(2));
        if (dec.hasError() || s.contains(QChar(0)))
            RaiseError(QStringLiteral("Die Datei ist keine Textdatei."));
        return s;
    }
    // Bytes 0 appear in no text of one byte per character: a workbook, an archive or a program.
    if (bytes.contains('\0'))
        RaiseError(QStringLiteral("Die Datei ist keine Textdatei."));
    // Valid UTF-8 is meant as such: Windows-1252 text with umlauts almost never is.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    return utf8.hasError() ? AnsiToString(bytes) : s;
}

void ReadText(TImportData& d, const QString& fileName, bool lineToCols, TReadGuard& guard) {
    QFile f(fileName);
    errno = 0;
    if (!OpenRegularFile(f))
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(fileName), f, errno));
    if (f.size() > guard.Limits.FileBytes)
        RaiseError(QStringLiteral("Die Datei ist größer als %1 MB.").arg(guard.Limits.FileBytes >> 20));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht gelesen werden.").arg(fileName), f, 0));
    QStringList lines = ImportTextLines(bytes, guard.Limits);
    const QChar sep = ImportSeparator(lines);
    // Lines at the end that hold nothing but separators give no rows.
    while (!lines.isEmpty()) {
        const QString& l = lines.constLast();
        if (!std::all_of(l.begin(), l.end(), [sep](QChar c) { return c == sep; }))
            break;
        lines.removeLast();
    }
    const qint64 total = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i % 1024 == 0)
            guard.Report(i, total);
        QStringList cells = SplitImportLine(lines[i], sep);
        guard.AddLine(qint32(cells.size()));
        for (QString& c : cells)
            guard.CapCell(c);
        AddLine(d, std::move(cells), lineToCols && i == 0, qint32(i + 1));
    }
}

// ---- workbooks by their contents ---------------------------------------------------------------

// A workbook is read by what it holds; its name only says that a workbook is meant. A workbook
// saved under the other extension is read all the same, and a text saved as a workbook (as some
// programs export their tables) as the text it is; anything else is named for what it is.
void ReadWorkbook(TImportData& d, const QString& fileName, qint32 sheet, bool lineToCols, TReadGuard& guard) {
    QByteArray head;
    {
        QFile f(fileName);
        errno = 0;
        if (!OpenRegularFile(f))
            RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(fileName), f, errno));
        head = f.read(4096);
        if (f.error() != QFileDevice::NoError)
            RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht gelesen werden.").arg(fileName), f, 0));
    }
    if (head.isEmpty())
        RaiseError(QStringLiteral("Die Datei ist leer."));
    if (head.startsWith("PK\x03\x04")) // a zip: ".xlsx"
        return ReadXlsx(d, fileName, sheet, lineToCols, guard);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) // a compound file: ".xls"
        return ReadXls(d, fileName, sheet, lineToCols, guard);
    // The first characters, enough to tell text from other bytes and markup from a table.
    QString text;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        QStringDecoder dec(head.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        text = dec.decode(QByteArrayView(head).sliced(2));
        if (text.contains(QChar(0)))
            text.clear();
    } else if (!head.contains('\0')) {
        text = QString::fromLatin1(head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head);
    }
    if (text.isEmpty())
        RaiseError(QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe."));
    if (text.trimmed().startsWith(QLatin1Char('<')))
        RaiseError(QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe, sondern eine HTML- oder XML-Datei. Als "
                                  "Arbeitsmappe (.xlsx) gespeichert, kann sie eingelesen werden."));
    ReadText(d, fileName, lineToCols, guard);
}

} // namespace

bool IsWorkbookFile(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix();
    return ext.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

QStringList ImportTextLines(const QByteArray& bytes, const TImportLimits& limits) {
    const QString text = DecodeText(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    const auto add = [&](qsizetype end) {
        if (end - start > limits.LineChars)
            RaiseError(QStringLiteral("Zeile %1 ist länger als %2 Zeichen.")
                           .arg(Thousands(lines.size() + 1), Thousands(limits.LineChars)));
        if (lines.size() > qsizetype(limits.Rows))
            TooMany(QStringLiteral("Zeilen"), limits.Rows);
        lines << text.mid(start, end - start);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        add(i);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        add(n);
    return lines;
}

QChar ImportSeparator(const QStringList& lines) {
    qsizetype tabs = 0;
    qsizetype semicolons = 0;
    for (const QString& l : lines) {
        tabs += l.count(QLatin1Char('\t'));
        semicolons += l.count(QLatin1Char(';'));
    }
    return tabs > semicolons ? QLatin1Char('\t') : QLatin1Char(';');
}

QStringList SplitImportLine(const QString& line, QChar sep) {
    QStringList cells = line.split(sep);
    // The piece after the last separator is a cell only when it is not empty, and an empty line
    // is one empty cell.
    if (cells.size() > 1 && cells.constLast().isEmpty())
        cells.removeLast();
    return cells;
}

TImportData ReadImportFile(const QString& fileName, qint32 sheet, bool lineToCols, const TImportProgress& progress,
                           const TImportLimits& limits) {
    TReadGuard guard(progress, limits);
    TImportData d;
    try {
        if (!QFileInfo(fileName).isFile())
            RaiseError(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(fileName));
        if (IsWorkbookFile(fileName)) {
            if (QFileInfo(fileName).size() > limits.FileBytes)
                RaiseError(QStringLiteral("Die Datei ist größer als %1 MB.").arg(limits.FileBytes >> 20));
            ReadWorkbook(d, fileName, sheet, lineToCols, guard);
        } else {
            ReadText(d, fileName, lineToCols, guard);
        }
    } catch (const EError& e) {
        d.Error = e.Message();
    } catch (const std::bad_alloc&) {
        d.Error = QStringLiteral("Nicht genug Speicher.");
    }
    d.CutCells = guard.CutCells();
    CompleteCaptions(d);
    guard.Show(1, 1);
    return d;
}
