// maps/elements/unPie.h
#pragma once
#include "base/unColor.h"
#include "base/unUtils.h"
#include "refdata/unEnumSet.h"
#include "refdata/unGeometry.h"

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class TBlockStream;
class TFieldRow;
class TPlan;
class TPieDefaults;

// How a pie chart shows itself; stored as one byte, bit n for value n.
enum TPieStyle : quint8 { psPerc, psVal, psLimit, psTitle, psRadSum, psCaptionFrame, psExtraCap };
using TPieStyles = TEnumSet<TPieStyle, quint8, 7>;
enum TPieSort : quint8 { soNone, soNameUp, soNameDown, soValueUp, soValueDown };
// Where new pies take their values: none, circulation of titles (two levels) or editions, area
// columns.
enum TPieSource : quint8 { psNone, psTitel1, psTitel2, psAusgabe, psFields };
// What a new colour or name of a slice changes in the equally named slices of every pie.
enum TPieGlobal : quint8 { pgColor, pgCaption };
using TPieGlobals = TEnumSet<TPieGlobal, quint8, 2>;

// Whether a slice from s to e (radians clockwise from 12 o'clock) is drawn as the whole circle:
// it starts at 0 and ends within 0.1 of a full turn.
bool PieFullCircle(double s, double e);

// The legend's first line when a pie shows booked circulation only.
inline QString PieExtraCaption() { return QStringLiteral("Nur belegte Auflage"); }

// The display options of one pie.
class TPieOptions {
public:
    TPieOptions() { SetNew(); }

    TPieStyles Styles;
    QString FmtPerc;
    QString FmtVal;
    double Limit = 5; // percent: slices up to it are merged into the summary slice
    QString LimitCaption;
    TColor LimitColor = clBlack;
    TFontRec FntLegend;
    TFontRec FntTitle;
    double Radius = 5;      // km of a pie whose sum is RadSum
    double RadSum = 100000; // the reference sum of the size

    // The defaults; the summary slice's colour stays as it is.
    void SetNew();
    void Assign(const TPieOptions& source) { *this = source; }
    // Section 3500; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s);
    void BlockStore(TBlockStream& s) const;
};

// One slice.
class TPieItem {
public:
    QString Caption;
    QString OldCaption; // the caption when a pie dialog opened: a rename goes to the equal slices
    double Value = 0;
    TColor Color = clBlack;

    void BlockLoad(TBlockStream& s);
    void BlockStore(TBlockStream& s) const;
};

// A pie chart: a circle, a legend box to its right and a title above it, in device pixels once
// laid out (SetSize, SetPos). A pie made with defaults registers with them, so that the colour
// and name of a slice can be shared by every pie of the map.
class TPie {
public:
    explicit TPie(TPieDefaults* defaults);
    ~TPie();
    TPie(const TPie&) = delete;
    TPie& operator=(const TPie&) = delete;

    QString Title = QStringLiteral("Titel");
    std::vector<std::unique_ptr<TPieItem>> Items; // drawing order = legend order
    // Left, top, right, bottom; the right and bottom edges lie just outside.
    TRect RCircle;
    TRect RCaption;
    TRect RTitle;
    TRect RTotal;
    TPieOptions Options;
    TPieDefaults* Defaults; // not owned; may be null

    // A deep copy; takes the source's defaults without registering (a dialog's working copy).
    void Assign(const TPie& source);
    // An empty caption becomes "Neu n" with the defaults' next number; the colour is the one the
    // caption has elsewhere on the map.
    TPieItem* AddItem(const QString& caption, double value);
    double GetSum() const;
    // The legend text of a slice: share, value (as the styles say), caption.
    QString GetName(const QString& caption, double value) const;

    // Lays the rectangles out with the circle's top left at (0, 0). fontFactor scales the fonts'
    // heights, pixelsPerKm the radius.
    void SetSize(const QPaintDevice& device, double fontFactor, double pixelsPerKm);
    // Moves the rectangles so that RTotal begins at leftTop.
    void SetPos(TPoint leftTop);
    void Draw(QPainter& canvas, double fontFactor) const;
    // Appends the slices of tab-separated lines (caption, value); lines without a tab are skipped,
    // a value that is no number is 0.
    void FromText(const QString& text);
    void FromClipboard();
    void Sort(TPieSort order);

    // Section 3530; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s);
    void BlockStore(TBlockStream& s) const;

    // Whether the slice is merged into the summary slice (the sum given, not 0).
    bool Merged(double value, double sum) const;
};

// The options and the data source of new pies, and the register of every pie of the map. Owned by
// the map's element list.
class TPieDefaults {
public:
    TPieDefaults() { SetNew(); }
    TPieDefaults(const TPieDefaults&) = delete;
    TPieDefaults& operator=(const TPieDefaults&) = delete;

    TPieSource PieSource = psTitel1;
    TPieGlobals Globals;
    std::vector<qint32> FieldIds;
    TPieSort Sort = soValueDown;
    TPieOptions Options;
    std::vector<TPie*> Pies; // registered, not owned
    qint32 NewCnt = 0;       // numbers of new slices; never reset
    bool Mark = false;       // booked titles are marked with "*"
    bool Belegung = false;   // only booked circulation

    void SetNew();
    // Copies everything but the counter, the registered pies included.
    void Assign(const TPieDefaults& source);
    // Section 3540; inserting a plan keeps the open plan's defaults.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // The colour of the first slice of this caption in the registered pies; a random one when
    // there is none.
    TColor GetColor(const QString& caption) const;
    // Every slice of caption in every pie takes the new colour and name, as the globals allow.
    void SetItems(const QString& caption, const QString& newCaption, TColor newColor);
    void SetItemsByPie(const TPie& pie);
    // A new registered pie for an area row (a row of the selection or locations table), or an
    // empty one without a row.
    std::unique_ptr<TPie> GetPie(TPlan* plan, TFieldRow* row);
};
