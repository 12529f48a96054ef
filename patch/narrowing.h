// Narrowing a run's candidates over a series of saves: each round brings in another save, read
// at the candidates left, and keeps those whose record meets the round's conditions between that
// save and the one before it (the save searched, for the first round).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "patch/candidate_list.h"
#include "patch/field_condition.h"
#include "patch/record_layout.h"
#include "patch/save_comparison.h"

namespace arcsaga {

class TNarrowing {
public:
    struct TRound {
        std::unique_ptr<const TSaveComparison> save;  // the save brought in, read at the round's input
        bool savedEarlier = true;                     // whether that save is the earlier moment
        TRoundConditions conditions;
        std::vector<std::size_t> kept;  // the candidates that meet them, in list order
        bool keptAll = true;            // kept is the whole input (then left empty)
        std::size_t inputCount = 0;     // the candidates the round started from
    };

    // candidates and layout must outlive the narrowing.
    TNarrowing(const TCandidateList& candidates, const TRecordLayout& layout);

    const TRecordLayout& layout() const { return layout_; }
    const TCandidateList& candidates() const { return candidates_; }
    std::size_t RoundCount() const { return rounds_.size(); }
    const TRound& Round(std::size_t r) const { return rounds_.at(r); }

    // The candidates left after the last round, in list order; nullptr: every candidate.
    const std::vector<std::size_t>* Left() const { return LeftBefore(rounds_.size()); }
    // Those left before round r (its input).
    const std::vector<std::size_t>* LeftBefore(std::size_t r) const;
    std::size_t LeftCount() const;
    // Whether candidate c is among those left.
    bool IsLeft(std::size_t c) const;

    // A new round over the candidates left, its save read at them (a TSaveComparison made with
    // Left() as its subset). Its conditions start as Any: every candidate is kept.
    // Throws std::invalid_argument when the save was read at other candidates or was stopped.
    void AddRound(std::unique_ptr<const TSaveComparison> save, bool savedEarlier);
    // The last round's conditions and which save is earlier; its kept candidates follow.
    void SetConditions(const TRoundConditions& conditions);
    void SetSavedEarlier(bool earlier);
    // Takes back the last round: its candidates are left again.
    void TakeBack();
    // The last round's save replaced by another, read at the same candidates (its input); the
    // conditions and the order stay.
    void ReplaceLast(std::unique_ptr<const TSaveComparison> save, bool savedEarlier);

    // The path of the save the next round compares with: the last round's save, or empty for
    // the save searched.
    std::string ReferencePath() const;

    // The record of candidate c in round r's save (nullptr where that save does not hold it
    // whole or c was not read in that round), and in the save round r compares it with.
    const std::uint8_t* RecordIn(std::size_t r, std::size_t c) const;
    const std::uint8_t* ReferenceOf(std::size_t r, std::size_t c) const;
    // The searched save's record of c.
    const std::uint8_t* SearchedRecord(std::size_t c) const;
    // Whether candidate c's record meets round r's conditions (false when c was not read there).
    bool Meets(std::size_t r, std::size_t c) const;
    // Whether c's record differs between round r's two saves.
    bool Differs(std::size_t r, std::size_t c) const;
    // Whether every field of c holds a value within its range in the save searched and in
    // every save of the rounds that holds its record.
    bool InRange(std::size_t c) const;

    // 「範囲外の値を含む候補を隠す」: on at first. What the list shows and the edit dialog
    // offers: the candidates left and, while it is on, within their ranges.
    void SetHideOutOfRange(bool hide) { hideOutOfRange_ = hide; }
    bool HideOutOfRange() const { return hideOutOfRange_; }
    bool Shown(std::size_t c) const { return IsLeft(c) && (!hideOutOfRange_ || InRange(c)); }
    // The first candidate shown from c on, in list order; Count() when there is none.
    std::size_t NextShown(std::size_t c) const;

private:
    void Keep(TRound& round, std::size_t r);

    const TCandidateList& candidates_;
    const TRecordLayout& layout_;
    std::vector<TRound> rounds_;
    bool hideOutOfRange_ = true;
};

}  // namespace arcsaga
