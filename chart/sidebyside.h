#pragma once

#include <functional>

namespace chart {

// The cores this process may run on (its CPU affinity), at least 1.
int availableCores();

// Runs compute(job, slot) for every job 0..jobs-1, side by side on up to `threads` threads (the
// calling one among them), and use(job, slot) for each job in turn, in the order of the jobs, on
// the calling thread, as soon as that job's compute is done. A job's results live in its slot, one
// of `slotCount` (at least 1), which is not handed to another job before use() of this one returns,
// so that results need only as much memory as the slots. Returns when every job has been used.
void computeSideBySide(int jobs, int threads, int slotCount,
                       const std::function<void(int, int)>& compute,
                       const std::function<void(int, int)>& use);

} // namespace chart
