// app/dialogs/zeitungen/foKFind.h
#pragma once
#include "booking/unBuchungen.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QPainter;
class QLabel;
class QListWidget;
class TReg;
class TZBasis;
class TZView;

// The mark of a booking state in a box: the light box; a black lower-right half for a newspaper
// partly booked, all black for one fully booked, a red half on black for one booked as part of
// another booking, all red for one booked itself.
void DrawBelegungMark(QPainter& p, const QRect& box, TZBelegung state, const QColor& light);

// The combination search window ("Kombination suchen"): for one edition, every title and
// combination that covers it, the smallest circulation first, each with a mark of its booking
// state; above them the editions looked at, the latest first (at most 51, each once), for the
// whole run of the program. Picking an entry (double click, Enter, or an edition of the history)
// focuses that newspaper on the tab in front. Not modal; Escape hides it.
//
// Entries are kept as newspaper codes and looked up in the plan's newspaper view when they are
// drawn or picked.
class TfrmKFind : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;
    static constexpr int HelpContext = 1610;
    static constexpr int MaxHistory = 51;

    explicit TfrmKFind(TReg* reg, QWidget* parent = nullptr);
    ~TfrmKFind() override;

    // The edition's covers; null keeps what is shown. The edition goes to the top of the history.
    void SetValues(const TZBasis* basis, TZView& view);
    // The covers of the edition shown again (their order follows the plan's weekday or weekend
    // choice), the marks repainted: after bookings or settings changed.
    void Refresh();
    // Focuses a newspaper on the tab in front; the window installs the request, tests their own.
    std::function<void(TZBasis*)> OnFind;

    qint32 Code() const { return FCode; }
    // The codes of the history and of the covers, in their order.
    std::vector<qint32> HistoryCodes() const;
    std::vector<qint32> CoverCodes() const;
    // Picks the selected cover (nothing when none is selected), or an entry of the history.
    void PickCover();
    void PickHistory(int index);

    QLabel* lab;
    QComboBox* cmbWeg;
    QListWidget* lst;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TKFindDelegate;
    void FillCovers();
    void Find(qint32 code);
    TZBasis* Lookup(qint32 code) const;

    TReg* Reg;
    TZView* ZView = nullptr; // the plan's view, which lives as long as the program
    qint32 FCode = 0;
};
