// tests/core/ControlsTest.cpp
#include "TestSupport.h"
#include "gui/unControls.h"
#include "gui/unFontDialog.h"
#include "gui/unXListBox.h"
#include "gui/unXScrollBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A list of items "a", "b", ... tagged 1, 2, ...
void Fill(QListWidget& box, const QString& texts) {
    for (const QChar c : texts)
        ListAddObject(box, QString(c), int(c.unicode() - u'a' + 1));
}

// Joins the texts in row order without a separator, which stays unambiguous because the lists
// compared here hold one-letter items; one comparison covers both content and order.
QString Texts(const QListWidget& box) {
    QString s;
    for (int i = 0; i < box.count(); ++i)
        s += box.item(i)->text();
    return s;
}

QString Selected(const QListWidget& box) {
    QString s;
    for (int i = 0; i < box.count(); ++i)
        if (box.item(i)->isSelected())
            s += box.item(i)->text();
    return s;
}

// Makes the selection exactly the items named in texts; an empty string selects none. Naming more
// than one item needs a list in a multiple selection mode, since in single selection a new item
// would replace the last.
void Select(QListWidget& box, const QString& texts) {
    box.clearSelection();
    for (int i = 0; i < box.count(); ++i)
        box.item(i)->setSelected(texts.contains(box.item(i)->text()));
}

} // namespace

