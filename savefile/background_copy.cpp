// The copy's thread and the calling thread's polls while it runs.
#include "savefile/background_copy.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace arcsaga {

// Runs a copy on a worker thread while the calling thread keeps calling progress, both at each
// piece's end and whenever pollEvery passes without news. The two threads share the locals below
// under one mutex and one condition variable. The relay handed to the copy publishes its counts
// and blocks until the calling thread answers, so progress itself runs only on the calling thread.
bool CopyInBackground(const std::function<bool(const TCopyProgress& relay)>& copy, std::int64_t total,
                      const TCopyProgress& progress, std::chrono::steady_clock::duration pollEvery)
{
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex.
    std::int64_t done = 0;
    bool asking = false;  // the copy waits at a piece's end for the answer
    bool stop = false;
    bool finished = false;
    bool copied = false;
    std::exception_ptr failure;

    const TCopyProgress relay = [&](std::int64_t doneNow, std::int64_t totalNow) {
        std::unique_lock<std::mutex> lock(mutex);
        done = doneNow;
        total = totalNow;  // the same, unless the copy counts otherwise
        asking = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !asking; });
        return !stop;
    };
    std::thread worker([&] {
        bool result = false;
        // An exception leaving a thread's function would end the program, so it is carried over
        // and rethrown after the join.
        std::exception_ptr thrown;
        try {
            result = copy(relay);
        } catch (...) {
            thrown = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        copied = result;
        failure = thrown;
        finished = true;
        changed.notify_all();
    });

    std::unique_lock<std::mutex> lock(mutex);
    while (!finished) {
        changed.wait_for(lock, pollEvery, [&] { return asking || finished; });
        if (finished)
            break;
        // Remembered before unlocking: during a timed poll the copy may reach a piece's end and
        // set asking. That request has not been shown to progress yet, so it must stay set for the
        // next round.
        const bool atPiece = asking;
        const std::int64_t doneNow = done;
        const std::int64_t totalNow = total;
        // Once stopped, progress is not asked again; later pieces are answered with false straight
        // away.
        if (!stop) {
            // Unlocked so that the copy can go on, publish or finish while progress runs.
            lock.unlock();
            bool goOn = false;
            try {
                goOn = progress(doneNow, totalNow);
            } catch (...) {
                // The copy is stopped and waited for before the failure goes on.
                lock.lock();
                stop = true;
                asking = false;
                changed.notify_all();
                changed.wait(lock, [&] { return finished; });
                lock.unlock();
                worker.join();
                throw;
            }
            lock.lock();
            stop = !goOn;
        }
        if (atPiece) {
            asking = false;
            changed.notify_all();
        }
    }
    lock.unlock();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    // A refusal from a timed poll counts even if the copy then completes without asking again: the
    // result is false.
    return copied && !stop;
}

}  // namespace arcsaga
