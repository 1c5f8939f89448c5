// app/shell/frRequests.h
#pragma once
#include "fields/unFields.h"
#include "import/unImportTypes.h"
#include "orte/unOGFace.h"
#include "views/unGBasis.h"

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class TFieldRow;
class TGBasis;
class TZBasis;
struct TBelParam;
struct TReportTables;

// What the main window asks of its tabs beyond the frame protocol: the targets of the requests
// that the window passes on, the receivers of the table import and the bookings export. Each tab
// frame implements the interface of its tab; the window finds it on the frame and does nothing
// for a frame without it (a test's stand-in). The names of the operations are the tabs' own.

// A tab with a map of the plan: the selection and locations tabs with their screen maps, the map
// tab with the print map.
class TMapRequests {
public:
    virtual void ShowGebiet(TGBasis* area) = 0;

protected:
    ~TMapRequests() = default;
};

// A tab whose tables may show survey results of a target group: a group that one of them shows
// cannot be deleted.
class TMAGroupUser {
public:
    virtual bool MAGroupUsed(qint32 groupID) = 0;

protected:
    ~TMAGroupUser() = default;
};

// The selection and locations tabs: an area table beside a screen map.
class TAreaRequests : public TMapRequests {
public:
    virtual void MapBelegungBasis(TGBasis* area) = 0;
    virtual void MapBelegungList(const TBelParam& param) = 0;
    // Null when no row has the focus.
    virtual TFieldRow* FocusedGRow() = 0;
    virtual const std::vector<TFieldRow*>* AreaRows() = 0;

protected:
    ~TAreaRequests() = default;
};

// The selection tab ("Auswahl").
class TAuswahlRequests : public TAreaRequests, public TMAGroupUser {
public:
    // Focuses the area's row; books it with belegen. With force a row that is filtered out raises
    // "Gesuchtes Gebiet ist ausgefiltert".
    virtual void GFind(TGBasis* area, bool belegen, bool force) = 0;
    virtual void ZFind(TZBasis* newspaper, bool force) = 0;
    // Whether a column of the newspaper table or, failing that, of the area table (whose
    // catalogue the locations share) shows the group.
    bool MAGroupUsed(qint32 groupID) override = 0;
    // Both tables lay out anew and the map makes its setup again.
    virtual void MAGroupsChanged() = 0;
    virtual void DoImport(TDataFields& fields, bool newspapers) = 0;
    // After the locations tab imported locations: the columns it added to the area catalogue.
    virtual void DoOrtImport(const std::vector<TField*>& fields) = 0;
    virtual void DoAbschlussImport(TDataFields& fields) = 0;

protected:
    ~TAuswahlRequests() = default;
};

// The locations tab ("Standorte").
class TOrteRequests : public TAreaRequests {
public:
    virtual void GFind(TGBasis* area, bool force, bool changeOBasis) = 0;
    // The area's booking state as the locations see it: within the focused location.
    virtual TGBelegung GetBelegung(TGBasis* area) = 0;
    // Locations built from an import, of municipalities or of postcode areas; answers the columns
    // it added to the area catalogue.
    virtual std::vector<TField*> DoImport(TDataFields& fields, TOrtImport kind) = 0;

protected:
    ~TOrteRequests() = default;
};

// The cost plan tab ("Kostenplan").
class TKostenRequests {
public:
    virtual void ZFind(TZBasis* newspaper, bool force) = 0;
    // Writes the bookings as semicolon-separated lines.
    virtual void ExportBuchungen(const QString& fileName) = 0;
    virtual void DoImport(TDataFields& fields) = 0;

protected:
    ~TKostenRequests() = default;
};

// The insertion plan tab ("Schaltungsplan").
class TSchaltRequests {
public:
    virtual void DoImport(TDataFields& fields) = 0;

protected:
    ~TSchaltRequests() = default;
};

// The MA plans tab ("MA-Pläne").
class TMAPlanRequests {
public:
    virtual void Find(TZBasis* newspaper, bool force) = 0;
    // The target-group list follows the plan's groups.
    virtual void FillCombo() = 0;
    virtual QString GetPIDName(qint32 planID) = 0;

protected:
    ~TMAPlanRequests() = default;
};

// The MA cross table tab ("MA-Kreuztabelle").
class TMACrossRequests {
public:
    virtual void FillCombo() = 0;

protected:
    ~TMACrossRequests() = default;
};

// The map tab ("Karte") with the print map.
class TMapTabRequests : public TMapRequests {
protected:
    ~TMapTabRequests() = default;
};

// A tab whose tables the reports read: it names them once it is initialised.
class TReportSource {
public:
    virtual void AddReportTables(TReportTables& tables) = 0;

protected:
    ~TReportSource() = default;
};

// The reports tab ("Berichte").
class TReportsRequests {
public:
    // The tables of the other tabs, once every tab is initialised.
    virtual void SetTables(const TReportTables& tables) = 0;
    // The first kind, in the order of the tabs, on whose page the paper as it is now cannot hold
    // one line and one column (its caption); empty when the paper holds a page of every kind.
    virtual QString PaperTooSmallFor() const = 0;

protected:
    ~TReportsRequests() = default;
};

// The import dialog as the main window runs it.
class TImportDialog {
public:
    // Shows the dialog modally; true on OK.
    virtual bool Execute() = 0;
    // What the rows become: a value of TTarget.
    virtual int GetTarget() const = 0;
    // The columns; the receivers move out what they keep.
    virtual TDataFields& GetFields() = 0;

protected:
    ~TImportDialog() = default;
};
