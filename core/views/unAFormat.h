// core/views/unAFormat.h
#pragma once
#include <QtGlobal>

#include <utility>
#include <vector>

class TBuchung;

// Print templates: a campaign books ads of many slightly different sizes, because every newspaper
// has its own column widths and type area. The optimiser collects the distinct booked formats and
// groups them into as few print templates as the planner's width and height tolerances allow; a
// template is as wide as the narrowest format it serves and as high as the highest.

// One distinct booked format.
struct TAFormat {
    double FBOrig = 0;  // booked width in mm
    double FHOrig = 0;  // booked height in mm
    qint32 BOrig = 0;   // width cut to whole mm
    qint32 HOrig = 0;   // height rounded to whole mm, halves away from zero
    qint32 BOpt = 0;    // width of its template
    qint32 HOpt = 0;    // height of its template
    qint32 HOptMax = 0; // a template more than 100 mm higher than the format is never used
};

class TAFormatOptimizer {
public:
    // Tolerances in whole mm; never below 0.
    qint32 BDelta = 0;
    qint32 HDelta = 0;

    // The format of the booking row and of each of its parts.
    void AddBuchung(const TBuchung& b);
    // Adds a format unless its area is 0 or a format of the same size (to the hundredth of a mm)
    // is there already; true when added.
    bool Add(double breite, double hoehe);
    // Stores the tolerances and puts every format into a template.
    void SetDelta(qint32 bDelta, qint32 hDelta);
    void Clear() { Items.clear(); }

    // The formats by width, then height.
    int Count() const { return int(Items.size()); }
    const TAFormat& operator[](int i) const { return Items.at(std::size_t(i)).Format; }
    // The distinct templates (width, height), ascending.
    std::vector<std::pair<qint32, qint32>> Vorlagen() const;

private:
    // Width and height in hundredths of a mm: exact sizes compare as numbers, however large.
    using TKey = std::pair<qint64, qint64>;
    struct TItem {
        TKey Key;
        TAFormat Format;
    };
    std::vector<TItem> Items; // sorted by Key
};