TEST(Controls, ComboTagsAndSelection) {
    QComboBox box;
    ComboAddObject(box, QStringLiteral("minus"), -1);
    ComboAddObject(box, QStringLiteral("zwei"), 2);
    ComboAddObject(box, QStringLiteral("drei"), 3);
    // Qt makes the first item added to an empty combo box current, so the selection has to be
    // taken away to reach the state without one.
    box.setCurrentIndex(-1);
    EXPECT_EQ(ComboObject(box).toInt(), -1); // none selected, though an item carries -1
    ComboSelectObject(box, 3);
    EXPECT_EQ(box.currentIndex(), 2);
    ComboSelectObject(box, 7); // no such tag: the first item
    EXPECT_EQ(box.currentIndex(), 0);
    ComboSelectText(box, QStringLiteral("zwei"));
    EXPECT_EQ(ComboObject(box).toInt(), 2);
    // The text search is case-sensitive: "Zwei" does not match "zwei", and the choice falls back
    // to the first item as it does for an unknown tag.
    ComboSelectText(box, QStringLiteral("Zwei"));
    EXPECT_EQ(box.currentIndex(), 0);

    ComboAddObject(box, QStringLiteral("ein sehr, sehr langer Eintrag der Liste"), 4);
    // Far narrower than the long entry, so the list's width must come from its texts and not from
    // the box.
    box.resize(60, 24);
    ComboDropWidth(box);
    EXPECT_GE(box.view()->minimumWidth(),
              box.view()->fontMetrics().horizontalAdvance(QStringLiteral("ein sehr, sehr langer Eintrag der Liste")) +
                  30);

    QComboBox empty;
    ComboSelectObject(empty, 1);
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST(Controls, ListTagsAndSelection) {
    QListWidget box;
    box.setSelectionMode(QAbstractItemView::ExtendedSelection);
    Fill(box, QStringLiteral("abc"));
    // In extended selection the selected rows and the current row are separate states, so both are
    // cleared before the value for "nothing chosen", -1, is read.
    box.clearSelection();
    box.setCurrentRow(-1);
    EXPECT_EQ(ListObject(box).toInt(), -1);
    ListSelectObject(box, 3);
    EXPECT_EQ(ListObject(box).toInt(), 3);
    ListSelectObject(box, 9);
    EXPECT_EQ(ListObject(box).toInt(), 1);
}

TEST(Controls, MoveListItemsKeepsOrderAndTags) {
    QListWidget source, target;
    for (QListWidget* b : {&source, &target})
        b->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Fill(source, QStringLiteral("abcd"));
    ListAddObject(target, QStringLiteral("x"), 24);
    Select(source, QStringLiteral("bd"));
    // With false the selected items alone move: b and d are appended behind x in their old order
    // and arrive selected.
    MoveListItems(source, target, false);
    EXPECT_EQ(Texts(source), QStringLiteral("ac"));
    EXPECT_EQ(Texts(target), QStringLiteral("xbd"));
    EXPECT_EQ(Selected(target), QStringLiteral("bd"));
    EXPECT_EQ(target.item(2)->data(Qt::UserRole).toInt(), 4);
    EXPECT_EQ(source.currentItem()->text(), QStringLiteral("c")); // took the first moved item's place

    MoveListItems(source, target, true);
    EXPECT_EQ(source.count(), 0);
    EXPECT_EQ(Texts(target), QStringLiteral("xbdac"));
}

TEST(Controls, MoveListItemsToPlacesBeforeTheDropItem) {
    struct Case {
        const char* Name;
        QString Source, Selection;
        bool Same, All;
        // Row of the drop item, counted before anything is moved. In the first case row 3 is d;
        // once a and b are taken out, d is at row 1, and they go in there, giving "cabde".
        int Drop;
        // SourceAfter stays empty and is not compared where source and target are the same list.
        QString SourceAfter, TargetAfter;
        QString Current;
    };
    const Case cases[] = {
        {"reordering: two onto a third",
         QStringLiteral("abcde"),
         QStringLiteral("ab"),
         true,
         false,
         3,
         {},
         QStringLiteral("cabde"),
         QStringLiteral("a")},
        {"the drop item itself stays",
         QStringLiteral("abcde"),
         QStringLiteral("ad"),
         true,
         false,
         3,
         {},
         QStringLiteral("bcade"),
         QStringLiteral("a")},
        {"into another list, past its end", QStringLiteral("abc"), QStringLiteral("c"), false, false, 9,
         QStringLiteral("ab"), QStringLiteral("xyc"), QStringLiteral("c")},
        {"all of them before the first",
         QStringLiteral("abc"),
         {},
         false,
         true,
         0,
         {},
         QStringLiteral("abcxy"),
         QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QListWidget source, other;
        for (QListWidget* b : {&source, &other})
            b->setSelectionMode(QAbstractItemView::ExtendedSelection);
        Fill(source, c.Source);
        ListAddObject(other, QStringLiteral("x"), 24);
        ListAddObject(other, QStringLiteral("y"), 25);
        // An alias, not a copy: in a reordering case both list arguments of MoveListItemsTo are
        // the same widget, and "other" is filled but plays no part.
        QListWidget& target = c.Same ? source : other;
        Select(source, c.Selection);
        MoveListItemsTo(source, target, c.All, c.Drop);
        if (!c.Same) {
            EXPECT_EQ(Texts(source), c.SourceAfter);
        }
        EXPECT_EQ(Texts(target), c.TargetAfter);
        ASSERT_NE(target.currentItem(), nullptr);
        EXPECT_EQ(target.currentItem()->text(), c.Current);
    }
}

TEST(Controls, ListBoxesTakeDrops) {
    TXListBox hidden, shown;
    Fill(hidden, QStringLiteral("abc"));
    Fill(shown, QStringLiteral("xy"));
    Select(hidden, QStringLiteral("b"));
    QSignalSpy dropped(&shown, &TXListBox::ItemsDropped);
    shown.show();
    shown.DropFrom(hidden, shown.visualItemRect(shown.item(1)).center());
    EXPECT_EQ(Texts(shown), QStringLiteral("xby"));
    EXPECT_EQ(Texts(hidden), QStringLiteral("ac"));
    EXPECT_EQ(dropped.count(), 1);
}

TEST(Controls, EnableGroupReachesEveryControl) {
    QGroupBox box;
    auto* edit = new QLineEdit(&box);
    auto* check = new QCheckBox(&box);
    // A child disabled by itself stays disabled in Qt when its parent is enabled again. The last
    // expectation therefore shows that EnableGroup enables the children themselves and not just
    // the box. It also means that a control's own earlier disabled state is not restored.
    check->setEnabled(false);
    EnableGroup(box, false);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EnableGroup(box, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(check->isEnabled());
}

TEST(Controls, ScrollBoxesKeepTheArrowKeys) {
    TXScrollBox box;
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        // Qt sends ShortcutOverride before a key may trigger a shortcut; a widget that accepts it
        // gets the key as an ordinary key press instead.
        QKeyEvent e(QEvent::ShortcutOverride, key, Qt::NoModifier);
        // Key events start out accepted, so without this the expectation would hold even if the
        // box did nothing.
        e.ignore();
        QApplication::sendEvent(&box, &e);
        EXPECT_TRUE(e.isAccepted()) << key;
    }
}

namespace {

// What a part of the plan keeps of a font: family, size, weight, slant and lines.
QString Kept(const QFont& f) {
    // A QFont sized in points reports a pixel size of -1, which decides the unit here. The unit is
    // part of the text because 9pt and 9px are different sizes. A bold italic Arial of 9 points
    // gives "Arial 9pt w700 kursiv"; styles that are off add nothing.
    return QStringLiteral("%1 %2%3 w%4%5%6%7")
        .arg(f.family())
        .arg(f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF())
        .arg(f.pixelSize() > 0 ? QStringLiteral("px") : QStringLiteral("pt"))
        .arg(f.weight())
        .arg(f.italic() ? QStringLiteral(" kursiv") : QString())
        .arg(f.underline() ? QStringLiteral(" unterstrichen") : QString())
        .arg(f.strikeOut() ? QStringLiteral(" durchgestrichen") : QString());
}

QFont StoredFont(const char* family, int size, bool pixels, bool bold, bool italic = false, bool underline = false) {
    QFont f(QString::fromUtf8(family));
    if (pixels)
        f.setPixelSize(size);
    else
        f.setPointSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// The fonts of reports and maps as plan files keep them: families of another desktop that
// stand-ins draw here, sizes in points (reports) and pixels (maps).
const std::vector<QFont>& StoredFonts() {
    // Built at the first call rather than at program start, as fonts need the application object
    // to exist.
    static const std::vector<QFont> fonts{StoredFont("Tahoma", 12, false, true),
                                          StoredFont("Arial", 9, false, true, true),
                                          StoredFont("Arial", 13, true, true, false, true),
                                          StoredFont("Tahoma", 11, true, false),
                                          StoredFont("Liberation Sans", 9, false, false),
                                          StoredFont("DejaVu Sans", 16, true, true)};
    return fonts;
}

} // namespace

TEST(FontDialog, OkWithoutAChangeKeepsTheFontAsStored) {
    for (const QFont& stored : StoredFonts()) {
        SCOPED_TRACE(Kept(stored).toStdString());
        TFontColorDialog dialog(stored, Qt::black, nullptr, QStringLiteral("Schriftart"));
        dialog.show();
        dialog.accept();
        EXPECT_EQ(Kept(dialog.SelectedFont()), Kept(stored));
    }
}

TEST(FontDialog, TheChooserShowsAStandInWithTheStoredStyle) {
    for (const QFont& stored : StoredFonts()) {
        SCOPED_TRACE(Kept(stored).toStdString());
        TFontColorDialog dialog(stored, Qt::black, nullptr, QStringLiteral("Schriftart"));
        const QFont shown = dialog.Fonts->currentFont();
        // QFont carries the family that was asked for, QFontInfo the one that font matching really
        // found, and that one the chooser can list.
        EXPECT_EQ(shown.family(), QFontInfo(stored).family()) << "the family that draws the stored one";
        EXPECT_EQ(shown.bold(), stored.bold());
        EXPECT_EQ(shown.italic(), stored.italic());
    }
}

TEST(FontDialog, AChangeInTheChooserIsTakenAndTheRestKept) {
    const QFont stored = StoredFont("Arial", 9, false, true, true);
    TFontColorDialog dialog(stored, Qt::black, nullptr, QStringLiteral("Schriftart"));
    QFont bigger = dialog.Fonts->currentFont();
    bigger.setPointSize(20);
    dialog.Fonts->setCurrentFont(bigger);
    dialog.accept();
    QFont expected = stored;
    expected.setPointSize(20);
    EXPECT_EQ(Kept(dialog.SelectedFont()), Kept(expected));

    TFontColorDialog other(stored, Qt::black, nullptr, QStringLiteral("Schriftart"));
    // A regular, upright font: along with the new family, the stored bold and italic must go as
    // well.
    const QFont serif = QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Book"), 9);
    other.Fonts->setCurrentFont(serif);
    other.accept();
    EXPECT_EQ(Kept(other.SelectedFont()), Kept(serif));
}

TEST(FontDialog, EnterAndEscEndTheWholeDialog) {
    const QFont stored = StoredFont("Tahoma", 12, false, true);
    struct Key {
        const char* name;
        Qt::Key key;
        int result;
    };
    const Key keys[] = {{"Return", Qt::Key_Return, QDialog::Accepted},
                        {"Enter", Qt::Key_Enter, QDialog::Accepted},
                        {"Esc", Qt::Key_Escape, QDialog::Rejected}};
    struct Case {
        const char* where;
        Key key;
    };
    std::vector<Case> cases;
    for (const char* where : {"family", "style", "size list", "size field", "colour button"})
        for (const Key& key : keys)
            cases.push_back({where, key});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.key.name);
        // Declared before the dialog because the callback refers to it. If it becomes true, the
        // key has pressed the colour button instead of ending the dialog.
        bool colourAsked = false;
        TFontColorDialog dialog(stored, Qt::black, nullptr, QStringLiteral("Schriftart"), [&](QWidget*, QColor&) {
            colourAsked = true;
            return false;
        });
        // Neither Accepted nor Rejected. A dialog's result starts out as Rejected, so the Esc
        // cases could otherwise not tell a result that was set from one never touched.
        dialog.setResult(-1);
        dialog.show();
        // A widget gets the keyboard focus when its window is the active one, so this comes before
        // setFocus.
        QApplication::setActiveWindow(&dialog);
        // The chooser's lists in their order (family, style, size), and its size field.
        const QList<QListView*> lists = dialog.Fonts->findChildren<QListView*>();
        ASSERT_EQ(lists.size(), 3);
        QLineEdit* sizeEdit = nullptr;
        // The chooser has several line edits; the size field is the one that is both editable and
        // a direct child of it.
        for (QLineEdit* e : dialog.Fonts->findChildren<QLineEdit*>())
            if (!e->isReadOnly() && e->parentWidget() == dialog.Fonts)
                sizeEdit = e;
        ASSERT_TRUE(sizeEdit);
        const std::string where = c.where;
        // The colour button keeps the focus after a colour was chosen.
        QWidget* target = where == "colour button" ? static_cast<QWidget*>(dialog.butColor) : sizeEdit;
        if (where != "size field" && where != "colour button")
            target = lists[where == "family" ? 0 : where == "style" ? 1 : 2];
        target->setFocus();
        QTest::keyClick(target, c.key.key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.key.result);
        EXPECT_FALSE(colourAsked);
        // isHidden asks whether the chooser itself was hidden; isVisible would be false anyway
        // once the dialog around it has closed.
        EXPECT_FALSE(dialog.Fonts->isHidden()) << "the chooser stays a part of the dialog";
        EXPECT_EQ(Kept(dialog.SelectedFont()), Kept(stored));
    }
}

TEST(FontDialog, TheSampleShowsTheColour) {
    TFontColorDialog dialog(QFont(QStringLiteral("Liberation Sans"), 12), QColor(0, 128, 0), nullptr,
                            QStringLiteral("Schriftart"));
    ASSERT_TRUE(dialog.Sample);
    EXPECT_EQ(dialog.Sample->palette().color(QPalette::Text), QColor(0, 128, 0));
    // The new colour must reach both the sample's text and the label's background.
    dialog.SetColor(QColor(255, 0, 0));
    EXPECT_EQ(dialog.Sample->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(dialog.labColor->palette().color(QPalette::Window), QColor(255, 0, 0));
}
