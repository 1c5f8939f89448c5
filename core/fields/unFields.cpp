// core/fields/unFields.cpp
#include "fields/unFields.h"

#include "base/unAnsi.h"
#include "files/unBlockStream.h"
#include "base/unDate.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unUtils.h"
#include "fields/unGViewFIDs.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

// Implements the columns of the tables and the catalogue that owns them. A column delivers a row's
// value through RowValue, and each class gets it in its own way: from the row, from values it
// keeps by code, or by evaluating a formula over other columns. Formulas refer to their operands
// by ID and by pointer; the ID is what is stored, and UpdatePointer renews the pointers from it. A
// class with members of its own stores them in a section around that of the plain column. Loading
// a catalogue creates the class that fits each section, then binds the formulas and parses them
// last.
QString MAResultCaption(TMAResult mr) {
    static const char* const Captions[MAResultCount] = {
        "-",                     // mrNone
        "MA-Netto[%]",           // mrNRWPro
        "MA-Netto[Tsd]",         // mrNRWTsd
        "MA-Netto[Fälle]",       // mrNRWFal
        "MA-Brutto[%]",          // mrBRWPro
        "MA-Brutto[Tsd]",        // mrBRWTsd
        "MA-Brutto[Fälle]",      // mrBRWFal
        "MA-Affinität",          // mrAffin
        "MA-Gruppe[Tsd]",        // mrZGTsd
        "MA-Gruppe[Fälle]",      // mrZGFal
        "MA-Kontakte",           // mrKonNut
        "MA-Gruppe[%]",          // mrZGPro
        "MA-TKP[€]",             // mrTKP
        "MA-Gruppe[Interviews]", // mrZGInt
        "MA-WLK [%]",            // mrWLKPro
        "MA-WLK [Tsd]",          // mrWLKTsd
        "MA-WLK [Fälle]",        // mrWLKFal
        "MA-Kernleser [%]",      // mrKLKPro
        "MA-Kernleser [Tsd]",    // mrKLKTsd
        "MA-Kernleser [Fälle]",  // mrKLKFal
        "MA-ØAlter",             // mrAlter
        "MA-ØEink.[€]",          // mrEink
        "MA-ØHH-Eink.[€]",       // mrHHEink
        "MA-Gruppe Index",       // mrZGInd
    };
    return int(mr) < MAResultCount ? QString::fromUtf8(Captions[mr]) : QString();
}

// ---- TField --------------------------------------------------------------------------------

TField::TField(TFieldKind kind) : Kind(kind) {
    switch (kind) {
    case fkNum: Format = QStringLiteral("#,##0.00;;-"); break;
    case fkDate: Format = QStringLiteral("dd.mm.yyyy"); break;
    case fkStr: break;
    }
}

TField::~TField() = default;

void TField::BlockLoad(TBlockStream& s, bool) {
    while (s.ReadBlock(bkField::Section)) {
        // The leaves may come in any order and unknown numbers are passed over. A member whose
        // leaf is absent keeps the value it had before.
        switch (s.ID()) {
        case bkField::ID: ID = s.Lon(); break;
        case bkField::Name: Name = s.Str(); break;
        case bkField::Kind: Kind = EnumOrFirst<TFieldKind>(s.Byt(), FieldKindCount); break;
        case bkField::Format: Format = s.Str(); break;
        case bkField::Properties: Properties = TFieldProperties::FromBits(s.Byt()); break;
        case bkField::OldWidth: OldWidth = s.Lon(); break;
        default: break;
        }
    }
}

void TField::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkField::Section);
    s.WriteLon(bkField::ID, ID);
    s.WriteStr(bkField::Name, Name);
    s.WriteByt(bkField::Kind, Kind);
    s.WriteStr(bkField::Format, Format);
    s.WriteByt(bkField::Properties, Properties.Bits());
    s.WriteLon(bkField::OldWidth, OldWidth);
    s.WriteEnd(bkField::Section);
}

// The owning catalogue (Fields) is deliberately not taken over: it belongs to the place a column
// stands in and is set by TFields::Add.
void TField::Assign(const TField& source) {
    ID = source.ID;
    Name = source.Name;
    Kind = source.Kind;
    Format = source.Format;
    OldWidth = source.OldWidth;
    Properties = source.Properties;
}

bool TField::HasTotal() const { return Kind == fkNum && Properties.Contains(fpTot); }

// Only this one built-in column of this one table answers true by itself; TMathField::HasMA
// carries the answer on to the formulas that use it.
bool TField::HasMA() const { return Fields && Fields->ID == fiGView && ID == gvLWert; }

QString TField::GetFormat() const { return Format; }

bool TField::IsConcerned(qint32 aid) const { return aid == ID; }

QVariant TField::RowValue(const IFieldRow& row) const { return row.GetInternalValue(ID); }

// NewSame decides the class of the copy and Assign fills it. A derived class therefore has to
// override both: without its own NewSame the copy would be a plain column and lose the additional
// members.
std::unique_ptr<TField> TField::Clone() const {
    std::unique_ptr<TField> f = NewSame();
    f->Assign(*this);
    return f;
}

// Joins table and column into one number: column 1005 of table 3 becomes 3001005. The result tells
// columns apart as long as their IDs stay between 0 and 999999. The 64-bit factor keeps the
// product from overflowing.
qint64 TField::AbsID() const { return qint64(Fields ? Fields->ID : fiNull) * 1000000 + ID; }

std::unique_ptr<TField> TField::NewSame() const { return std::make_unique<TField>(Kind); }

// ---- TMAField ------------------------------------------------------------------------------

TMAField::TMAField() : TField(fkNum) {}

