#include "sidebyside.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace chart {

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    return std::max(int(std::thread::hardware_concurrency()), 1);
}

// Jobs are claimed in their order, each by one thread, and only while its slot is free: when the
// job `slotCount` before it has been used. The calling thread computes jobs too while the one it
// is to use next is being computed elsewhere, so that no thread waits while there is work.
void computeSideBySide(int jobs, int threads, int slotCount,
                       const std::function<void(int, int)>& compute,
                       const std::function<void(int, int)>& use) {
    slotCount = std::max(slotCount, 1);
    const int helpers = std::min(std::max(threads, 1), jobs) - 1;
    if (helpers <= 0) {
        for (int job = 0; job < jobs; ++job) {
            compute(job, job % slotCount);
            use(job, job % slotCount);
        }
        return;
    }
    const auto done = std::make_unique<std::atomic<bool>[]>(std::size_t(jobs));
    for (int job = 0; job < jobs; ++job)
        done[job].store(false, std::memory_order_relaxed);
    std::atomic<int> used{0}; // jobs used so far
    std::atomic<int> next{0}; // the next job to claim
    // The job claimed, -1 when none may be claimed now, `jobs` when all have been.
    const auto claim = [&] {
        int job = next.load(std::memory_order_relaxed);
        while (job < jobs) {
            if (job >= used.load(std::memory_order_acquire) + slotCount)
                return -1;
            if (next.compare_exchange_weak(job, job + 1, std::memory_order_acq_rel))
                return job;
        }
        return jobs;
    };
    // A compute that throws (no memory for its results) ends the whole run: the job counts as
    // done, so that nothing waits for it, no job is claimed after it, and the first such failure
    // is thrown again on the calling thread once every helper has returned.
    std::mutex failureMutex;
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    const auto fail = [&](std::exception_ptr thrown) {
        {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::move(thrown);
        }
        failed.store(true, std::memory_order_release);
        next.store(jobs, std::memory_order_release);
        used.store(jobs, std::memory_order_release);
        used.notify_all();
    };
    const auto computeJob = [&](int job) {
        try {
            compute(job, job % slotCount);
        } catch (...) {
            fail(std::current_exception());
        }
        done[job].store(true, std::memory_order_release);
        done[job].notify_all();
    };
    {
        std::vector<std::jthread> pool;
        // Fewer helpers than asked for, where the system has no more threads to give, only
        // leave more of the jobs to the calling thread, which computes them too.
        try {
            pool.reserve(std::size_t(helpers));
            for (int h = 0; h < helpers; ++h)
                pool.emplace_back([&] {
                    for (;;) {
                        const int u = used.load(std::memory_order_acquire);
                        const int job = claim();
                        if (job == jobs)
                            return;
                        if (job >= 0)
                            computeJob(job);
                        else
                            used.wait(u, std::memory_order_acquire);
                    }
                });
        } catch (const std::exception&) {
        }
        try {
            for (int job = 0; job < jobs && !failed.load(std::memory_order_acquire); ++job) {
                while (!done[job].load(std::memory_order_acquire)) {
                    const int other = claim();
                    if (other >= 0 && other < jobs)
                        computeJob(other);
                    else
                        done[job].wait(false, std::memory_order_acquire);
                }
                if (failed.load(std::memory_order_acquire))
                    break;
                use(job, job % slotCount);
                used.store(job + 1, std::memory_order_release);
                used.notify_all();
            }
        } catch (...) {
            fail(std::current_exception());
        }
    } // the helpers have returned
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace chart
