// The line that tells the user why a run failed and what to do, one per failure kind; where it
// matters, with the file concerned and the system's reason.
#pragma once

#include <string>

#include "savefile/run_failure.h"

namespace arcsaga {

// Japanese, one line; empty for TFailureKind::None.
const char* FailureAdvice(TFailureKind kind);

// The files a failure may concern: the save as chosen and its backup.
struct TFailurePlaces {
    std::string save;
    std::string backup;
};

// Why a file beside the save was refused (BesideFileRefused's code), as a clause:
// 「シンボリックリンクである」 ...
std::string BesideFileReason(int code);

// The sentence with the system's reason for an errno value (「理由：…。」), or nothing for 0.
std::string Reason(int code);

// The closing message's line of a failure: the kind's line, naming the file concerned where it
// matters (the save that could not be opened or read, the backup that could not be made or is
// to be restored from) and the system's reason (the failure's errno value) where there is one,
// e.g. 「バックアップ「/s/avsave01.dat.bak」を作成できませんでした。理由：ファイルの場所にフォルダが
// あります（EISDIR）。ファイルは変更していません。」; for a save in use, the programs seen holding
// it open for writing (「…を使用中です（wineserver、PID 4242）。…」). A place not known (empty) is
// left out.
std::string FailureLine(const TRunFailure& failure, const TFailurePlaces& places);

// The closing message's line after a change that was made, but whose backup's folder could not be
// flushed (problem), naming the backup and the system's reason.
std::string ChangeProblemLine(const TRunFailure& problem, const TFailurePlaces& places);

// The second line of the missing-file message: no save chosen (path empty), or the one chosen,
// named, no longer there.
std::string MissingFileLine(const std::string& path);

}  // namespace arcsaga