void TMAField::BlockLoad(TBlockStream& s, bool insert) {
    while (s.ReadBlock(bkMAField::Section)) {
        switch (s.ID()) {
        // The plain column's section lies inside this one, so the base class reads it up to its
        // own end and the loop then goes on with the leaves of this class.
        case bkField::Section: TField::BlockLoad(s, insert); break;
        case bkMAField::GId: GId = s.Lon(); break;
        case bkMAField::MAResult: MAResult = EnumOrFirst<TMAResult>(s.Byt(), MAResultCount); break;
        case bkMAField::Schaltung: Schaltung = EnumOrFirst<TMASchaltung>(s.Byt(), MASchaltungCount); break;
        default: break;
        }
    }
}

void TMAField::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMAField::Section);
    TField::BlockStore(s);
    s.WriteLon(bkMAField::GId, GId);
    s.WriteByt(bkMAField::MAResult, MAResult);
    s.WriteByt(bkMAField::Schaltung, Schaltung);
    s.WriteEnd(bkMAField::Section);
}

void TMAField::Assign(const TField& source) {
    TField::Assign(source);
    // A source of another class hands over only the common members; the survey members then stay
    // as they are.
    if (const auto* m = dynamic_cast<const TMAField*>(&source)) {
        GId = m->GId;
        MAResult = m->MAResult;
        Schaltung = m->Schaltung;
    }
}

// Unlike in a plain column, neither the kind nor the fpTot property has a say here.
bool TMAField::HasTotal() const { return Schaltung == msPlan || MAResult == mrAffin; }

QVariant TMAField::RowValue(const IFieldRow& row) const { return row.GetMAValue(*this); }

void TMAField::SetFormat() {
    switch (MAResult) {
    case mrNRWPro:
    case mrBRWPro:
    case mrKonNut:
    case mrWLKPro:
    case mrKLKPro:
    case mrAlter: Format = QStringLiteral("#,##0.0;;-"); break;
    case mrTKP: Format = QStringLiteral("#,##0.00;;-"); break;
    default: Format = QStringLiteral("#,##0;;-"); break;
    }
}

void TMAField::SetName(const TMAView& ma) {
    // The name is derived from the group as it is now, so it has to be set again after GId,
    // MAResult or Schaltung change. With a group named "Alle", mrNRWPro and msOne it becomes "Alle
    // MA-Netto[%](1)".
    const TMAGroup* g = ma.GetGroup(GId);
    if (!g) {
        Name = QStringLiteral("Undefiniert");
        return;
    }
    Name = g->Name + QLatin1Char(' ') + MAResultCaption(MAResult);
    if (Schaltung == msOne && MAResult != mrAffin)
        Name += QStringLiteral("(1)");
    else if (Schaltung == msPlus)
        Name += QStringLiteral("(Z)");
}

std::unique_ptr<TField> TMAField::NewSame() const { return std::make_unique<TMAField>(); }

// ---- TIVWField -----------------------------------------------------------------------------

TIVWField::TIVWField() : TField(fkNum) {
    Format = QStringLiteral("#,##0;;-");
    Properties.Include(fpTot);
}

void TIVWField::BlockLoad(TBlockStream& s, bool insert) {
    while (s.ReadBlock(bkIVWField::Section)) {
        switch (s.ID()) {
        case bkField::Section: TField::BlockLoad(s, insert); break;
        case bkIVWField::Jahr: Jahr = s.Lon(); break;
        case bkIVWField::Quartal: Quartal = s.Lon(); break;
        case bkIVWField::Typ: Typ = EnumOrFirst<TQATyp>(s.Byt(), QATypCount); break;
        case bkIVWField::Tag: Tag = EnumOrFirst<TQATag>(s.Byt(), QATagCount); break;
        case bkIVWField::EPaper: EPaper = s.Boo(); break;
        default: break;
        }
    }
}

void TIVWField::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkIVWField::Section);
    TField::BlockStore(s);
    s.WriteLon(bkIVWField::Jahr, Jahr);
    s.WriteLon(bkIVWField::Quartal, Quartal);
    s.WriteByt(bkIVWField::Typ, Typ);
    s.WriteByt(bkIVWField::Tag, Tag);
    s.WriteBoo(bkIVWField::EPaper, EPaper);
    s.WriteEnd(bkIVWField::Section);
}

void TIVWField::Assign(const TField& source) {
    TField::Assign(source);
    // The cast lets Assign take any column: from another class only the plain members arrive, and
    // the year, quarter and types here stay unchanged.
    if (const auto* f = dynamic_cast<const TIVWField*>(&source)) {
        Jahr = f->Jahr;
        Quartal = f->Quartal;
        Tag = f->Tag;
        Typ = f->Typ;
        EPaper = f->EPaper;
    }
}

std::unique_ptr<TField> TIVWField::NewSame() const { return std::make_unique<TIVWField>(); }

// ---- TGfKField -----------------------------------------------------------------------------

TGfKField::TGfKField() : TField(fkNum) {
    Format = QStringLiteral("#,##0;;-");
    Properties.Include(fpTot);
}

void TGfKField::BlockLoad(TBlockStream& s, bool insert) {
    while (s.ReadBlock(bkGfKField::Section)) {
        switch (s.ID()) {
        case bkField::Section: TField::BlockLoad(s, insert); break;
        case bkGfKField::Jahr: Jahr = s.Lon(); break;
        case bkGfKField::Typ: Typ = EnumOrFirst<TGfKTyp>(s.Byt(), GfKTypCount); break;
        default: break;
        }
    }
}

