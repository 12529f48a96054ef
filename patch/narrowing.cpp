// The rounds of a narrowing and the candidates each keeps.
#include "patch/narrowing.h"

#include <algorithm>
#include <stdexcept>

namespace arcsaga {

// Keeps a stack of rounds, each filtering the candidates left by the rounds below it. AddRound
// pushes a round that keeps its whole input; SetConditions and SetSavedEarlier then refilter that
// round through Keep, which asks Meets about each entry of the round's save. Only the last round
// is ever changed or removed, because each later save was read at the list an earlier round kept.
// Candidates are indices in ascending order, which the binary searches here rely on.
TNarrowing::TNarrowing(const TCandidateList& candidates, const TRecordLayout& layout)
    : candidates_(candidates), layout_(layout)
{
}

// Rounds that kept everything store no list, so the walk goes back past them to the nearest one
// that does: if round 0 filtered and rounds 1 and 2 kept all, r = 3 gives round 0's list. The
// pointer leads into rounds_, so adding or removing a round can invalidate it.
const std::vector<std::size_t>* TNarrowing::LeftBefore(std::size_t r) const
{
    for (std::size_t k = std::min(r, rounds_.size()); k > 0; --k) {
        if (!rounds_[k - 1].keptAll)
            return &rounds_[k - 1].kept;
    }
    return nullptr;
}

std::size_t TNarrowing::LeftCount() const
{
    const std::vector<std::size_t>* left = Left();
    return left != nullptr ? left->size() : candidates_.Count();
}

bool TNarrowing::IsLeft(std::size_t c) const
{
    const std::vector<std::size_t>* left = Left();
    if (left == nullptr)
        return c < candidates_.Count();
    return std::binary_search(left->begin(), left->end(), c);
}

void TNarrowing::AddRound(std::unique_ptr<const TSaveComparison> save, bool savedEarlier)
{
    if (!save || save->Stopped())
        throw std::invalid_argument("narrowing: a save read whole is needed");
    const std::vector<std::size_t>* left = Left();
    // Compares the count and the end entries, not every index. With no list, n ascending entries
    // ending at n - 1 can only be 0 to n - 1.
    const bool sameInput =
        left == nullptr
            ? save->Count() == candidates_.Count() &&
                  (save->Count() == 0 || save->CandidateOf(save->Count() - 1) == save->Count() - 1)
            : save->Count() == left->size() &&
                  (left->empty() || (save->CandidateOf(0) == left->front() &&
                                     save->CandidateOf(left->size() - 1) == left->back()));
    if (!sameInput)
        throw std::invalid_argument("narrowing: the save was read at other candidates");
    TRound round;
    // Taken before the next line moves save away.
    round.inputCount = save->Count();
    round.save = std::move(save);
    round.savedEarlier = savedEarlier;
    round.conditions.fields.resize(layout_.count());
    rounds_.push_back(std::move(round));
}

void TNarrowing::SetConditions(const TRoundConditions& conditions)
{
    if (rounds_.empty())
        throw std::logic_error("narrowing: no round to set conditions on");
    rounds_.back().conditions = conditions;
    // Keeps one condition per field of the layout: missing ones are added as defaults, surplus
    // ones dropped.
    rounds_.back().conditions.fields.resize(layout_.count());
    Keep(rounds_.back(), rounds_.size() - 1);
}

void TNarrowing::SetSavedEarlier(bool earlier)
{
    if (rounds_.empty())
        throw std::logic_error("narrowing: no round to set the order of");
    rounds_.back().savedEarlier = earlier;
    // The order decides which record Meets passes first, so the kept list has to be worked out
    // again.
    Keep(rounds_.back(), rounds_.size() - 1);
}

void TNarrowing::TakeBack()
{
    if (!rounds_.empty())
        rounds_.pop_back();
}

void TNarrowing::ReplaceLast(std::unique_ptr<const TSaveComparison> save, bool savedEarlier)
{
    if (rounds_.empty())
        throw std::logic_error("narrowing: no round to replace");
    // The old round comes off first, so that AddRound checks the new save against this round's
    // input and not against what the round kept.
    TRound last = std::move(rounds_.back());
    rounds_.pop_back();
    try {
        AddRound(std::move(save), savedEarlier);
    } catch (...) {
        // A refused save leaves the narrowing as it was, with the old round back on top.
        rounds_.push_back(std::move(last));
        throw;
    }
    // AddRound began with default conditions; setting the old ones again also filters by the new
    // save's records.
    SetConditions(last.conditions);
}

std::string TNarrowing::ReferencePath() const
{
    return rounds_.empty() ? std::string() : rounds_.back().save->path();
}

void TNarrowing::Keep(TRound& round, std::size_t r)
{
    round.kept.clear();
    round.keptAll = round.conditions.KeepAll();
    if (round.keptAll)
        return;
    // Counted first, so that the list takes its room once, exactly: 8 bytes a candidate kept.
    const TSaveComparison& save = *round.save;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < save.Count(); ++k) kept += Meets(r, save.CandidateOf(k)) ? 1 : 0;
    // clear() keeps the old capacity and reserve() never lowers it, so the room of a longer
    // earlier list is given back here.
    round.kept.shrink_to_fit();
    round.kept.reserve(kept);
    for (std::size_t k = 0; k < save.Count(); ++k) {
        const std::size_t c = save.CandidateOf(k);
        if (Meets(r, c))
            round.kept.push_back(c);
    }
}

