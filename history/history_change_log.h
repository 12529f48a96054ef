// The run's change log kept in the change history: each record a run writes becomes an entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "patch/change_log.h"

namespace arcsaga {

class TChangeHistory;

class THistoryChangeLog : public TChangeLog {
public:
    explicit THistoryChangeLog(TChangeHistory& history) : history_(history) {}

    // Notes the change as a pending step of the history (a note that cannot be kept leaves the
    // change unprotected against a crash, not stopped).
    void BeginChange(const TWrittenRecord& record, const std::string& copyOfSave) override;
    // Records the written record as a change, timed now, and ends its step; not recorded, with
    // the history's reason, when it could not.
    TRecordResult Record(const TWrittenRecord& record) override;
    void ChangeFailed() override;

private:
    TChangeHistory& history_;
    std::optional<std::int64_t> stepId_;
};

}  // namespace arcsaga