void TGfKField::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkGfKField::Section);
    TField::BlockStore(s);
    s.WriteLon(bkGfKField::Jahr, Jahr);
    s.WriteByt(bkGfKField::Typ, Typ);
    s.WriteEnd(bkGfKField::Section);
}

void TGfKField::Assign(const TField& source) {
    TField::Assign(source);
    if (const auto* f = dynamic_cast<const TGfKField*>(&source)) {
        Jahr = f->Jahr;
        Typ = f->Typ;
    }
}

std::unique_ptr<TField> TGfKField::NewSame() const { return std::make_unique<TGfKField>(); }

// ---- TMACrossField -------------------------------------------------------------------------

TMACrossField::TMACrossField() : TField(fkNum) {}

void TMACrossField::BlockLoad(TBlockStream& s, bool insert) {
    while (s.ReadBlock(bkMACrossField::Section)) {
        switch (s.ID()) {
        case bkField::Section: TField::BlockLoad(s, insert); break;
        case bkMACrossField::CID: CID = s.Lon(); break;
        case bkMACrossField::CResult: CResult = EnumOrFirst<TMACrossResult>(s.Byt(), MACrossResultCount); break;
        case bkMACrossField::Band: Band = s.Lon(); break;
        case bkMACrossField::Subband: Subband = s.Lon(); break;
        default: break;
        }
    }
}

void TMACrossField::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMACrossField::Section);
    TField::BlockStore(s);
    s.WriteLon(bkMACrossField::CID, CID);
    s.WriteByt(bkMACrossField::CResult, CResult);
    s.WriteLon(bkMACrossField::Band, Band);
    s.WriteLon(bkMACrossField::Subband, Subband);
    s.WriteEnd(bkMACrossField::Section);
}

void TMACrossField::Assign(const TField& source) {
    TField::Assign(source);
    if (const auto* f = dynamic_cast<const TMACrossField*>(&source)) {
        CID = f->CID;
        CResult = f->CResult;
        Band = f->Band;
        Subband = f->Subband;
    }
}

std::unique_ptr<TField> TMACrossField::NewSame() const { return std::make_unique<TMACrossField>(); }

// ---- TDataField ----------------------------------------------------------------------------

bool TextDate(const QString& text, TDateTime& value) {
    // Only the text before the first space counts, so a time after the date is ignored.
    const QString t = text.trimmed().section(QLatin1Char(' '), 0, 0);
    // A hyphen inside the text wins over the user's separator, which lets dates such as 2024-03-15
    // through under any setting. A leading hyphen does not count as a separator.
    const QChar sep =
        t.contains(QLatin1Char('-')) && !t.startsWith(QLatin1Char('-')) ? QChar(u'-') : FormatSystem.DateSeparator;
    const QStringList parts = t.split(sep);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int n[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const QString& p = parts[i];
        // At most four digits a part, and no empty part: "3.4" can be a date of the current year,
        // while "3.4." ends in an empty third part and is refused.
        if (p.isEmpty() || p.size() > 4 || !std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        n[i] = p.toInt(&ok);
        if (!ok)
            return false;
    }
    int d = 0;
    int m = 0;
    int y = 0;
    const bool hasYear = parts.size() == 3;
    // The order of the parts follows from the separator: year first for a hyphen after four
    // digits, month first for a slash, day first otherwise. So 03/04/2024 is the 4th of March, and
    // 03-04-2024 the 3rd of April.
    if (sep == QLatin1Char('-') && parts[0].size() == 4 && hasYear) {
        y = n[0];
        m = n[1];
        d = n[2];
    } else if (sep == QLatin1Char('/')) {
        m = n[0];
        d = n[1];
        y = n[2];
    } else {
        d = n[0];
        m = n[1];
        y = n[2];
    }
    // A missing year is the current one. A year of one or two digits is completed around 50: 24
    // becomes 2024 and 75 becomes 1975. The year-first form is left out, because its third part is
    // the day.
    if (!hasYear)
        y = DecodeDate(Today()).year();
    else if (parts[2].size() <= 2 && !(sep == QLatin1Char('-') && parts[0].size() == 4))
        y += y < 50 ? 2000 : 1900;
    // The range of day and month is checked only here, so 31.02. of a year or month 13 is refused
    // and the caller's value stays untouched.
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    value = EncodeDate(date);
    return true;
}

namespace {

// A variant that holds a finite number (not a text, date or Boolean).
bool VariantNumber(const QVariant& v, double& value) {
    if (!HoldsNumber(v))
        return false;
    value = v.toDouble();
    return std::isfinite(value);
}

// A number typed or imported in the user's notation; "." is read as a decimal point too.
bool TextNumber(const QString& text, double& value) {
    return TryTextToFloat(text.trimmed(), value) || StorageTextToFloat(text, value);
}

// The stored text of a value for a column of this kind; empty when it does not convert.
QString StoredText(TFieldKind kind, const QVariant& v) {
    double x = 0;
    switch (kind) {
    case fkNum:
        // Numbers are taken as they are and texts are read as numbers. Anything else, such as a
        // date in a number column, gives the empty text that Accepts and ValueOf understand as no
        // value.
        if (VariantNumber(v, x) || (v.typeId() == QMetaType::QString && TextNumber(v.toString(), x)))
            return FloatToStorageText(x);
        return {};
    case fkDate:
        if (v.typeId() == QMetaType::QString) {
            if (!TextDate(v.toString(), x))
                return {};
        } else if (v.typeId() == QMetaType::QDate) {
            if (!v.toDate().isValid())
                return {};
            x = EncodeDate(v.toDate());
        } else if (v.typeId() == QMetaType::QDateTime) {
            if (!v.toDateTime().isValid())
                return {};
            x = EncodeDateTime(v.toDateTime());
        } else if (!VariantNumber(v, x)) {
            return {};
        }
        return FloatToStorageText(x);
    case fkStr: {
        QString t;
        if (v.typeId() == QMetaType::Bool)
            t = v.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
        else if (VariantNumber(v, x) && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float))
            t = FormatFloat(QString(), x);
        else
            t = v.toString();
        // The lines of the column are stored one per row: a line break would split the value.
        t.replace(QLatin1String("\r\n"), QLatin1String(" "));
        // The pair was replaced first, so that a CR LF becomes one space instead of two; what is
        // left here are single characters.
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    }
    }
    return {};
}

} // namespace