const std::uint8_t* TNarrowing::SearchedRecord(std::size_t c) const
{
    return candidates_.Record(c).data();
}

const std::uint8_t* TNarrowing::RecordIn(std::size_t r, std::size_t c) const
{
    const TSaveComparison& save = *rounds_.at(r).save;
    const std::size_t k = save.EntryOf(c);
    if (k == TSaveComparison::npos || !save.Present(k))
        return nullptr;
    return save.RecordAt(k).data();
}

const std::uint8_t* TNarrowing::ReferenceOf(std::size_t r, std::size_t c) const
{
    // Round 2 compares with round 1's save; round 0 has no round before it and compares with the
    // save searched.
    return r == 0 ? SearchedRecord(c) : RecordIn(r - 1, c);
}

bool TNarrowing::Meets(std::size_t r, std::size_t c) const
{
    const TRound& round = rounds_.at(r);
    // A candidate not read in this round is never kept, whereas one read but absent from the save
    // goes on to MeetsConditions as a null record.
    if (round.save->EntryOf(c) == TSaveComparison::npos)
        return false;
    const std::uint8_t* brought = RecordIn(r, c);
    const std::uint8_t* reference = ReferenceOf(r, c);
    // The earlier moment's record goes first, whichever save it came from.
    return round.savedEarlier ? MeetsConditions(layout_, round.conditions, brought, reference)
                              : MeetsConditions(layout_, round.conditions, reference, brought);
}

bool TNarrowing::Differs(std::size_t r, std::size_t c) const
{
    const std::uint8_t* brought = RecordIn(r, c);
    const std::uint8_t* reference = ReferenceOf(r, c);
    // A record missing on either side counts as a difference, even when both are missing.
    return brought == nullptr || reference == nullptr ||
           !std::equal(brought, brought + layout_.length, reference);
}

bool TNarrowing::InRange(std::size_t c) const
{
    if (!FieldsInRange(layout_, SearchedRecord(c)))
        return false;
    for (std::size_t r = 0; r < rounds_.size(); ++r) {
        const std::uint8_t* record = RecordIn(r, c);
        // A save without the record does not count against the candidate.
        if (record != nullptr && !FieldsInRange(layout_, record))
            return false;
    }
    return true;
}

std::size_t TNarrowing::NextShown(std::size_t c) const
{
    const std::vector<std::size_t>* left = Left();
    if (left == nullptr) {
        while (c < candidates_.Count() && !Shown(c)) ++c;
        // The minimum covers a c that was already past the end.
        return std::min(c, candidates_.Count());
    }
    // c itself need not be left: with 3, 8 and 12 kept, c = 5 starts at 8. Every entry is left by
    // definition, so only its range remains to be tested.
    for (auto at = std::lower_bound(left->begin(), left->end(), c); at != left->end(); ++at) {
        if (!hideOutOfRange_ || InRange(*at))
            return *at;
    }
    return candidates_.Count();
}

}  // namespace arcsaga
