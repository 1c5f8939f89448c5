// tools/shots/TablesShot.cpp
// Draws the demo table bound to a tree list (fixed columns, two-line headers, a combo box in the
// first header cell, scrolled sideways) into a PNG file: TablesShot <file> [width height].
#include "FaceFixture.h"
#include "base/unFormat.h"
#include "gui/unGuiUtils.h"
#include "tree/unTLSource.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>

// Builds a demo table in memory, adds six numeric columns to it, binds it to a tree list and saves
// a grab of the window. Columns go to the tree before rows, and the expanded, focused and selected
// rows are set in the face before RowsToTL.
int main(int argc, char** argv) {
    // QApplication chooses its platform when constructed, so the default must be set before that.
    // A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitFormatSettings(TFormatSettings::German());
    InstallFontSubstitutes();
    if (argc < 2) {
        std::fprintf(stderr, "usage: TablesShot <file.png> [width height]\n");
        return 2;
    }
    // The size counts only when both numbers are given: with a width alone argc is 3 and the
    // picture stays 960 by 420.
    const int width = argc > 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 960;
    const int height = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 420;

    auto items = MakeDemoItems(16, 400, 11000);
    TDemoFace face(&items);
    face.SetNew();
    // Planner's columns, so that the table is wider than the window.
    const char* const captions[] = {"Auflage 2024",      "Auflage 2025",          "Haushalte",
                                    "Kaufkraft [Mio €]", "Einwohner ab 14 Jahre", "Reichweite [%]"};
    qint32 id = face.Fields.NewFieldID();
    for (const char* caption : captions) {
        auto d = std::make_unique<TDataField>(fkNum);
        d->ID = id;
        d->Name = QString::fromUtf8(caption);
        d->Format = QStringLiteral("#,##0;;-");
        face.Fields.Add(std::move(d));
        face.Fields.SetWidth(id, 15);
        ++id;
    }
    face.NewRows();
    // Data values keyed by row.
    for (TFieldRow* r : face.AllRows())
        for (qint32 fid = id - qint32(std::size(captions)); fid < id; ++fid)
            static_cast<TDataField*>(face.Fields.GetField(fid))
                ->SetValue(QString::number(r->Key()), static_cast<TDemoRow*>(r)->Item->Value * (fid % 7 + 1) / 3);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* trl = new TTreeList(&window);
    layout->addWidget(trl);
    window.resize(width, height);

    auto* combo = new QComboBox(trl);
    combo->addItems({QStringLiteral("Gemeinden"), QStringLiteral("Kreise"), QStringLiteral("Bundesländer")});
    TTLSource tls(*trl, face, [combo](const QRect& bounds, bool) { PlaceComboInHeader(*combo, bounds); });
    face.Fields.SetWidth(fidDemoDate, 19);
    tls.FieldsToTL();
    // These indexes need demo data whose first row has at least two children, the second of them
    // at least four.
    face.ExpandedRows = {face.Rows()[0]->Key(), face.Rows()[0]->Children()[1]->Key()};
    face.FocusedRow = face.Rows()[0]->Children()[1]->Children()[2]->Key();
    face.SelectedRows = {face.FocusedRow, face.Rows()[0]->Children()[1]->Children()[3]->Key()};
    tls.RowsToTL();
    window.show();
    QApplication::processEvents();
    // The scroll range is known only once the shown window has been laid out, hence the event pass
    // before this line; the one after it lets the table settle before the grab.
    trl->horizontalScrollBar()->setValue(trl->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
