// app/dialogs/map/foMapEditParts.h
// What the pages of "Karte bearbeiten" share: the "Aktion" group of the element pages, samples,
// buttons and the setting of values. Only for the window's own files.
#pragma once
#include "dialogs/map/foMapEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

namespace MapEditParts {

struct TAction {
    const char* Caption;
    int Tag;
};

// Actions that act on the element clicked: only they may run on a click on the map.
inline bool ClickAction(int tag, std::initializer_list<int> clickable) {
    return std::find(clickable.begin(), clickable.end(), tag) != clickable.end();
}

// The "Aktion" group of an element page: the actions (their tags in Qt::UserRole, the first
// selected), "Bei Mausklick" and "Ausführen"; the controls named by the page's names.
template <std::size_t N>
QGroupBox* ActionGroup(QWidget* page, const TAction (&actions)[N], const char* names[3], QListWidget*& list,
                       QCheckBox*& mouse, QPushButton*& exe) {
    auto* group = new QGroupBox(QStringLiteral("Aktion"), page);
    list = new QListWidget(group);
    for (const TAction& a : actions) {
        auto* item = new QListWidgetItem(QString::fromUtf8(a.Caption), list);
        item->setData(Qt::UserRole, a.Tag);
    }
    list->setCurrentRow(0);
    mouse = new QCheckBox(QStringLiteral("Bei Mausklick"), group);
    exe = new QPushButton(QStringLiteral("Ausführen"), group);
    list->setObjectName(QString::fromLatin1(names[0]));
    mouse->setObjectName(QString::fromLatin1(names[1]));
    exe->setObjectName(QString::fromLatin1(names[2]));
    auto* layout = new QGridLayout(group);
    layout->addWidget(list, 0, 0, 1, 2);
    layout->addWidget(mouse, 1, 0);
    layout->addWidget(exe, 1, 1, Qt::AlignRight);
    return group;
}

int CurrentTag(const QListWidget& list);
QLabel* Sample(const QString& text, QWidget* parent);
// The font dialog with its colour, starting with the given ones, the colour asked with the
// program's colour dialog; false when cancelled.
bool ChooseFont(QWidget* parent, QFont& font, QColor& color);
// A font sample: the font itself, only no larger than the sample's box.
void SetSampleFont(QLabel& label, const TFontRec& rec);
void SetSampleColors(QLabel& label, const QColor& background, const QColor& text);
QPushButton* DotsButton(QWidget* parent);
// Numbers that are not formats: the shortest general text in the user's notation.
QString GeneralText(double value);
void SelectTag(QComboBox& combo, int tag);
void SetText(QLineEdit& edit, const QString& text);

} // namespace MapEditParts