TDataField::TDataField(TFieldKind kind) : TField(kind) { Properties.Include(fpEdi); }

namespace {} // namespace

// Null means that the row has no entry, which differs from an entry with an empty text. The
// pointer leads into the map and must not be kept across ClearValues, Assign or a load.
const QString* TDataField::Text(qint64 code) const {
    const auto it = ByNumber.find(code);
    return it == ByNumber.end() ? nullptr : &it->second;
}

const QString* TDataField::Text(const QString& code) const {
    // Codes that read as numbers live in ByNumber only. SetValue and BlockLoad make the same
    // choice, so a value set under the text "12" is also found by the number 12.
    qint64 n = 0;
    if (IsNumberText(code, n))
        return Text(n);
    const auto it = ByText.find(code);
    return it == ByText.end() ? nullptr : &it->second;
}

const QStringList& TDataField::Values() const {
    // The sorted lines are a cache over the two maps and the shadowed lines, built on the first
    // call after a change. Callers receive the cache itself, so an index obtained from Find holds
    // only until the values change.
    if (!LinesValid) {
        Lines.clear();
        Lines.reserve(qsizetype(ByNumber.size() + ByText.size()) + Shadowed.size());
        for (const auto& [code, text] : ByNumber)
            Lines << QString::number(code) + QLatin1Char('^') + text;
        for (const auto& [code, text] : ByText)
            Lines << code + QLatin1Char('^') + text;
        Lines << Shadowed;
        // Find searches this list by bisection, so it has to be sorted by the same comparison that
        // is used there.
        std::sort(Lines.begin(), Lines.end(), TOrdinalLess());
        LinesValid = true;
    }
    return Lines;
}

void TDataField::ClearValues() {
    ByNumber.clear();
    ByText.clear();
    Shadowed.clear();
    Changed();
}

bool TDataField::Find(const QString& code, qint32& index, QString& txt) const {
    index = -1;
    const QStringList& lines = Values();
    // The key "12^" is a prefix of every line of code 12 and sorts no later than any of them, so
    // the search lands on the first such line. For "12^5" the text returned is "5".
    const QString key = code + QLatin1Char('^');
    const auto it = std::lower_bound(lines.begin(), lines.end(), key, TOrdinalLess());
    if (it == lines.end())
        return false;
    // The search may also land on the next greater code; only a line whose part before the caret
    // equals the code counts as found. Otherwise index stays -1 and txt is left alone.
    const qsizetype caret = it->indexOf(QLatin1Char('^'));
    if (caret < 0 || QStringView(*it).left(caret) != code)
        return false;
    index = qint32(it - lines.begin());
    txt = it->mid(caret + 1);
    return true;
}

void TDataField::SetValue(const QString& code, const QVariant& value) {
    // Checked before anything changes, so that a bad code never costs the row its value.
    if (code.contains(QLatin1Char('^')) || code.contains(QLatin1Char('\r')) || code.contains(QLatin1Char('\n')))
        RaiseError(QStringLiteral("Ungültiger Code: ") + code);
    QString text;
    if (!value.isValid() || value.isNull()) {
        // An empty value leaves a number or date column as it was; in a text column it is stored
        // and replaces the old text with an empty one.
        if (Kind != fkStr)
            return;
    } else {
        // A value that does not convert arrives as an empty text and replaces the old one, after
        // which the row reads as 0. A caller that wants to keep the old value asks Accepts first.
        text = StoredText(Kind, value);
    }
    qint64 n = 0;
    if (IsNumberText(code, n))
        ByNumber[n] = text;
    else
        ByText[code] = text;
    Changed();
}

bool TDataField::Accepts(const QVariant& value) const {
    // Empty values pass because SetValue either ignores them or stores an empty text. For number
    // and date columns the conversion itself is the test.
    return !value.isValid() || value.isNull() || Kind == fkStr || !StoredText(Kind, value).isEmpty();
}

QVariant TDataField::ValueOf(const QString* text) const {
    // Text columns answer an empty string for a missing row, the others 0, so that formulas and
    // totals can compute with every row.
    if (Kind == fkStr)
        return text ? *text : QString();
    if (!text || text->isEmpty())
        return 0;
    double v = 0;
    return StorageTextToFloat(*text, v) ? v : 0.0;
}

QVariant TDataField::GetValue(const QString& code) const { return ValueOf(Text(code)); }

QVariant TDataField::GetValue(qint64 code) const { return ValueOf(Text(code)); }

QVariant TDataField::RowValue(const IFieldRow& row) const { return GetValue(row.DataCode()); }

