// Every message text the patching core gives the screens, in one table: none shows a menu's
// accelerator marker ("File(&F)" once reached the user as 「「File(&F)」の「変更履歴(&R)...」で…」),
// since a message box shows its text as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patch/failure_advice.h"
#include "patch/record_kind.h"
#include "patch/search_outcome.h"
#include "patch/validate.h"

namespace arcsaga::test {
namespace {

const TSearchOutcome kOutcomes[] = {TSearchOutcome::soFailed, TSearchOutcome::soAborted,
                                    TSearchOutcome::soChanged, TSearchOutcome::soUnchanged,
                                    TSearchOutcome::soNotFound};

// Each text with where it comes from, for the failure message.
std::vector<std::pair<std::string, std::string>> EveryCoreText()
{
    const std::string save = "/home/player/.wine/drive_c/Program Files/ARCVALE/avsave01.dat";
    std::vector<std::pair<std::string, std::string>> texts{
        {"caption of the closing messages", kOutcomeCaption},
        {"missing file", kMissingFileMessage},
        {"caption of the missing-file message", kMissingFileCaption},
        {"no file chosen", MissingFileLine("")},
        {"file gone", MissingFileLine(save)},
        {"not a save", kNotASaveFileMessage},
        {"backup line", ChangedBackupLine(save + ".bak", true)},
        {"backup line without undo", ChangedBackupLine(save + ".bak", false)},
        {"skipped line", SkippedMatchesLine(3)},
        {"caption of the range messages", kValidateCaption},
    };
    for (TSearchOutcome outcome : kOutcomes) texts.push_back({"outcome", OutcomeMessage(outcome)});
    for (TFailureKind kind : kFailureKinds) {
        texts.push_back({"failure advice", FailureAdvice(kind)});
        texts.push_back({"failure line", FailureLine({kind, "log", 13}, {save, save + ".bak"})});
    }
    for (const TRecordKind& kind : RecordKinds()) {
        for (const TFieldRule& field : kind.layout.fields)
            texts.push_back({"range of " + field.label, field.message});
    }
    return texts;
}

TEST(MessageTexts, NoneShowsAnAcceleratorMarker)
{
    const auto texts = EveryCoreText();
    ASSERT_GT(texts.size(), 40u) << "every kind, outcome and field";
    for (const auto& [source, text] : texts) {
        EXPECT_FALSE(text.empty()) << source;
        EXPECT_EQ(text.find('&'), std::string::npos) << source << ": " << text;
    }
}

}  // namespace
}  // namespace arcsaga::test
