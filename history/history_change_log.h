// The run's change log kept in the change history: each record a run writes becomes an entry.
#pragma once

#include <string>

#include "patch/change_log.h"

namespace arcsaga {

class TChangeHistory;

class THistoryChangeLog : public TChangeLog {
public:
    explicit THistoryChangeLog(TChangeHistory& history) : history_(history) {}

    // Records the written record as a change, timed now; false with LastError when it could not.
    bool Record(const TWrittenRecord& record) override;
    const std::string& LastError() const { return lastError_; }

private:
    TChangeHistory& history_;
    std::string lastError_;
};

}  // namespace arcsaga