qint32 TDataField::MaxNumCode() const {
    // 0 stands for a column without any entry, -1 for one whose codes are all unusable as a
    // number. Codes 7, 12 and "X1" give 12; "X1" alone gives -1.
    if (ByNumber.empty() && ByText.empty() && Shadowed.isEmpty())
        return 0;
    const auto intCode = [](const QString& code) {
        bool ok = false;
        const qint32 n = code.toInt(&ok);
        return ok ? n : -1;
    };
    qint32 result = -1;
    for (const auto& entry : ByNumber) {
        const qint64 code = entry.first;
        // A code outside the 32-bit range counts as not numeric, so that the conversion cannot
        // wrap it into a wrong maximum.
        result =
            std::max(result, code >= std::numeric_limits<qint32>::min() && code <= std::numeric_limits<qint32>::max()
                                 ? qint32(code)
                                 : -1);
    }
    for (const auto& entry : ByText)
        result = std::max(result, intCode(entry.first));
    for (const QString& line : Shadowed)
        result = std::max(result, intCode(line.section(QLatin1Char('^'), 0, 0)));
    return result;
}

void TDataField::BlockLoad(TBlockStream& s, bool insert) {
    // Cleared up front, because a section without a values leaf must leave the column empty and
    // not with its earlier rows.
    ClearValues();
    while (s.ReadBlock(bkDataField::Section)) {
        switch (s.ID()) {
        case bkField::Section: TField::BlockLoad(s, insert); break;
        case bkDataField::Values: {
            QStringList lines;
            for (QString line : s.LongStr().split(QLatin1Char('\n'))) {
                // BlockStore ends the lines with CR LF, and splitting at LF leaves the CR behind,
                // which would otherwise become part of the value.
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                if (!line.isEmpty())
                    lines << line;
            }
            // In sorted order the first line of a code is the one that counts; a later line of the
            // same code, and a line without a code, are kept only to be written back.
            std::sort(lines.begin(), lines.end(), TOrdinalLess());
            ClearValues();
            for (const QString& line : lines) {
                const qsizetype caret = line.indexOf(QLatin1Char('^'));
                const QString code = line.left(caret);
                qint64 n = 0;
                const bool byNumber = caret >= 0 && IsNumberText(code, n);
                // Of "12^5" and "12^7" the first sets the value 5 and the second goes to Shadowed.
                // A line without a caret has no code to be found under and goes there as well.
                const bool taken = caret < 0 || (byNumber ? ByNumber.contains(n) : ByText.contains(code));
                if (taken)
                    Shadowed << line;
                else if (byNumber)
                    ByNumber.emplace(n, line.mid(caret + 1));
                else
                    ByText.emplace(code, line.mid(caret + 1));
            }
            break;
        }
        default: break;
        }
    }
}

void TDataField::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkDataField::Section);
    TField::BlockStore(s);
    QString text;
    // Values() includes the shadowed lines, so a loaded column is written back with its duplicates
    // and its lines without a code.
    for (const QString& line : Values())
        text += line + QLatin1String("\r\n");
    s.WriteLongStr(bkDataField::Values, text);
    s.WriteEnd(bkDataField::Section);
}

void TDataField::Assign(const TField& source) {
    TField::Assign(source);
    if (const auto* f = dynamic_cast<const TDataField*>(&source); f && f != this) {
        ByNumber = f->ByNumber;
        ByText = f->ByText;
        Shadowed = f->Shadowed;
        Changed();
    }
}

std::unique_ptr<TField> TDataField::NewSame() const { return std::make_unique<TDataField>(Kind); }

// ---- TMathVar ------------------------------------------------------------------------------

void TMathVar::BlockLoad(TBlockStream& s, bool) {
    while (s.ReadBlock(bkMathVar::Section)) {
        switch (s.ID()) {
        case bkMathVar::Name: Name = s.Str(); break;
        case bkMathVar::ID: ID = s.Lon(); break;
        default: break;
        }
    }
}

void TMathVar::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMathVar::Section);
    s.WriteStr(bkMathVar::Name, Name);
    s.WriteLon(bkMathVar::ID, ID);
    s.WriteEnd(bkMathVar::Section);
}

void TMathVar::Assign(const TMathVar& source) {
    Name = source.Name;
    ID = source.ID;
    // The pointer still leads to the source's column. When the copy goes into another catalogue,
    // TFields::UpdatePointer has to bind it anew by the ID.
    Field = source.Field;
}

// ---- TMathField ----------------------------------------------------------------------------

namespace {

// The formula leaf holds 255 bytes; a longer formula is written whole under a number of its own
// too, so that this program reads it back in full while older readers still find its beginning.
constexpr int StrLeafBytes = 255;

} // namespace

TMathField::TMathField() : TField(fkNum), Evaluater(std::make_unique<TEvaluater>()) {
    // Without the property HasTotal derives its answer from the variables; setting fpTot forces a
    // total.
    Properties.Exclude(fpTot);
    Evaluater->OnGetVar = [this](const QString& name, double& value, bool& found) { GetVar(name, value, found); };
}

TMathField::~TMathField() = default;

// The variable is owned by VarList through its own pointer, so the address returned stays valid
// while further variables are added. Without a column the ID is 0 until the caller sets it.
TMathVar* TMathField::AddVar(const QString& name, TField* f) {
    auto v = std::make_unique<TMathVar>();
    v->Name = name;
    v->Field = f;
    v->ID = f ? f->ID : 0;
    VarList.push_back(std::move(v));
    return VarList.back().get();
}

void TMathField::ClearVars() { VarList.clear(); }

bool TMathField::Parse(const QString& express, const TEvaluater::TParseErrorEvent& onError) {
    // Without a callback GetVar only confirms that a name exists, so parsing reads no row. The
    // variables must be in VarList before this call, or their names count as syntax errors.
    OnGetFieldValue = nullptr;
    Express = express;
    // The handler is the caller's for this parse only.
    struct TReset {
        TEvaluater& E;
        ~TReset() { E.OnParseError = nullptr; }
    } reset{*Evaluater};
    Evaluater->OnParseError = onError;
    return Evaluater->Parse(express);
}

