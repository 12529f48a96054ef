// The closing message of a run, from its report alone.
#include "patch/search_report.h"

#include "patch/failure_advice.h"

namespace arcsaga {

namespace {

// Appends a line to a message. (Built with += rather than "\n" + line, which GCC 12 wrongly warns
// about as an overlapping copy, -Wrestrict.)
void AddLine(std::string& text, const std::string& line)
{
    text += '\n';
    text += line;
}

}  // namespace

TClosingMessage ClosingMessageOf(const TSearchReport& report)
{
    switch (report.start) {
    case TPathKind::Regular: break;
    case TPathKind::Missing:
        return {std::string(kMissingFileMessage) + "\n" + MissingFileLine(report.places.save),
                kMissingFileCaption, TMessageIcon::Error};
    case TPathKind::Other: return {kNotASaveFileMessage, kMissingFileCaption, TMessageIcon::Error};
    }
    TClosingMessage message{OutcomeMessage(report.outcome), kOutcomeCaption, TMessageIcon::Information};
    switch (report.outcome) {
    case TSearchOutcome::soFailed:
        AddLine(message.text, FailureLine(report.failure, report.places));
        message.icon = TMessageIcon::Warning;
        break;
    case TSearchOutcome::soChanged:
        AddLine(message.text, ChangedBackupLine(report.backupPath, report.history.recorded));
        if (report.problem.kind != TFailureKind::None) {
            AddLine(message.text, ChangeProblemLine(report.problem, report.places));
            message.icon = TMessageIcon::Warning;
        }
        break;
    case TSearchOutcome::soNotFound:
        if (report.matchCount > 0)
            AddLine(message.text, SkippedMatchesLine(report.matchCount));
        break;
    case TSearchOutcome::soAborted:
    case TSearchOutcome::soUnchanged: break;
    }
    return message;
}

}  // namespace arcsaga
