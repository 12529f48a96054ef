// The screens of each record kind: the Designer forms that make its search screen and its edit
// dialog, with their parts listed once. The one search-screen class and the one edit-dialog class
// are bound to a kind's forms through this table.
#pragma once

#include <QList>

#include "patch/record_kind.h"
#include "platform/form.h"
#include "screens/field_binding.h"

class QAction;
class QDialog;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;

namespace arcsaga {

// What the search screen's code arranges of its Designer form.
struct TSearchScreenParts {
    QWidget* client;        // the body below the menu bar
    QMenuBar* menu;         // MainMenu1
    QStatusBar* statusBar;  // StatusBar1
    QAction* open;          // OpenO1
    QAction* foundSaves;    // FoundSavesS1 "見つかったセーブ(&S)..."
    QAction* history;       // HistoryR1
    QAction* help;          // Help01
    QAction* about;         // About1
    QPushButton* search;    // Button1 "検索開始"
    QPushButton* back;      // Button2 "戻る"
    QList<TFieldWidgets> fields;
    QWidget* firstFocus;  // what has the focus when the screen opens
};

// What the edit dialog's code arranges of its Designer form.
struct TEditDialogParts {
    QList<TFieldWidgets> fields;
    QPushButton* change;  // "変更": checked, then mdChange; the default button
    QPushButton* skip;    // "スキップ": mdSkip; the cancel button
    QPushButton* abort;   // "書き換え中止": mdAbort
    QPushButton* list;    // "一覧(&L)...": the candidate list, last in the tab order
};

struct TKindScreens {
    const TRecordKind& kind;
    // Each sets the kind's Designer form up on the given form and says where its parts are.
    TSearchScreenParts (*setUpSearchScreen)(QDialog& screen);
    TEditDialogParts (*setUpEditDialog)(QDialog& dialog);
};

// The screens of the kind; std::logic_error for a kind without them.
const TKindScreens& ScreensOf(const TRecordKind& kind);

}  // namespace arcsaga