double TMathField::GetValue(const TGetFieldValue& onGetFieldValue) const {
    // A formula that comes back to itself finds it running: the callback that is being called
    // stays in place, and the evaluator answers 0 for the whole chain.
    if (Depth == 0)
        OnGetFieldValue = onGetFieldValue;
    struct TDepth {
        int& D;
        explicit TDepth(int& d) : D(d) { ++D; }
        ~TDepth() { --D; }
    } depth(Depth);
    return Evaluater->Evaluate();
}

void TMathField::GetVar(const QString& name, double& value, bool& found) const {
    // The 1 is a placeholder for parsing, where only `found` matters. While evaluating, the
    // callback supplies the value, and a variable without a column is worth 0.
    value = 1;
    found = false;
    for (const auto& v : VarList) {
        if (v->Name != name)
            continue;
        found = true;
        if (OnGetFieldValue)
            value = v->Field ? OnGetFieldValue(*v->Field) : 0;
        return;
    }
}

QVariant TMathField::RowValue(const IFieldRow& row) const {
    // Each variable is asked of the row the formula is being computed for, so one formula column
    // serves every kind of row that implements GetMathValue.
    return GetValue([&row](const TField& f) { return row.GetMathValue(f); });
}

bool TMathField::HasVar(const TField* f) const {
    return std::any_of(VarList.begin(), VarList.end(), [f](const auto& v) { return v->Field == f; });
}

void TMathField::ReplaceVarField(const TField* oldField, TField* newField) {
    for (auto& v : VarList) {
        if (v->Field != oldField)
            continue;
        v->Field = newField;
        // Without a new column the old ID remains, so that UpdatePointer can still look the
        // variable up or remove the formula if nothing has that ID.
        v->ID = newField ? newField->ID : v->ID;
    }
}

void TMathField::BlockLoad(TBlockStream& s, bool insert) {
    // Only the data are read here. The variables have no columns yet and the evaluator does not
    // know the new formula; TFields::BlockLoad binds and parses after all columns are in.
    ClearVars();
    QString whole;
    while (s.ReadBlock(bkMathField::Section)) {
        switch (s.ID()) {
        case bkField::Section: TField::BlockLoad(s, insert); break;
        case bkMathField::Express: Express = s.Str(); break;
        case bkMathField::LongExpress: whole = s.LongStr(); break;
        case bkMathVar::Section: {
            auto v = std::make_unique<TMathVar>();
            v->BlockLoad(s, insert);
            VarList.push_back(std::move(v));
            break;
        }
        default: break;
        }
    }
    // The long leaf wins over the cut one whichever of the two came first in the section.
    if (!whole.isEmpty())
        Express = whole;
}

void TMathField::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMathField::Section);
    TField::BlockStore(s);
    s.WriteStr(bkMathField::Express, Express);
    // The length is measured in the bytes of the stored encoding, not in characters. A formula of
    // 300 bytes is written twice, one of 255 bytes only once.
    if (StringToAnsi(Express).size() > StrLeafBytes)
        s.WriteLongStr(bkMathField::LongExpress, Express);
    for (const auto& v : VarList)
        v->BlockStore(s);
    s.WriteEnd(bkMathField::Section);
}

void TMathField::Assign(const TField& source) {
    TField::Assign(source);
    if (const auto* m = dynamic_cast<const TMathField*>(&source); m && m != this) {
        Express = m->Express;
        OnGetFieldValue = m->OnGetFieldValue;
        ClearVars();
        for (const auto& v : m->VarList) {
            auto copy = std::make_unique<TMathVar>();
            copy->Assign(*v);
            VarList.push_back(std::move(copy));
        }
    }
    // The parse tree is not copied, because its nodes point into the tokens of the source's
    // evaluator. It is built anew once the variables are in place, since parsing looks their names
    // up.
    Parse(Express);
}

bool TMathField::HasTotal() const {
    if (Properties.Contains(fpTot))
        return true;
    if (Visiting)
        return true; // a formula that needs itself leaves the answer to the others
    TFlagScope visiting(Visiting);
    // A total makes sense here only when every variable has one; a formula without variables also
    // answers true. That is why a formula already being visited answers true, the neutral answer
    // for "all of".
    return std::all_of(VarList.begin(), VarList.end(), [](const auto& v) { return v->Field && v->Field->HasTotal(); });
}

bool TMathField::HasMA() const {
    // False is the neutral answer for "any of": a formula met again on the way adds nothing, and
    // the other variables decide. Without this check two formulas that use each other would
    // recurse forever.
    if (Visiting)
        return false;
    TFlagScope visiting(Visiting);
    return std::any_of(VarList.begin(), VarList.end(), [](const auto& v) { return v->Field && v->Field->HasMA(); });
}

bool TMathField::IsConcerned(qint32 aid) const {
    if (aid == ID)
        return true;
    if (Visiting)
        return false;
    TFlagScope visiting(Visiting);
    // The question goes through formulas of formulas: if C uses B and B uses A, a change of A
    // concerns C as well.
    return std::any_of(VarList.begin(), VarList.end(),
                       [aid](const auto& v) { return v->Field && v->Field->IsConcerned(aid); });
}

std::unique_ptr<TField> TMathField::NewSame() const { return std::make_unique<TMathField>(); }

// ---- TFields -------------------------------------------------------------------------------

TFields::TFields(TFieldsID id) : ID(id) {}

TFields::~TFields() = default;

qint32 TFields::IndexOf(const TField* f) const {
    for (qint32 i = 0; i < Count(); ++i)
        if (Items[std::size_t(i)].get() == f)
            return i;
    return -1;
}

