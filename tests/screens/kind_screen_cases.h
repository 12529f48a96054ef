// The screens with fields, one row per record kind and role, from the table of record kinds: the
// tests that must hold for every such screen iterate these rows, so that a new kind is tested
// without a list written again.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "patch/record_kind.h"
#include "screens/edit_dialog.h"
#include "screens/search_screen.h"

namespace arcsaga::test {

struct KindScreenCase {
    const TRecordKind* kind;
    bool editDialog;  // the kind's edit dialog, else its search screen

    // The settings key its placement is stored under ("UNIT3").
    std::string Key() const { return std::string(editDialog ? kind->editDialogKey : kind->searchScreenKey); }
    // "national_search", "status_edit": a name for the test's row.
    std::string Name() const { return std::string(kind->key) + (editDialog ? "_edit" : "_search"); }
    TFormPtr<TFieldForm> Make(QWidget* owner = nullptr) const
    {
        if (editDialog)
            return MakeForm<TEditDialog>(owner, *kind);
        return MakeForm<TSearchScreen>(owner, *kind);
    }
};

inline void PrintTo(const KindScreenCase& c, std::ostream* os)
{
    *os << c.Name();
}

// Every kind's search screen and edit dialog, in the order of the kinds.
inline std::vector<KindScreenCase> KindScreenCases()
{
    std::vector<KindScreenCase> cases;
    for (const TRecordKind& kind : RecordKinds()) {
        cases.push_back({&kind, false});
        cases.push_back({&kind, true});
    }
    return cases;
}

}  // namespace arcsaga::test
