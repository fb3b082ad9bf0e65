#pragma once
// A small pool of worker threads that runs one piece of work over the row bands of a picture:
// the caller's thread takes the first band, each worker one of the others, and Run returns once
// all are done. With no workers (a build without threads, or a pool asked for none) Run does
// every band on the caller's thread, in order: the same work, serially.
//
// Run hands over a plain function and a context pointer (no allocation per call); the pool is
// made once, with the renderer.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace lf {

class RowBands {
public:
    using Work = void (*)(void* context, int band, int bands);

    // `workers` threads besides the caller's (0: serial). Threads that cannot be made are left out.
    explicit RowBands(int workers);
    ~RowBands();
    RowBands(const RowBands&) = delete;
    RowBands& operator=(const RowBands&) = delete;

    int bands() const { return static_cast<int>(threads_.size()) + 1; }
    void Run(Work work, void* context);

    // Rows [first, end) of band `band` of `bands` over `height` rows.
    static int BandStart(int band, int bands, int height) {
        return static_cast<int>(static_cast<int64_t>(height) * band / bands);
    }
    // Workers for a machine's processors: one less than them, at most three, none on one.
    static int DefaultWorkers();

private:
    void Loop(int band);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    Work work_ = nullptr;
    void* context_ = nullptr;
    uint64_t generation_ = 0;
    int pending_ = 0;
    bool stop_ = false;
};

}  // namespace lf
