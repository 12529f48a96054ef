// The Designer forms of each record kind and where their parts are.
#include "screens/kind_screens.h"

#include <stdexcept>
#include <string>

#include "ui_national_edit_dialog.h"
#include "ui_national_search_screen.h"
#include "ui_status_edit_dialog.h"
#include "ui_status_search_screen.h"

namespace arcsaga {

namespace {

// The fields of a kind's forms, listed once for its search screen and its edit dialog, whose
// Designer forms name them alike.
template <class Form>
QList<TFieldWidgets> NationalPowerFields(const Form& ui)
{
    return {{ui.Label1, ui.MaskEdit1},
            {ui.Label2, ui.MaskEdit2},
            {ui.Label3, ui.MaskEdit3},
            {ui.Label4, ui.MaskEdit4}};
}

template <class Form>
QList<TFieldWidgets> StatusFields(const Form& ui)
{
    return {{ui.Label1, ui.MaskEdit1}, {ui.Label2, ui.MaskEdit2}, {ui.Label3, ui.MaskEdit3},
            {ui.Label4, ui.MaskEdit4}, {ui.Label5, ui.MaskEdit5}, {ui.Label6, ui.MaskEdit6},
            {ui.Label7, ui.MaskEdit7}};
}

// Sets a search screen's form up and names its parts, which every search screen's form has under
// the same names. The generated form class only holds pointers to the widgets it made, which
// belong to the screen, so it need not outlive this.
template <class Form, class Fields, class Focus>
TSearchScreenParts SetUpSearchScreen(QDialog& screen, Fields fields, Focus firstFocus)
{
    Form ui;
    ui.setupUi(&screen);
    return {ui.Client, ui.MainMenu1, ui.StatusBar1, ui.OpenO1,  ui.FoundSavesS1, ui.HistoryR1,
            ui.Help01, ui.About1,    ui.Button1,    ui.Button2, fields(ui),      firstFocus(ui)};
}

template <class Form, class Fields>
TEditDialogParts SetUpEditDialog(QDialog& dialog, Fields fields)
{
    Form ui;
    ui.setupUi(&dialog);
    return {fields(ui), ui.Button1, ui.Button3, ui.Button2, ui.Button4};
}

TSearchScreenParts SetUpNationalSearchScreen(QDialog& screen)
{
    using Form = Ui::NationalSearchScreenForm;
    // The fields come first in the tab order: the screen opens in the "金" field.
    return SetUpSearchScreen<Form>(screen, NationalPowerFields<Form>,
                                   [](const Form& ui) { return ui.MaskEdit1; });
}

TEditDialogParts SetUpNationalEditDialog(QDialog& dialog)
{
    using Form = Ui::NationalEditDialogForm;
    return SetUpEditDialog<Form>(dialog, NationalPowerFields<Form>);
}

TSearchScreenParts SetUpStatusSearchScreen(QDialog& screen)
{
    using Form = Ui::StatusSearchScreenForm;
    // The buttons come first in the tab order: the screen opens on "検索開始".
    return SetUpSearchScreen<Form>(screen, StatusFields<Form>, [](const Form& ui) { return ui.Button1; });
}

TEditDialogParts SetUpStatusEditDialog(QDialog& dialog)
{
    using Form = Ui::StatusEditDialogForm;
    return SetUpEditDialog<Form>(dialog, StatusFields<Form>);
}

const TKindScreens kScreens[] = {
    {NationalPowerKind(), SetUpNationalSearchScreen, SetUpNationalEditDialog},
    {StatusKind(), SetUpStatusSearchScreen, SetUpStatusEditDialog},
};

}  // namespace

const TKindScreens& ScreensOf(const TRecordKind& kind)
{
    for (const TKindScreens& screens : kScreens)
        if (&screens.kind == &kind)
            return screens;
    throw std::logic_error("no screens for the record kind \"" + std::string(kind.key) + "\"");
}

}  // namespace arcsaga