void TFields::Clear() {
    Items.clear();
    ++ChangeCount;
}

TField* TFields::Add(std::unique_ptr<TField> f) {
    // The catalogue takes the column over and enters itself as its owner. A duplicate ID is not
    // refused here; GetField would then find the first one only.
    f->Fields = this;
    Items.push_back(std::move(f));
    ++ChangeCount;
    return Items.back().get();
}

std::unique_ptr<TField> TFields::Extract(const TField* f) {
    const qint32 i = IndexOf(f);
    if (i < 0)
        return nullptr;
    // Formulas lose their pointer to the column before it leaves, since its new owner may delete
    // it at any time. They stay in the list, unbound, until UpdatePointer rebinds or removes them.
    Unbind(f);
    std::unique_ptr<TField> result = std::move(Items[std::size_t(i)]);
    Items.erase(Items.begin() + i);
    ++ChangeCount;
    result->Fields = nullptr;
    return result;
}

TField* TFields::GetField(qint32 id) const {
    for (const auto& f : Items)
        if (f->ID == id)
            return f.get();
    return nullptr;
}

void TFields::FreeField(qint32 id) {
    for (qint32 i = 0; i < Count(); ++i) {
        if (Items[std::size_t(i)]->ID == id) {
            RemoveAt(i);
            return;
        }
    }
}

qint32 TFields::GetNewID() const {
    qint32 highest = UserFieldIDBase;
    for (const auto& f : Items)
        highest = std::max(highest, f->ID);
    // Normally the new ID is one above the highest in use, so IDs of deleted columns in between
    // are not taken again. Nothing is reserved: until a column is added, a second call gives the
    // same number.
    if (highest < UserFieldIDLimit - 1)
        return highest + 1;
    // The IDs have reached the limit (inserted plans shift them up): the lowest free one.
    std::vector<qint32> used;
    for (const auto& f : Items)
        used.push_back(f->ID);
    return LowestFreeID(std::move(used), FirstUserFieldID);
}

qint32 TFields::GetLoadID(qint32 id) const {
    // Translates an ID from the file of the last load into the one its column received. Built-in
    // IDs are the same everywhere and pass unchanged; the sum is formed in 64 bits and capped at
    // the limit, an ID that no loaded column gets.
    return IsUserFieldID(id) ? qint32(std::min<qint64>(qint64(id) + Offset, UserFieldIDLimit)) : id;
}

TField* TFields::AddField(qint32 id, TFieldKind kind, const QString& name, const QString& format,
                          TFieldProperties props) {
    auto f = std::make_unique<TField>(kind);
    f->ID = id;
    f->Name = name;
    f->Format = format;
    f->Properties = props;
    return Add(std::move(f));
}

TMathField* TFields::AddMathField(qint32 id, const QString& name, const QString& format, const QString& express,
                                  TFieldProperties props, std::span<const qint32> vars) {
    auto m = std::make_unique<TMathField>();
    m->ID = id;
    m->Name = name;
    m->Format = format;
    m->Properties = props;
    for (std::size_t i = 0; i < vars.size(); ++i) {
        // The variables are named by position, vars[0] is A and vars[1] is B, so express has to
        // use these letters. Beyond 26 variables the names would no longer be letters the
        // tokenizer accepts.
        TMathVar* v = m->AddVar(QString(QChar(u'A' + char16_t(i))), GetField(vars[i]));
        v->ID = vars[i]; // also while the column is still to come
    }
    m->Parse(express);
    return static_cast<TMathField*>(Add(std::move(m)));
}

void TFields::Assign(const TFields& source) {
    if (&source == this)
        return;
    Clear();
    ID = source.ID;
    Offset = source.Offset;
    for (const auto& f : source.Items)
        Add(f->Clone());
    // The clones still point to the columns of the source, whose lifetime is its own; this binds
    // them to the copies in this catalogue.
    UpdatePointer();
    ParseMathFields();
}

void TFields::RemoveAt(qint32 i) {
    // Has to come before the erase, which deletes the column: afterwards no formula may still hold
    // its address.
    Unbind(Items[std::size_t(i)].get());
    Items.erase(Items.begin() + i);
    ++ChangeCount;
}

void TFields::Unbind(const TField* f) {
    // Variables keep the ID, so that the next UpdatePointer removes their formula.
    for (const auto& item : Items)
        if (auto* m = dynamic_cast<TMathField*>(item.get()))
            for (auto& v : m->VarList)
                if (v->Field == f)
                    v->Field = nullptr;
}

void TFields::UpdatePointer() {
    // A formula removed late in a pass may have been bound by one checked earlier: the passes
    // repeat until one removes nothing, so that every variable left is bound.
    bool removed = true;
    while (removed) {
        removed = false;
        // Counted downwards, because RemoveAt moves up everything behind the removed column. If D
        // uses C and C uses a missing column, D behind C is bound first, loses C in the same pass
        // and goes in the next one.
        for (qint32 i = Count() - 1; i >= 0; --i) {
            auto* m = dynamic_cast<TMathField*>(Items[std::size_t(i)].get());
            if (!m)
                continue;
            bool missing = false;
            for (auto& v : m->VarList) {
                v->Field = GetField(v->ID);
                missing = missing || !v->Field;
            }
            if (missing) {
                RemoveAt(i);
                removed = true;
            }
        }
    }
}

void TFields::ParseMathFields() {
    for (const auto& f : Items) {
        auto* m = dynamic_cast<TMathField*>(f.get());
        if (!m)
            continue;
        try {
            // The result is not looked at: a formula with a syntax error stays in the list without
            // a tree and evaluates to 0. Only an exception stops the loop, and it is passed on
            // with the formula's text.
            m->Parse(m->Express);
        } catch (const std::exception&) {
            RaiseError(QStringLiteral("Parse Error: ") + m->Express);
        }
    }
}

