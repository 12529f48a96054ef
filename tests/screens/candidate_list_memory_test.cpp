// What the candidate list's rows cost over a million candidates: nothing beyond the candidates
// while every one is shown in the run's order, 8 bytes a row once the list is narrowed, some rows
// are hidden or it is sorted, and no more than that at any moment of the work (a sort needs no
// room beside the rows). Measured by counting every allocation of this test program.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "patch/field_condition.h"
#include "patch/narrowing.h"
#include "patch/record_layout.h"
#include "patch/record_match.h"
#include "patch/save_comparison.h"
#include "patch/scan_candidates.h"
#include "screens/candidate_list_model.h"

namespace {

// The bytes the program holds from operator new, and the most it held since the last reset.
std::atomic<std::int64_t> gHeld{0};
std::atomic<std::int64_t> gPeak{0};

void* Counted(std::size_t size)
{
    void* bytes = std::malloc(size == 0 ? 1 : size);
    if (bytes == nullptr)
        throw std::bad_alloc();
    const std::int64_t held = gHeld += static_cast<std::int64_t>(malloc_usable_size(bytes));
    for (std::int64_t peak = gPeak; held > peak && !gPeak.compare_exchange_weak(peak, held);) {
    }
    return bytes;
}

void Uncounted(void* bytes) noexcept
{
    if (bytes == nullptr)
        return;
    gHeld -= static_cast<std::int64_t>(malloc_usable_size(bytes));
    std::free(bytes);
}

}  // namespace

void* operator new(std::size_t size)
{
    return Counted(size);
}
void* operator new[](std::size_t size)
{
    return Counted(size);
}
void operator delete(void* bytes) noexcept
{
    Uncounted(bytes);
}
void operator delete[](void* bytes) noexcept
{
    Uncounted(bytes);
}
void operator delete(void* bytes, std::size_t) noexcept
{
    Uncounted(bytes);
}
void operator delete[](void* bytes, std::size_t) noexcept
{
    Uncounted(bytes);
}

namespace arcsaga::test {
namespace {

constexpr std::size_t kCount = 1'000'000;
// What Qt's model machinery and the vectors' rounding may take whatever the number of rows.
constexpr std::int64_t kConstant = 64 * 1024;

// The bytes a piece of work left held and the most it held at once, beyond what was held before.
struct TCost {
    std::int64_t after = 0;
    std::int64_t peak = 0;
};

TCost Measure(const std::function<void()>& work)
{
    const std::int64_t before = gHeld;
    gPeak = before;
    work();
    return {gHeld - before, gPeak - before};
}

TEST(CandidateListMemoryTest, RowsCostEightBytesOnceNarrowedHiddenOrSorted)
{
    // A million status records nearest the end first, every value in range; in the other save
    // every third general's troops differ, and every seventh holds a loyalty of 200 (beyond its
    // range, hidden by the range check).
    const TRecordLayout& layout = StatusLayout();
    const auto length = static_cast<std::size_t>(layout.length);
    std::vector<std::int64_t> positions(kCount);
    std::vector<std::uint8_t> records(kCount * length);
    std::vector<std::uint8_t> other(kCount * length);
    for (std::size_t c = 0; c < kCount; ++c) {
        positions[c] = static_cast<std::int64_t>((kCount - c) * 32);
        std::uint8_t* record = records.data() + c * length;
        for (std::size_t w = 0; w < length; w += 2)
            WriteWord(record, w, static_cast<std::uint16_t>((c + w) % 90));
        std::copy_n(record, length, other.data() + c * length);
        if (c % 3 == 0)
            WriteWord(other.data() + c * length, 16, static_cast<std::uint16_t>(c % 500 + 100));
        if (c % 7 == 0)
            WriteWord(other.data() + c * length, 10, 200);
    }
    const TScanCandidates candidates(layout, std::move(positions), std::move(records));
    TNarrowing narrowing(candidates, layout);
    narrowing.SetHideOutOfRange(false);
    narrowing.AddRound(
        std::make_unique<const TSaveComparison>(candidates, length, "avsave01.dat", std::move(other)), true);
    TCandidateListModel model(narrowing);
    model.Refresh();
    ASSERT_EQ(model.rowCount(), static_cast<int>(kCount));

    const int troops = 3 + 2 * 5;  // 番号, 比較, 位置, then each field and its other save's value
    const int otherWords = 3 + 2 * static_cast<int>(layout.count());
    struct Row {
        const char* what;
        std::function<void()> work;
        std::size_t rows;          // the rows shown after it
        std::int64_t bytesPerRow;  // the most it may cost a row
    };
    const std::size_t inRange = kCount - (kCount + 6) / 7;
    const std::size_t differing = (kCount + 2) / 3;
    const Row rows[] = {
        {"every candidate in order", [&] { model.Refresh(); }, kCount, 0},
        {"sorted by troops", [&] { model.sort(troops, Qt::DescendingOrder); }, kCount, 8},
        {"sorted by position", [&] { model.sort(2, Qt::AscendingOrder); }, kCount, 8},
        {"sorted by the other save's other words", [&] { model.sort(otherWords + 1, Qt::AscendingOrder); },
         kCount, 8},
        {"back in the run's order", [&] { model.sort(0, Qt::AscendingOrder); }, kCount, 0},
        {"out of range hidden",
         [&] {
             narrowing.SetHideOutOfRange(true);
             model.Refresh();
         },
         inRange, 8},
        {"shown again",
         [&] {
             narrowing.SetHideOutOfRange(false);
             model.Refresh();
         },
         kCount, 0},
        {"narrowed to the troops that differ",
         [&] {
             TRoundConditions conditions;
             conditions.fields.resize(layout.count());
             conditions.fields[5].kind = TConditionKind::Differs;
             narrowing.SetConditions(conditions);
             model.Refresh();
         },
         differing, 8},
    };
    std::int64_t held = 0;  // what the rows hold after the row before
    std::size_t shownBefore = kCount;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TCost cost = Measure(row.work);
        ASSERT_EQ(model.rowCount(), static_cast<int>(row.rows));
        const std::int64_t now = held + cost.after;
        // What the rows hold after the work, and the most held while it ran, a row of the larger list.
        const auto perRow = [](std::int64_t bytes, std::size_t count) {
            return static_cast<double>(bytes) / static_cast<double>(count);
        };
        std::printf("rows %-40s %8zu rows, %5.2f bytes a row held, %5.2f at the most\n", row.what, row.rows,
                    perRow(now, row.rows), perRow(held + cost.peak, std::max(row.rows, shownBefore)));
        shownBefore = row.rows;
        EXPECT_LE(now, row.bytesPerRow * static_cast<std::int64_t>(row.rows) + kConstant);
        EXPECT_LE(
            held + cost.peak,
            std::max<std::int64_t>(held, row.bytesPerRow * static_cast<std::int64_t>(row.rows)) + kConstant);
        held = now;
    }
}

}  // namespace
}  // namespace arcsaga::test
