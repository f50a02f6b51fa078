#pragma once

#include <chrono>
#include <functional>

namespace toolkit {

// One print job at a time, on a thread of its own. Finding a printer and handing it a page wait on
// the print server, which may take its time or never answer at all (a stopped or wedged server
// that still accepts connections: its client library then waits a minute at each step); the
// window must answer meanwhile, and the program must be able to end without the job.
//
// The job's state is never destroyed: a job the server holds may outlive the program's own
// objects, and the program then ends without it (waitForPrintJob).

// Starts `job` on its own thread and returns at once. Gives false, and drops the job, while
// another is under way or when no thread can be had.
bool startPrintJob(std::function<void()> job);

// True from a started job's start until it has returned.
bool printJobUnderWay();

// Waits at most `limit` for the job under way to return; true when none is under way.
bool waitForPrintJob(std::chrono::milliseconds limit);

} // namespace toolkit