void TFields::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkFields::Section);
    for (const auto& f : Items)
        f->BlockStore(s);
    s.WriteEnd(bkFields::Section);
}

namespace {

// Built-in column IDs of older versions that no table has any more, as inclusive ranges.
constexpr std::pair<qint32, qint32> ObsoleteFIDs[] = {{59, 64}, {66, 69}, {76, 76}, {2000, 2099}};

} // namespace

bool TFields::IsObsoleteID(qint32 id) {
    // Both ends of a range belong to it: 59 and 64 are obsolete, 65 and 70 are columns in use.
    return std::any_of(std::begin(ObsoleteFIDs), std::end(ObsoleteFIDs),
                       [id](const auto& r) { return id >= r.first && id <= r.second; });
}

namespace {

// The section number alone decides the class. The fkNum given here is provisional; the kind stored
// in the plain column's section replaces it while loading. Unknown sections give null and are
// skipped by the caller.
std::unique_ptr<TField> NewFieldOfSection(quint16 section) {
    switch (section) {
    case bkField::Section: return std::make_unique<TField>(fkNum);
    case bkIVWField::Section: return std::make_unique<TIVWField>();
    case bkDataField::Section: return std::make_unique<TDataField>(fkNum);
    case bkMAField::Section: return std::make_unique<TMAField>();
    case bkMACrossField::Section: return std::make_unique<TMACrossField>();
    case bkMathField::Section: return std::make_unique<TMathField>();
    case bkGfKField::Section: return std::make_unique<TGfKField>();
    default: return nullptr;
    }
}

} // namespace

void TFields::BlockLoad(TBlockStream& s, bool insert, const TMAView& ma) {
    // Read into a catalogue of its own, so that a damaged file leaves this one as it was.
    // Above every ID in use, also when new columns fill gaps below the limit.
    qint32 highest = UserFieldIDBase;
    for (const auto& f : Items)
        highest = std::max(highest, f->ID);
    // Moves the IDs of an inserted plan above those in use: if the highest is the base plus 7, the
    // offset is 8 and the column at base plus 1 arrives at base plus 9. Without insert the IDs
    // stay as they are.
    const qint32 offset = insert ? highest + 1 - UserFieldIDBase : 0;
    const auto loadID = [offset](qint32 id) {
        return IsUserFieldID(id) ? qint32(std::min<qint64>(qint64(id) + offset, UserFieldIDLimit)) : id;
    };
    TFields loaded(ID);
    while (s.ReadBlock(bkFields::Section)) {
        std::unique_ptr<TField> f = NewFieldOfSection(s.ID());
        if (!f)
            continue;
        f->BlockLoad(s, insert);
        // The variables move by the same offset as the columns they mean, so a formula of the
        // inserted plan still finds its operands under their new numbers.
        if (auto* m = dynamic_cast<TMathField*>(f.get()))
            for (auto& v : m->VarList)
                v->ID = loadID(v->ID);
        if (auto* m = dynamic_cast<TMAField*>(f.get())) {
            // The built-in groups keep their IDs when a plan is inserted.
            if (m->GId >= GIDUser) {
                // Added in 64 bits, so that a large ID from a file cannot overflow before the
                // comparison with the limit.
                const qint64 gid = qint64(m->GId) + ma.GIDOffset;
                if (gid >= GIDLimit)
                    continue; // no group can have it
                m->GId = qint32(gid);
            }
            // A column whose group does not exist has nothing to show. The groups in `ma`
            // therefore have to be loaded before the columns; formulas that use a dropped column
            // are removed below by UpdatePointer.
            if (!ma.GetGroup(m->GId))
                continue;
        }
        f->ID = loadID(f->ID);
        if (f->ID >= UserFieldIDLimit)
            continue; // no column can have it
        if (loaded.GetField(f->ID))
            continue; // a damaged file: the first column of an ID holds
        loaded.Add(std::move(f));
    }
    // Set only after everything has been read, so an error in the stream leaves the old offset
    // along with the old columns. GetLoadID works with this value from now on.
    Offset = offset;
    if (insert) {
        // Of an inserted plan only the user's columns come over; the built-in ones exist here
        // already, and their IDs would collide.
        for (auto& f : loaded.Items)
            if (IsUserFieldID(f->ID))
                Add(std::move(f));
    } else {
        // Built-in columns that the file does not know, for example from an older plan, are kept
        // and go behind the loaded ones. The user's old columns are dropped, since the file
        // replaces them.
        for (qint32 i = 0; i < Count(); ++i) {
            const qint32 id = Items[std::size_t(i)]->ID;
            if (!IsUserFieldID(id) && !loaded.GetField(id))
                loaded.Add(std::move(Items[std::size_t(i)]));
        }
        Items = std::move(loaded.Items);
        // The columns were entered in the temporary catalogue, which ends with this call, so each
        // needs this one as its owner. Pointers to the replaced columns are invalid from here on.
        for (auto& f : Items)
            f->Fields = this;
        ++ChangeCount;
    }
    // Obsolete columns go before the formulas are bound, so that no formula keeps one.
    for (qint32 i = Count() - 1; i >= 0; --i)
        if (IsObsoleteID(Items[std::size_t(i)]->ID))
            RemoveAt(i);
    // Binding comes before parsing and goes over all formulas, including kept ones whose operands
    // have just been replaced. Formulas whose operands did not arrive are removed here and need no
    // parsing.
    UpdatePointer();
    ParseMathFields();
}
