/*
 * Splits one job between the calling thread and workers that sleep between jobs. Run publishes the
 * job under the mutex, wakes the workers, does band 0 itself and waits for the pending count to
 * reach zero. The destructor raises the stop flag, then joins the threads.
 */
#include "platform/render/row_bands.h"

#include <algorithm>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace lf {

RowBands::RowBands(int workers) {
#if defined(LF_NO_THREADS)
    workers = 0;
#endif
    for (int i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this, band = i + 1] { Loop(band); });
        } catch (const std::system_error&) {
            break;  // fewer workers; the bands left go to the caller
        }
    }
}

RowBands::~RowBands() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int RowBands::DefaultWorkers() {
    int cpus = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
    // The processors this program may run on (a container's share, or taskset's), not every one
    // the machine has: more workers than that only wait for one another.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) cpus = std::min(cpus, CPU_COUNT(&allowed));
#endif
    // Eight processors give three workers; one, or an unknown count reported as 0, gives none.
    return std::clamp(cpus - 1, 0, 3);
}

void RowBands::Run(Work work, void* context) {
    const int n = bands();
    if (n == 1) {
        work(context, 0, 1);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = work;
        context_ = context;
        pending_ = n - 1;
        // Each worker remembers the last number it saw, so a spurious wake does not repeat a job,
        // and one that was not yet waiting still notices it.
        ++generation_;
    }
    start_.notify_all();
    work(context, 0, n);
    std::unique_lock<std::mutex> lock(mutex_);
    // Waiting here keeps the caller's context alive until the last worker has finished with it.
    done_.wait(lock, [this] { return pending_ == 0; });
}

void RowBands::Loop(int band) {
    uint64_t seen = 0;
    for (;;) {
        Work work;
        void* context;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            work = work_;
            context = context_;
        }
        work(context, band, bands());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --pending_;
        }
        done_.notify_one();
    }
}

}  // namespace lf
