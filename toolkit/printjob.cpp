#include "printjob.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace toolkit {

namespace {

struct JobState {
    std::mutex mutex;
    std::condition_variable ended;
    bool underWay = false;
};

// Made once and never destroyed, so that a job thread still waiting on the server when the
// program ends never reaches a state destroyed under it.
JobState& jobState() {
    static JobState* const state = new JobState;
    return *state;
}

void markEnded() {
    JobState& state = jobState();
    {
        const std::lock_guard lock(state.mutex);
        state.underWay = false;
    }
    state.ended.notify_all();
}

// A job that cannot get its memory is a print that did not happen, as silent as any other.
void run(std::function<void()>& job) {
    try {
        job();
    } catch (const std::bad_alloc&) {
    }
    // What the job holds (the page) goes before the job counts as ended.
    job = nullptr;
    markEnded();
}

} // namespace

bool startPrintJob(std::function<void()> job) {
    JobState& state = jobState();
    {
        const std::lock_guard lock(state.mutex);
        if (state.underWay)
            return false;
        state.underWay = true;
    }
    try {
        std::thread([job = std::move(job)]() mutable { run(job); }).detach();
    } catch (const std::exception&) {
        // No thread (std::system_error) or no memory for one.
        markEnded();
        return false;
    }
    return true;
}

bool printJobUnderWay() {
    JobState& state = jobState();
    const std::lock_guard lock(state.mutex);
    return state.underWay;
}

bool waitForPrintJob(std::chrono::milliseconds limit) {
    JobState& state = jobState();
    std::unique_lock lock(state.mutex);
    return state.ended.wait_for(lock, limit, [&state] { return !state.underWay; });
}

} // namespace toolkit
